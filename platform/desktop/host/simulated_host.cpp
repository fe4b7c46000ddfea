/*
 * Answers the game's host calls and keeps a clock of its own. callStatic checks class, signature
 * and arguments, then activityCall sets the banner, starts loading an ad slot, queues a cover or
 * copies a picture. Time passes in update, which ends and raises covers, fires the background and
 * foreground hooks and counts the loading slots down. A slot goes from requested to loading to
 * ready, and showing it uses it up. The script events reach the same slots and game callbacks
 * without waiting for the clock.
 */
#include "platform/desktop/host/simulated_host.h"

#include <filesystem>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host_events.h"
#include "game/globals/globals.h"

namespace desktop {
namespace {

// Absorbs the rounding error of summed frame times: 120 steps of 1/60 s may add up to slightly
// less than 2.0 and must still count as 2 seconds.
constexpr double kTimeEpsilon = 1e-9;

struct ActivityMethod {
    std::string_view name;
    std::string_view signature;
};
// Name and signature must both match exactly. A method added here also needs a branch in
// activityCall, or the call is accepted and does nothing.
constexpr ActivityMethod kActivityMethods[] = {
    {"showBannerAd", "()V"},
    {"requestNewInterstitial", "()V"},
    {"ShowFullScreenAd", "()V"},
    {"requestNewRewardedVideo", "()V"},
    {"ShowRewardedVideo", "()V"},
    {"openShare", "()V"},
    {"saveToGallary", "(Ljava/lang/String;)V"},
    {"moreApps", "()V"},
};

bool isActivityMethod(std::string_view name, std::string_view signature) {
    for (const ActivityMethod& m : kActivityMethods)
        if (m.name == name && m.signature == signature) return true;
    return false;
}

// A name of a file directly in the writable directory, nothing that leads elsewhere.
bool isPlainFileName(const std::string& name) {
    // "a/b.png" fails because its filename() is "b.png", while "b.png" equals its own. "." and
    // ".." are tested by name since filename() returns them unchanged.
    std::filesystem::path p(name);
    return !name.empty() && name != "." && name != ".." && p.filename() == p && !p.has_root_path();
}

}  // namespace

std::optional<VideoOutcome> parseVideoOutcome(std::string_view text) {
    if (text == "completed") return VideoOutcome::Completed;
    if (text == "closed") return VideoOutcome::Closed;
    if (text == "unavailable") return VideoOutcome::Unavailable;
    return std::nullopt;
}

constexpr const char* kShareFolder = "shared";
constexpr const char* kGalleryFolder = "gallery";

SimulatedHost::SimulatedHost(HostConfig config, HostHooks hooks) : config_(config), hooks_(std::move(hooks)) {
    // Copies cut short by a kill leave their temporaries behind.
    std::string dir = vel::FileUtils::getInstance()->getWritablePath();
    for (const char* folder : {kShareFolder, kGalleryFolder})
        vel::FileUtils::sweepStaleTemporaries(dir + folder);
}

std::optional<game::HostResult> SimulatedHost::callStatic(const char* classPath, const char* method,
                                                          const char* signature,
                                                          std::span<const game::HostArg> args) {
    std::optional<game::HostSignature> sig = game::parseHostSignature(signature);
    // activityCall reads args[0] as a string with no test of its own, so the arguments have to be
    // checked against the signature before it runs.
    if (!sig || !game::argsMatch(*sig, args)) return std::nullopt;
    std::string_view cls = classPath, name = method, sigText = signature;
    if (cls == game::connectivityClassName()) {
        if (name == "isConnectedToInternet" && sigText == "()Z") return game::HostResult{online()};
        return std::nullopt;
    }
    if (cls != game::AppActivityClassName || !isActivityMethod(name, sigText)) return std::nullopt;
    activityCall(name, args);
    // An empty result stands for a void call that was accepted; nullopt is kept for calls that are
    // unknown or whose arguments do not fit.
    return game::HostResult{};
}

void SimulatedHost::activityCall(std::string_view method, std::span<const game::HostArg> args) {
    if (method == "showBannerAd") {
        banner_ = true;
    } else if (method == "requestNewInterstitial") {
        request(interstitial_, true);
    } else if (method == "ShowFullScreenAd") {
        show(interstitial_, Cover::Kind::Advertisement, config_.coverSeconds);
    } else if (method == "requestNewRewardedVideo") {
        // With the outcome Unavailable a request loads nothing, so only reportVideoReady can make
        // the video ready.
        request(video_, config_.video != VideoOutcome::Unavailable);
    } else if (method == "ShowRewardedVideo") {
        // A video closed early stays up for half the time: 1.5 s of the default 3.0.
        double seconds =
            config_.video == VideoOutcome::Closed ? config_.coverSeconds / 2 : config_.coverSeconds;
        show(video_, Cover::Kind::RewardedVideo, seconds);
    } else if (method == "openShare") {
        copyIntoFolder("imageNameToSave.png", kShareFolder);
    } else if (method == "saveToGallary") {
        copyIntoFolder(std::get<std::string>(args[0]), kGalleryFolder);
    } else if (method == "moreApps") {
        vel::logLine("host: would open the store page of the maker's other apps");
    }
}

void SimulatedHost::request(Slot& slot, bool available) {
    // A new request discards an advertisement that was already ready. With a delay of 0 the slot
    // is still only loading here and becomes ready in the next update.
    slot.ready = false;
    slot.loading = available && online() && config_.adDelay >= 0;
    slot.wait = config_.adDelay;
    if (!slot.loading) vel::logLine(online() ? "host: nothing to load" : "host: offline, nothing loads");
}

void SimulatedHost::show(Slot& slot, Cover::Kind kind, double seconds) {
    // A refused show leaves a ready slot ready, so the game can try again once the other cover is
    // gone.
    if (!slot.ready || cover_ || pendingCover_) {
        vel::logLine(slot.ready ? "host: already showing something" : "host: nothing loaded to show");
        return;
    }
    slot.ready = false;
    pendingCover_ = Cover{kind, 0, seconds};
}

void SimulatedHost::update(double seconds) {
    // endCover clears cover_ before it calls the game, so a callback may queue another cover, and
    // the block below raises it within this same update.
    if (cover_) {
        cover_->shown += seconds;
        if (cover_->shown >= cover_->total - kTimeEpsilon) endCover();
    }
    if (pendingCover_ && !cover_) {
        cover_ = std::exchange(pendingCover_, std::nullopt);
        if (hooks_.enterBackground) hooks_.enterBackground();
    }
    // Both slots keep counting while a cover is up. A delay of 2.0 at 60 updates a second ends on
    // the 120th.
    for (Slot* slot : {&interstitial_, &video_}) {
        if (!slot->loading) continue;
        slot->wait -= seconds;
        if (slot->wait > kTimeEpsilon) continue;
        if (slot == &interstitial_)
            reportAdReady();
        else
            reportVideoReady();
    }
}

void SimulatedHost::endCover() {
    // Copied because the reset below destroys the cover, while its kind is still needed to choose
    // the reports.
    Cover ended = *cover_;
    cover_.reset();
    // A device reports the viewing before the game is back in front.
    if (ended.kind == Cover::Kind::RewardedVideo) {
        // A completed video sends two reports, completed and then closed; one closed early sends
        // just the second.
        if (config_.video != VideoOutcome::Closed) game::callSetRewardedVideoCompleted(true);
        game::callSetRewardedVideoClosed(true);
    }
    if (hooks_.enterForeground) hooks_.enterForeground();
}

void SimulatedHost::setOnline(bool online) {
    config_.offline = !online;
    // Going online restarts nothing: the game has to request again. A slot that is already ready
    // stays ready when the connection goes.
    if (online) return;
    interstitial_.loading = false;  // a load in progress fails
    video_.loading = false;
}

void SimulatedHost::reportAdReady() {
    // The slot is made ready before the game is told, so the callback can show it at once. This
    // also works from a script with no request before it.
    interstitial_ = Slot{false, true, 0};
    game::callCheckFullScreenAdStatus();
}

void SimulatedHost::reportVideoReady() {
    video_ = Slot{false, true, 0};
    game::callCheckRewardedVideoAdStatus();
}

void SimulatedHost::reportVideoCompleted() { game::callSetRewardedVideoCompleted(true); }

void SimulatedHost::reportVideoClosed() { game::callSetRewardedVideoClosed(true); }

void SimulatedHost::copyIntoFolder(const std::string& fileName, const char* folder) {
    if (!isPlainFileName(fileName)) {
        // "refusing" here and "could not" below are among the words LogWatch looks for, so a
        // failed copy counts as a problem line in a tour or monkey run.
        vel::logLine("host: refusing to copy '" + fileName + "': not a file name");
        return;
    }
    vel::FileUtils* files = vel::FileUtils::getInstance();
    std::string dir = files->getWritablePath();
    std::string from = dir + fileName;
    std::string to = dir + folder + "/" + fileName;
    std::optional<std::vector<uint8_t>> data = files->getDataFromFile(from, vel::kMaxPictureFileBytes);
    // The error code is not looked at: if the folder cannot be made, the write below fails and is
    // logged.
    std::error_code ec;
    std::filesystem::create_directories(dir + folder, ec);
    if (!data || !files->writeDataToFile(*data, to)) {
        vel::logLine("host: could not copy " + from + " to " + to);
        return;
    }
    vel::logLine("host: copied " + from + " to " + to);
}

}  // namespace desktop
