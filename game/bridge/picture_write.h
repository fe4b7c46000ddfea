// A picture rendered on the main thread (or drawn on a worker: the write waits for its pixels),
// encoded and written to a PNG by a worker, and
// finished on the main thread at a fixed time after the request: a run goes the same
// however fast the write went. Used by the photoshoot's save and by the share.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/node.h"
#include "engine/scene/render_texture.h"

namespace game {

class PictureWrite {
public:
    // How long after the request the main thread finishes the write.
    static constexpr float kSettleSeconds = 0.1f;
    using Done = std::function<void(bool written)>;

    PictureWrite() = default;
    PictureWrite(const PictureWrite&) = delete;
    PictureWrite& operator=(const PictureWrite&) = delete;
    // A write still running is finished: done hears of it as it would have.
    ~PictureWrite();

    // Writes picture to fullPath (temporary file, then rename) off the main thread; done runs
    // on the main thread from a timer on clock kSettleSeconds later, or earlier when finish()
    // is called. A write still pending is finished first: one at a time.
    void start(vel::RefPtr<vel::RenderTexture> picture, const std::string& fullPath, vel::Node* clock,
               Done done);
    // The same with the timer on the director's clock, which no scene change stops: done runs
    // at its time even when the scene that asked has been replaced since (a share's host call).
    void start(vel::RefPtr<vel::RenderTexture> picture, const std::string& fullPath, Done done);
    bool pending() const { return writing_.valid(); }
    // Waits for the write, if any, and runs its done.
    void finish();

private:
    // Starts the worker; returns the timer's call-back and key.
    std::pair<vel::TimerCallback, std::string> begin(vel::RefPtr<vel::RenderTexture> picture,
                                                     const std::string& fullPath, Done done);

    // The picture stays alive, and untouched, until the worker is done with it.
    vel::RefPtr<vel::RenderTexture> picture_;
    std::future<bool> writing_;
    Done done_;
    // Tells a timer of an earlier, already finished write from the current one.
    unsigned generation_ = 0;
    // Timers may outlive this object on a longer-lived clock; they hold it only weakly.
    std::shared_ptr<PictureWrite*> self_ = std::make_shared<PictureWrite*>(this);
    // What the director's timers are kept under; it goes with this object, and its timers too.
    vel::RefPtr<vel::Node> directorTimers_;
};

}  // namespace game
