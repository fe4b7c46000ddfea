// The host activity as the desktop plays it: advertisements that become ready after a delay,
// rewarded videos with a chosen outcome, online or offline, share and gallery copies in the
// writable directory. A full-screen advertisement or video covers the game as on a device: the
// game goes to the background while it shows and returns afterwards.
//
// Main thread only. Everything the host reports back happens in update(), never inside a
// call from the game, as a device reports later on its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/bridge/host.h"

namespace desktop {

enum class VideoOutcome { Completed, Closed, Unavailable };
std::optional<VideoOutcome> parseVideoOutcome(std::string_view text);

struct HostConfig {
    bool offline = false;                          // --offline
    double adDelay = 2.0;                          // --ad-delay; negative: never ready
    VideoOutcome video = VideoOutcome::Completed;  // --video
    double coverSeconds = 3.0;                     // how long an advertisement or video shows
};

// What covers the game right now, for the window to draw.
struct Cover {
    enum class Kind { Advertisement, RewardedVideo };
    Kind kind = Kind::Advertisement;
    double shown = 0;  // seconds since it came up
    double total = 0;  // seconds it will stay
};

struct HostHooks {
    std::function<void()> enterBackground;  // the cover comes up
    std::function<void()> enterForeground;  // the cover is gone
};

class SimulatedHost : public game::Host {
public:
    explicit SimulatedHost(HostConfig config, HostHooks hooks = {});

    std::optional<game::HostResult> callStatic(const char* classPath, const char* method,
                                               const char* signature,
                                               std::span<const game::HostArg> args) override;

    // The host's own clock; the program keeps calling it while the game is in the background.
    void update(double seconds);

    std::optional<Cover> cover() const { return cover_; }
    bool bannerShown() const { return banner_; }
    bool online() const { return !config_.offline; }

    // Script events: what a device could report at any moment.
    void setOnline(bool online);
    void reportAdReady();
    void reportVideoReady();
    void reportVideoCompleted();
    void reportVideoClosed();

private:
    // An advertisement of one kind: requested, loading, ready.
    struct Slot {
        bool loading = false;
        bool ready = false;
        double wait = 0;  // seconds left until ready while loading
    };

    void activityCall(std::string_view method, std::span<const game::HostArg> args);
    void request(Slot& slot, bool available);
    void show(Slot& slot, Cover::Kind kind, double seconds);
    void endCover();
    void copyIntoFolder(const std::string& fileName, const char* folder);

    HostConfig config_;
    HostHooks hooks_;
    Slot interstitial_;
    Slot video_;
    std::optional<Cover> pendingCover_;  // asked for; comes up at the next update
    std::optional<Cover> cover_;
    bool banner_ = false;
};

}  // namespace desktop
