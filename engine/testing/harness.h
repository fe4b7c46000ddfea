// The headless harness: the real Director, scheduler and dispatcher on a virtual clock, driven
// the way a player would. One Harness per test; it owns a fresh writable directory.
//
//   vel::testing::Harness h({768, 1024});
//   h.run(MyScene::createScene());
//   h.advance(2.0);
//   h.tap({384, 512});
//   auto* logo = h.find<vel::Sprite>(byPicture("logo.png"));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/runtime/director.h"
#include "engine/runtime/view.h"
#include "engine/scene/event.h"
#include "engine/scene/scene.h"
#include "engine/testing/finders.h"

namespace vel {
class Application;
class AudioEngine;
class RecordingAudioEngine;
}  // namespace vel

namespace vel::testing {

struct HarnessOptions {
    // Design size stretched over the window; by default the game's rule: 1024 x 768 when the
    // window is wider than tall, else 768 x 1024.
    Size designSize;
    // Asset folder; defaults to the build's asset pack.
    std::string assetDir;
    // Seed for the engine's random generator.
    uint64_t seed = 1;
};

class Harness {
public:
    explicit Harness(Size windowPixels, HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the scene first, or replaces the running one without a transition.
    void run(Scene* scene);
    // Runs the application's launch (start hook path); the harness does not own it.
    bool launch(Application& app);

    // --- Time -------------------------------------------------------------------------
    // Whole frames of 1/60 s; seconds round to the nearest frame count.
    void advance(double seconds);
    void advanceFrames(int frames);
    // Frame by frame until done() holds (checked after each frame) or maxSeconds pass;
    // returns whether it held.
    bool advanceUntil(const std::function<bool()>& done, double maxSeconds);
    double time() const;

    // --- Input, in design units -------------------------------------------------------
    // Down and up on the same point, one frame apart.
    void tap(Vec2 p);
    void press(Vec2 p);
    void move(Vec2 p);
    void release(Vec2 p);
    void cancel(Vec2 p);
    // Down at from, one move per frame along the line, up at to.
    void drag(Vec2 from, Vec2 to, double seconds);
    // The same in window pixels, as the platform would push them.
    void pressPixels(Vec2 pixels);
    void releasePixels(Vec2 pixels);
    void pressBack();
    void pressKey(KeyCode key);

    // The application goes to the background and comes back (the app's handlers when one
    // was launched, else the Director's pause and resume).
    void enterBackground();
    void returnToForeground();

    // --- Looking ----------------------------------------------------------------------
    Scene* scene() const;
    Director& director() const { return *Director::getInstance(); }
    Node* find(const NodeMatcher& match) const;
    template <class T>
    T* find(const NodeMatcher& match) const {
        return dynamic_cast<T*>(find(byType<T>() && match));
    }
    template <class T>
    T* find() const {
        return dynamic_cast<T*>(find(byType<T>()));
    }
    std::vector<Node*> findAll(const NodeMatcher& match) const;
    std::string dump() const;
    // Draws the frame now and writes it as PNG; false when writing fails.
    bool screenshot(const std::string& path);
    const Texture2D& renderFrame();

    // Where settings and saved pictures go for this test ("/" at the end).
    const std::string& writablePath() const { return writable_; }
    // Every sound call the game made.
    RecordingAudioEngine& audio() const { return *audio_; }
    // Alert dialogs shown (title, message) and every log line, in order.
    const std::vector<std::pair<std::string, std::string>>& alerts() const { return alerts_; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    // Whether the program asked to end, and with which status.
    bool ended() const { return ended_; }
    int endStatus() const { return endStatus_; }

private:
    void frame() { advanceFrames(1); }
    void pushTouch(InputEvent::Kind kind, Vec2 p, InputEvent::Space space);

    RefPtr<HeadlessView> view_;
    std::string writable_;
    std::shared_ptr<RecordingAudioEngine> audio_;
    std::shared_ptr<AudioEngine> previousAudio_;
    std::vector<std::pair<std::string, std::string>> alerts_;
    std::vector<std::string> logLines_;
    int logObserver_ = -1;
    Application* app_ = nullptr;
    bool ended_ = false;
    int endStatus_ = -1;
    int touchId_ = 0;
};

}  // namespace vel::testing
