#include "platform/android/surface_loop.h"

#include <EGL/egl.h>

#include <algorithm>

#include "engine/platform/file_utils.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "game/app/game_app.h"

namespace vel::android {
namespace {

Director& director() { return *Director::getInstance(); }

}  // namespace

SurfaceLoop& SurfaceLoop::instance() {
    static SurfaceLoop* loop = new SurfaceLoop;  // the host may call in while statics go away
    return *loop;
}

template <class Fn>
void SurfaceLoop::onEngineThread(Fn fn) {
    if (onGlThread())
        fn();
    else
        director().postToMainThread(std::move(fn));
}

void SurfaceLoop::querySurface() {
    // A surface that keeps its picture across swaps needs nothing drawn for an unchanged frame;
    // one that does not (the usual case) gets the resident texture drawn again, never uploaded.
    EGLint behaviour = EGL_BUFFER_DESTROYED;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE)
        eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour);
    surfaceKeepsPicture_ = behaviour == EGL_BUFFER_PRESERVED;
}

void SurfaceLoop::surfaceCreated() {
    claimGlThread();
    if (view_) view_->contextLost();
}

void SurfaceLoop::surfaceChanged(int width, int height) {
    claimGlThread();
    if (width <= 0 || height <= 0) return;
    querySurface();
    if (!view_) {
        view_ = GlesView::create(width, height);
        director().setView(view_.get());
    } else {
        view_->setSurfaceSize(width, height);
    }
    if (!launched_) {
        if (Application* app = Application::getInstance()) launched_ = app->start();
        lastNanos_ = -1;
        return;
    }
    game::applyScreenRule(*view_);
}

bool SurfaceLoop::drawFrame(int64_t nowNanos) {
    claimGlThread();
    if (!view_ || !launched_ || director().hasEnded()) return false;
    // The first frame after launch or a resume takes one step, not the time the app was away.
    double elapsed =
        lastNanos_ < 0 ? double(kFrameStep) : double(std::max<int64_t>(nowNanos - lastNanos_, 0)) * 1e-9;
    lastNanos_ = nowNanos;
    pending_ += elapsed;
    int steps = 0;
    while (pending_ >= double(kFrameStep) * 0.999 && steps < kMaxStepsPerFrame) {
        director().mainLoop();
        if (director().hasEnded()) return false;
        pending_ -= double(kFrameStep);
        ++steps;
    }
    // Behind by more than the cap allows: that time is let go. A step taken a hair early (float
    // steps against the host's nanoseconds) leaves a debt of a hair, not of a step.
    if (pending_ >= double(kFrameStep) * 0.999) pending_ = 0.0;
    pending_ = std::max(pending_, 0.0);
    Counters add;
    add.frames = 1;
    add.steps = uint64_t(steps);
    bool drawn = false;
    // No step and nothing lost: the frame cannot have changed, so it is not even composed.
    if (steps > 0 || view_->needsPresent()) {
        const Texture2D& frame = director().renderFrame();
        if (frame.version() != shownFrame_) {
            add.composed = 1;
            shownFrame_ = frame.version();
        }
        drawn = view_->presentIfChanged(frame);
        add.presented = drawn ? 1 : 0;
    }
    if (!drawn && !surfaceKeepsPicture_) {
        view_->redraw();
        add.redrawn = 1;
        drawn = true;
    }
    std::lock_guard lock(countersMutex_);
    counters_.frames += add.frames;
    counters_.steps += add.steps;
    counters_.composed += add.composed;
    counters_.presented += add.presented;
    counters_.redrawn += add.redrawn;
    return drawn;
}

void SurfaceLoop::touch(int action, int pointerId, float x, float y) {
    using K = InputEvent::Kind;
    std::lock_guard lock(touchMutex_);
    InputQueue& input = director().getInputQueue();
    switch (action) {
        case kTouchDown:
        case kPointerDown:
            if (activePointer_ >= 0) return;
            activePointer_ = pointerId;
            input.pushTouch(K::TouchBegan, pointerId, {x, y});
            return;
        case kTouchMove:
            if (pointerId == activePointer_) input.pushTouch(K::TouchMoved, pointerId, {x, y});
            return;
        case kTouchUp:
        case kPointerUp:
            if (pointerId != activePointer_) return;
            activePointer_ = -1;
            input.pushTouch(K::TouchEnded, pointerId, {x, y});
            return;
        case kTouchCancel:
            if (activePointer_ < 0) return;
            input.pushTouch(K::TouchCancelled, activePointer_, {x, y});
            activePointer_ = -1;
            return;
        default:
            return;
    }
}

void SurfaceLoop::key(int androidKeyCode, bool down) {
    KeyCode code = androidKeyCode == kAndroidKeyBack   ? KeyCode::Back
                   : androidKeyCode == kAndroidKeyMenu ? KeyCode::Menu
                                                       : KeyCode::None;
    if (code == KeyCode::None) return;
    director().getInputQueue().pushKey(down ? InputEvent::Kind::KeyPressed : InputEvent::Kind::KeyReleased,
                                       code);
}

void SurfaceLoop::pause() {
    onEngineThread([] {
        if (Application* app = Application::getInstance()) app->enterBackground();
    });
}

void SurfaceLoop::resume() {
    onEngineThread([this] {
        if (Application* app = Application::getInstance()) app->enterForeground();
        lastNanos_ = -1;
    });
}

void SurfaceLoop::setWritableFolder(const std::string& path) {
    FileUtils::getInstance()->setWritablePath(path);
}

SurfaceLoop::Counters SurfaceLoop::counters() const {
    std::lock_guard lock(countersMutex_);
    return counters_;
}

const Gles2Presenter::Stats* SurfaceLoop::presenterStats() const { return view_ ? &view_->stats() : nullptr; }

}  // namespace vel::android
