// The game's loop on a device, driven by the host's GL surface renderer in the order a surface
// view calls it: surface created, surface changed, draw frame, again and again. Those three run
// on the host's GL thread, which is the engine's main thread. Touches, keys, pause and resume
// may come from any thread: they reach the engine through its input queue or its main-thread
// queue and take effect in the next frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/ref.h"
#include "platform/android/gles_view.h"

namespace vel::android {

// The MotionEvent actions the host passes on (getActionMasked()).
enum TouchAction : int {
    kTouchDown = 0,
    kTouchUp = 1,
    kTouchMove = 2,
    kTouchCancel = 3,
    kPointerDown = 5,
    kPointerUp = 6
};
// The KeyEvent codes the game listens to.
inline constexpr int kAndroidKeyBack = 4;
inline constexpr int kAndroidKeyMenu = 82;
// Steps one draw frame may run to catch up; time beyond them is let go rather than raced after.
inline constexpr int kMaxStepsPerFrame = 4;

class SurfaceLoop {
public:
    static SurfaceLoop& instance();

    // A new GL context (the first, or again after the old one was lost).
    void surfaceCreated();
    // Surface size in pixels. The first call launches the game on it; later ones apply the
    // launch's landscape and narrow-screen rules to the new size.
    void surfaceChanged(int width, int height);
    // One frame: the engine's steps due by the host's monotonic clock (nanoseconds), then the
    // frame, composed and uploaded only when it changed. Returns whether the surface was drawn.
    bool drawFrame(int64_t nowNanos);

    // A pointer's action in surface pixels. The game's listeners follow one finger: the first
    // one down until it lifts; other fingers are ignored.
    void touch(int action, int pointerId, float x, float y);
    void key(int androidKeyCode, bool down);
    void pause();
    void resume();
    // The app's files folder: the settings store and saved pictures go there.
    void setWritableFolder(const std::string& path);

    struct Counters {
        uint64_t frames = 0;    // draw frame calls that ran the engine
        uint64_t steps = 0;     // engine steps
        uint64_t composed = 0;  // frames whose pixels were drawn again
        uint64_t presented = 0;
        uint64_t redrawn = 0;  // unchanged frames drawn again for a surface that lost them
    };
    Counters counters() const;
    const Gles2Presenter::Stats* presenterStats() const;
    bool onGlThread() const { return glThread_.load() == std::this_thread::get_id(); }
    std::thread::id glThread() const { return glThread_.load(); }
    bool launched() const { return launched_; }

private:
    SurfaceLoop() = default;
    void claimGlThread() { glThread_.store(std::this_thread::get_id()); }
    void querySurface();
    template <class Fn>
    void onEngineThread(Fn fn);

    std::atomic<std::thread::id> glThread_{};
    RefPtr<GlesView> view_;
    bool launched_ = false;
    bool surfaceKeepsPicture_ = false;
    int64_t lastNanos_ = -1;
    double pending_ = 0.0;  // seconds not yet stepped
    uint64_t shownFrame_ = 0;
    std::mutex touchMutex_;
    int activePointer_ = -1;
    mutable std::mutex countersMutex_;
    Counters counters_;
};

}  // namespace vel::android
