/*
 * Prepares the process-wide engine objects for one test, drives the Director frame by frame and
 * records sounds, alerts, log lines and the end status. The constructor installs a view, a
 * temporary directory, a recording audio engine and hooks that capture this; the destructor takes
 * the hooks out again. Input methods queue an event and then run a frame themselves, so input also
 * moves time on. Since all this is global, two harnesses alive together would replace each other's
 * setup.
 */
#include "engine/testing/harness.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/alert.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/process.h"
#include "engine/render/image.h"
#include "engine/runtime/application.h"
#include "engine/testing/scene_dump.h"

namespace vel::testing {

namespace {

// A square window counts as upright and gets 768 x 1024.
Size designFor(Size window) { return window.width > window.height ? Size(1024, 768) : Size(768, 1024); }

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmoranth-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in the string's own buffer, so afterwards pattern holds
    // the real directory name.
    if (!mkdtemp(pattern.data())) {
        logFormat("harness: cannot create a writable directory from %s", pattern.c_str());
        return {};
    }
    return pattern + "/";
}

}  // namespace

Harness::Harness(Size windowPixels, HarnessOptions options) {
    Director* d = Director::getInstance();
    // Clears what an earlier test left in the shared Director before the new view goes in.
    d->reset();
    view_ = HeadlessView::create(windowPixels);
    // Only the width decides whether the caller gave a design size; the default Size leads to
    // designFor().
    Size design = options.designSize.width > 0 ? options.designSize : designFor(windowPixels);
    view_->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ExactFit);
    d->setView(view_.get());
    seedRandom(options.seed);

    writable_ = makeTempDir();
    FileUtils::getInstance()->setWritablePath(writable_);
    if (!options.assetDir.empty()) FileUtils::getInstance()->setSearchPaths({options.assetDir});

    audio_ = std::make_shared<RecordingAudioEngine>();
    // The engine that was installed before is kept so that the destructor can put it back.
    previousAudio_ = AudioEngine::setInstance(audio_);
    setProcessEndHook([this](int status) {
        ended_ = true;
        endStatus_ = status;
    });
    setAlertBackend([this](std::string_view title, std::string_view message) {
        alerts_.emplace_back(std::string(title), std::string(message));
    });
    // Added last, so lines logged earlier in this constructor, such as a failed makeTempDir(), are
    // not in logLines_.
    logObserver_ = addLogObserver([this](std::string_view line) { logLines_.emplace_back(line); });
}

Harness::~Harness() {
    // The Director is reset while the hooks, the audio engine and the members they write to still
    // exist, so anything the teardown logs or plays has somewhere to go. The hooks must be gone
    // before the members are.
    Director::getInstance()->reset();
    removeLogObserver(logObserver_);
    setAlertBackend(nullptr);
    setProcessEndHook(nullptr);
    AudioEngine::setInstance(previousAudio_);
    std::error_code ec;
    // An empty path means no directory was created. With the error code, a failed removal doesn't
    // throw out of the destructor.
    if (!writable_.empty()) std::filesystem::remove_all(writable_, ec);
}

void Harness::run(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene()) {
        d->replaceScene(scene);
    } else {
        d->runWithScene(scene);
    }
}

bool Harness::launch(Application& app) {
    // Stored before start(), so the background calls reach this application even if start()
    // returns false. It is a plain pointer: the application must outlive those calls.
    app_ = &app;
    return app.start();
}

// --- Time -------------------------------------------------------------------------------

void Harness::advance(double seconds) { advanceFrames(int(std::lround(seconds * 60.0))); }

void Harness::advanceFrames(int frames) {
    Director* d = Director::getInstance();
    // The end is checked before each frame, so fewer frames than asked for may run.
    for (int i = 0; i < frames && !d->hasEnded(); ++i) d->mainLoop();
}

bool Harness::advanceUntil(const std::function<bool()>& done, double maxSeconds) {
    // 0.5 s gives 30 frames; less than half a frame rounds to 0, and then done() is asked just
    // once, below.
    const int frames = int(std::lround(maxSeconds * 60.0));
    for (int i = 0; i < frames; ++i) {
        if (Director::getInstance()->hasEnded()) break;
        frame();
        if (done()) return true;
    }
    // Covers a zero budget and an ended Director. When the budget runs out, done() is asked again
    // about the same frame, so it should have no side effects.
    return done();
}

double Harness::time() const { return Director::getInstance()->getTotalTime(); }

// --- Input ------------------------------------------------------------------------------

void Harness::pushTouch(InputEvent::Kind kind, Vec2 p, InputEvent::Space space) {
    // Each touch event gets its own frame, which puts the release of a tap one frame after its
    // press. Once the Director has ended, no frame follows.
    Director::getInstance()->getInputQueue().pushTouch(kind, touchId_, p, space);
    frame();
}

void Harness::press(Vec2 p) {
    // Each press starts a new id, and later moves and releases use the latest one. A second press
    // before a release therefore leaves the first touch without an end.
    ++touchId_;
    pushTouch(InputEvent::Kind::TouchBegan, p, InputEvent::Space::Design);
}

void Harness::move(Vec2 p) { pushTouch(InputEvent::Kind::TouchMoved, p, InputEvent::Space::Design); }
void Harness::release(Vec2 p) { pushTouch(InputEvent::Kind::TouchEnded, p, InputEvent::Space::Design); }
void Harness::cancel(Vec2 p) { pushTouch(InputEvent::Kind::TouchCancelled, p, InputEvent::Space::Design); }

void Harness::tap(Vec2 p) {
    press(p);
    release(p);
}

void Harness::drag(Vec2 from, Vec2 to, double seconds) {
    press(from);
    // 0.1 s gives 6 moves, at 1/6 of the way up to 6/6. With the press and release that is 8
    // frames, two more than the duration asked for. A zero duration still sends one move.
    int steps = std::max(1, int(std::lround(seconds * 60.0)));
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)));
    release(to);
}

void Harness::pressPixels(Vec2 pixels) {
    ++touchId_;
    pushTouch(InputEvent::Kind::TouchBegan, pixels, InputEvent::Space::Window);
}

void Harness::releasePixels(Vec2 pixels) {
    pushTouch(InputEvent::Kind::TouchEnded, pixels, InputEvent::Space::Window);
}

void Harness::pressKey(KeyCode key) {
    InputQueue& q = Director::getInstance()->getInputQueue();
    // Unlike a tap, press and release are queued together and share one frame.
    q.pushKey(InputEvent::Kind::KeyPressed, key);
    q.pushKey(InputEvent::Kind::KeyReleased, key);
    frame();
}

void Harness::pressBack() { pressKey(KeyCode::Back); }

void Harness::enterBackground() {
    // The launched application comes first, then the process's current one; the Director is paused
    // directly only when there is neither. returnToForeground() chooses the same way, so the two
    // calls pair up.
    if (Application* app = app_ ? app_ : Application::getInstance()) {
        app->enterBackground();
    } else {
        Director::getInstance()->pause();
    }
}

void Harness::returnToForeground() {
    if (Application* app = app_ ? app_ : Application::getInstance()) {
        app->enterForeground();
    } else {
        Director::getInstance()->resume();
    }
}

// --- Looking ----------------------------------------------------------------------------

Scene* Harness::scene() const { return Director::getInstance()->getRunningScene(); }

Node* Harness::find(const NodeMatcher& match) const { return findNode(scene(), match); }

std::vector<Node*> Harness::findAll(const NodeMatcher& match) const { return findAllNodes(scene(), match); }

std::string Harness::dump() const {
    Scene* s = scene();
    return s ? dumpScene(*s, time()) : std::string();
}

const Texture2D& Harness::renderFrame() { return Director::getInstance()->renderFrame(); }

bool Harness::screenshot(const std::string& path) { return saveTextureAsPng(renderFrame(), path); }

}  // namespace vel::testing
