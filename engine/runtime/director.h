// The main loop on a fixed 1/60 s step: the scene stack, transitions, time, input, drawing.
// Main thread only, except postToMainThread() and the input queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/input_queue.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/view.h"
#include "engine/scene/scene.h"

namespace vel {

class Compositor;

inline constexpr float kFrameStep = 1.f / 60.f;
// Unused pictures freed per frame at most after a scene change, above the cache's kept budget
// (fewer when freeing them takes long).
inline constexpr std::size_t kTrimStepBytes = std::size_t(16) << 20;

enum class SceneChange { Run, Replace, Push, Pop };

class Director {
public:
    static Director* getInstance();

    // --- Window and design size -------------------------------------------------------
    void setView(View* view);
    View* getView() const { return view_.get(); }
    // Design size (the window's pixel size until a design resolution is set).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    // Window pixel size.
    Size getFrameSize() const;
    // The frame is drawn at the design size by default; at the window's pixel size when set.
    void setRenderAtWindowSize(bool windowSize);
    // Kept for the launch sequence; time always advances by kFrameStep per frame.
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // --- Scenes -----------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Fades out to colour over half the duration, swaps, fades in over the other half. The
    // incoming scene runs from the start of the fade; input is ignored until it ends.
    void replaceScene(Scene* scene, float fadeSeconds, Color3B color = Color3B::BLACK);
    // Pauses the running scene under the new one, which it resumes on pop.
    void pushScene(Scene* scene);
    void popScene();
    // The top of the stack (during a fade: the incoming scene).
    Scene* getRunningScene() const;
    std::size_t getSceneCount() const { return stack_.size(); }
    bool isInTransition() const { return transition_ != nullptr; }
    void setSceneObserver(std::function<void(Scene*, SceneChange)> observer) {
        sceneObserver_ = std::move(observer);
    }

    // --- Loop -------------------------------------------------------------------------
    // Ends the program at the start of the next frame through the process-end hook.
    void end();
    bool hasEnded() const { return ended_; }
    // A paused loop keeps taking input and posted work but stops time.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // One frame: end request, posted work, input, one time step, and drawing when the view
    // draws every frame.
    void mainLoop();
    // Virtual time and frame count; code running inside a frame sees that frame's number
    // and the time at its end.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return frames_; }

    // Safe from any thread: runs fn on the main thread at the start of the next frame.
    void postToMainThread(std::function<void()> fn);

    // --- Drawing ----------------------------------------------------------------------
    // Draws the running scene (and a fade in progress) now and returns the frame.
    const Texture2D& renderFrame();
    // Maps design units (y up) to frame pixels (row 0 at the top).
    AffineTransform getRootTransform() const;
    const DrawList& getDrawList() const { return drawList_; }
    // The main thread's CPU seconds of the last renderFrame(), split into building the draw
    // list and compositing it; measured only while asked for (each reading is a system call).
    struct FrameCosts {
        double drawList = 0, composite = 0;
        std::size_t commands = 0;
    };
    void setMeasuresFrames(bool on) { measuresFrames_ = on; }
    const FrameCosts& getLastFrameCosts() const { return frameCosts_; }

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }
    InputQueue& getInputQueue() { return input_; }

    // Back to a fresh state (tests): no scenes, timers, actions, listeners, posted work or
    // pending end; time 0; not paused. Keeps the view.
    void reset();

private:
    Director();
    ~Director();
    struct Transition;
    void purge();
    // Drops up to kTrimStepBytes of unused pictures above the cache's kept budget; true while
    // more remain.
    bool trimStep();
    void leave(Scene* scene);
    void notify(Scene* scene, SceneChange change);
    void finishTransition();
    void advanceTransition(double dt);
    void dispatchInput();
    void runPosted();
    Size frameTextureSize() const;

    RefPtr<View> view_;
    std::vector<RefPtr<Scene>> stack_;
    // Scenes left this frame; released at the start of the next, so code of a scene that
    // replaced itself can still finish.
    std::vector<RefPtr<Scene>> leaving_;
    std::unique_ptr<Transition> transition_;
    Scheduler scheduler_;
    ActionManager actionManager_;
    EventDispatcher dispatcher_;
    InputQueue input_;
    std::vector<InputEvent> inputScratch_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedScratch_;
    std::function<void(Scene*, SceneChange)> sceneObserver_;
    DrawList drawList_;
    std::unique_ptr<Compositor> compositor_;
    RefPtr<Texture2D> frame_;
    FrameCosts frameCosts_;
    bool measuresFrames_ = false;
    bool renderAtWindowSize_ = false;
    bool paused_ = false;
    bool endRequested_ = false;
    bool trimDue_ = false;  // a scene was replaced: drop pictures nobody uses, from next frame
    bool ended_ = false;
    double animationInterval_ = 1.0 / 60.0;
    double totalTime_ = 0.0;
    uint64_t frames_ = 0;
};

}  // namespace vel
