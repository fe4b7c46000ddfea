/*
 * Runs the game frame by frame. Each mainLoop() call releases the scenes left earlier, runs posted
 * work, feeds input to the running scene, advances actions, timers and a fade by one fixed step,
 * and draws if the view wants every frame. Scene changes alter stack_ at once, but the scene that
 * goes is parked in leaving_, and the trimming of its pictures starts at a later mainLoop().
 * During a fade the incoming scene is already on top of stack_ while transition_ holds the
 * outgoing one, so scene changes call finishTransition() before they touch the stack.
 */
#include "engine/runtime/director.h"

#include <algorithm>
#include <cmath>

#include "engine/core/cpu_time.h"
#include "engine/core/log.h"
#include "engine/platform/process.h"
#include "engine/render/compositor.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_pictures.h"

namespace vel {

// A fade in progress. The outgoing scene is no longer on stack_, so this reference carries it
// until finishTransition() hands it to leave().
struct Director::Transition {
    RefPtr<Scene> out;
    RefPtr<Scene> in;
    double duration = 0.0;
    double elapsed = 0.0;
    Color3B color;
};

Director* Director::getInstance() {
    // Never destroyed: nodes released by other static objects at exit still find their
    // services.
    static Director* director = new Director();
    return director;
}

Director::Director() : compositor_(std::make_unique<Compositor>()) {
    ScenePictures::getInstance();  // starts recording what scenes ask for
    NodeServices services;
    services.actions = &actionManager_;
    services.timers = &scheduler_;
    // Listeners point back at their node, so a node that is destroyed has to take its listeners
    // out of the dispatcher.
    services.nodeDestroyed = [this](Node* n) { dispatcher_.removeEventListenersForTarget(n); };
    setNodeServices(std::move(services));
}

Director::~Director() {
    purge();
    setNodeServices({});
}

// --- Window -----------------------------------------------------------------------------

void Director::setView(View* view) {
    view_ = view;
    // A null view leaves the design size as it was, and getWinSize() then falls back to it.
    if (view_) setDesignSize(view_->getDesignResolutionSize());
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : designSize(); }

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : getWinSize(); }

void Director::setRenderAtWindowSize(bool windowSize) { renderAtWindowSize_ = windowSize; }

// --- Scenes -----------------------------------------------------------------------------

void Director::notify(Scene* scene, SceneChange change) {
    // Callers come here after onEnter(), so both receivers see a scene that has been entered. On a
    // pop that is the uncovered scene, not the one that went.
    ScenePictures::getInstance()->sceneEntered(*scene, change);
    if (sceneObserver_) sceneObserver_(scene, change);
}

void Director::leave(Scene* scene) {
    if (!scene) return;
    // A scene that faded out, or lay under a pushed one, has had its onExit() already; the check
    // keeps it from getting a second one. cleanup() runs in either case.
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    leaving_.emplace_back(scene);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // This and replaceScene() hand over to each other on opposite conditions of the stack, so the
    // call is passed on once at most.
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    stack_.emplace_back(scene);
    scene->onEnter();
    notify(scene, SceneChange::Run);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // A fade still running must end first: its outgoing scene is held by transition_ alone and
    // needs its own leave().
    finishTransition();
    // Holds the old scene across the overwrite of its stack slot, which drops the stack's
    // reference.
    RefPtr<Scene> old = stack_.back();
    if (old.get() == scene) return;
    stack_.back() = scene;
    leave(old);
    trimDue_ = true;
    dispatcher_.cancelAllTouches();
    scene->onEnter();
    notify(scene, SceneChange::Replace);
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3B color) {
    if (!scene) return;
    if (fadeSeconds <= 0.f || stack_.empty()) {
        replaceScene(scene);
        return;
    }
    finishTransition();
    RefPtr<Scene> old = stack_.back();
    if (old.get() == scene) return;
    stack_.back() = scene;
    // The outgoing scene stops where it stands and is only drawn while the screen darkens.
    if (old->isRunning()) old->onExit();
    transition_ = std::make_unique<Transition>();
    // No leave() here, unlike the plain replacement: cleanup() and trimDue_ wait for
    // finishTransition(), because the first half of the fade still draws this scene and needs its
    // pictures.
    transition_->out = old;
    transition_->in = scene;
    transition_->duration = fadeSeconds;
    transition_->color = color;
    dispatcher_.cancelAllTouches();
    scene->onEnter();
    notify(scene, SceneChange::Replace);
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    finishTransition();
    Scene* under = stack_.back();
    // The covered scene gets onExit() but no cleanup(), and keeps its place on the stack, so
    // popScene() can enter it again. Nothing has left for good, so no trim is due.
    if (under->isRunning()) under->onExit();
    stack_.emplace_back(scene);
    dispatcher_.cancelAllTouches();
    scene->onEnter();
    notify(scene, SceneChange::Push);
}

void Director::popScene() {
    if (stack_.empty()) return;
    finishTransition();
    // The last scene stays on the stack until the next mainLoop() sees the end request and purges.
    if (stack_.size() == 1) {
        // Nothing to go back to: the program ends.
        end();
        return;
    }
    RefPtr<Scene> top = stack_.back();
    stack_.pop_back();
    leave(top);
    trimDue_ = true;
    dispatcher_.cancelAllTouches();
    Scene* back = stack_.back();
    if (!back->isRunning()) back->onEnter();
    notify(back, SceneChange::Pop);
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

void Director::finishTransition() {
    if (!transition_) return;
    // Emptied before leave() runs the scene's exit code, so a scene change made from there finds
    // no fade and cannot finish this one twice.
    std::unique_ptr<Transition> t = std::move(transition_);
    leave(t->out);
    trimDue_ = true;
}

void Director::advanceTransition(double dt) {
    if (!transition_) return;
    transition_->elapsed += dt;
    // The tolerance keeps rounding in the summed steps from costing an extra frame: a 0.5 s fade
    // is over after 30 steps of 1/60 s.
    if (transition_->elapsed + kTimeEpsilon >= transition_->duration) finishTransition();
}

// --- Loop -------------------------------------------------------------------------------

void Director::end() { endRequested_ = true; }

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::postToMainThread(std::function<void()> fn) {
    // Calling an empty std::function throws, so one is refused here rather than in the middle of a
    // later frame.
    if (!fn) return;
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Director::runPosted() {
    {
        // The lock covers the swap alone. A posted function may then post again without
        // deadlocking on the mutex, and what it posts runs in the next frame, so work that reposts
        // itself cannot hold up this one.
        std::lock_guard lock(postedMutex_);
        postedScratch_.swap(posted_);
    }
    for (auto& fn : postedScratch_) fn();
    postedScratch_.clear();
}

void Director::dispatchInput() {
    input_.drain(inputScratch_);
    for (const InputEvent& e : inputScratch_) {
        // A handler may start a fade or change the scene: look again for every event.
        Scene* scene = getRunningScene();
        // Events arriving during a fade, or with no scene, are dropped rather than kept for later.
        if (transition_ || !scene) continue;
        // Handlers get the position in both spaces. The event carries one of them and the view
        // converts the other; without a view both stay equal.
        Vec2 design = e.position, pixels = e.position;
        if (view_) {
            if (e.space == InputEvent::Space::Window) {
                design = view_->windowToDesign(e.position);
            } else {
                pixels = view_->designToWindow(e.position);
            }
        }
        switch (e.kind) {
            case InputEvent::Kind::TouchBegan:
                dispatcher_.dispatchTouchBegan(scene, e.id, design, pixels);
                break;
            case InputEvent::Kind::TouchMoved:
                dispatcher_.dispatchTouchMoved(scene, e.id, design, pixels);
                break;
            case InputEvent::Kind::TouchEnded:
                dispatcher_.dispatchTouchEnded(scene, e.id, design, pixels);
                break;
            case InputEvent::Kind::TouchCancelled:
                dispatcher_.dispatchTouchCancelled(scene, e.id, design, pixels);
                break;
            case InputEvent::Kind::KeyPressed:
                dispatcher_.dispatchKey(scene, e.key, true);
                break;
            case InputEvent::Kind::KeyReleased:
                dispatcher_.dispatchKey(scene, e.key, false);
                break;
        }
    }
    inputScratch_.clear();
}

void Director::mainLoop() {
    if (ended_) return;
    // A picture drawn off the main thread last frame is in before anything can show it.
    Compositor::joinAll();
    leaving_.clear();
    // Once the scene that left is gone, its pictures are free: the incoming scene holds its own
    // (nothing shared decodes twice), and the cache keeps a budget of the rest.
    if (trimDue_) trimDue_ = trimStep();
    if (endRequested_) {
        purge();
        // Set before the call so that, should endProcess() return, further mainLoop() calls do
        // nothing.
        ended_ = true;
        endProcess(0);
        return;
    }
    // Code running in this frame sees its number and the time at its end.
    ++frames_;
    frameCosts_ = {};  // a frame that draws nothing costs nothing to draw
    ScenePictures::getInstance()->frameStarted();
    TextureCache::getInstance()->collectPrefetched();
    runPosted();
    if (view_) view_->pollEvents(input_);
    dispatchInput();
    // A pause stops the fade along with actions and timers. The fade advances last, so one started
    // by this frame's input or timers takes its first step before it is drawn: with 0.5 s, the
    // first picture has t = 1/30 and a cover of about 0.07.
    if (!paused_) {
        totalTime_ += kFrameStep;
        actionManager_.update(kFrameStep);
        scheduler_.update(kFrameStep);
        advanceTransition(kFrameStep);
    }
    if (view_ && view_->drawsEveryFrame()) view_->presentIfChanged(renderFrame());
}

bool Director::trimStep() {
    // A scene can leave 100 MB behind (its pictures and their neighbour quads). Their memory
    // goes back on the release thread; the drop is still spread over frames, biggest first, so
    // the release thread never has a whole scene to hand back at once. Counted in bytes, not
    // time: a headless run trims alike every time.
    return TextureCache::getInstance()->trimUnused(kTrimStepBytes);
}

// --- Drawing ----------------------------------------------------------------------------

Size Director::frameTextureSize() const {
    Size s = renderAtWindowSize_ ? getFrameSize() : getWinSize();
    // Whole pixels, and at least 1 by 1, so a window reporting a size of zero still gives a frame
    // texture that can be created.
    return {std::max(1.f, std::round(s.width)), std::max(1.f, std::round(s.height))};
}

AffineTransform Director::getRootTransform() const {
    Size f = frameTextureSize(), d = getWinSize();
    // Without a usable design size the divisions below would have a zero or negative divisor.
    if (d.width <= 0.f || d.height <= 0.f) return AffineTransform::identity();
    // The negative y scale and the offset flip the axis. With a 960x640 design and a 1920x1280
    // frame, y = 0 maps to row 1280 (bottom) and y = 640 to -2 * 640 + 1280 = 0 (top).
    return {f.width / d.width, 0, 0, -f.height / d.height, 0, f.height};
}

const Texture2D& Director::renderFrame() {
    Size size = frameTextureSize();
    // The texture is reused while the size stays the same, so the reference returned earlier shows
    // the new picture after the next call.
    if (!frame_ || frame_->width() != int(size.width) || frame_->height() != int(size.height))
        frame_ = makeRef<Texture2D>(int(size.width), int(size.height));
    const double start = measuresFrames_ ? threadCpuSeconds() : 0;
    drawList_.clear();
    RenderContext ctx;
    ctx.list = &drawList_;
    ctx.targetBounds = {0, 0, size.width, size.height};
    AffineTransform root = getRootTransform();
    Scene* scene = getRunningScene();
    float cover = 0.f;  // fade colour opacity, 0..1
    if (transition_) {
        // Over a 1 s fade, 0.25 s gives the outgoing scene under a cover of 0.5, 0.5 s the
        // incoming scene fully covered, and 0.75 s the incoming scene at 0.5 again. The scenes
        // swap exactly where the cover hides both. A zero duration counts as finished.
        double t = transition_->duration > 0 ? transition_->elapsed / transition_->duration : 1.0;
        if (t < 0.5) {
            scene = transition_->out.get();
            cover = float(t * 2.0);
        } else {
            cover = float((1.0 - t) * 2.0);
        }
    }
    if (scene) scene->visit(ctx, root);
    if (cover > 0.f) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::SolidQuad;
        c.transform = root;
        // A quad of the design size under the root transform fills the whole frame, whatever its
        // pixel size.
        c.quadSize = getWinSize();
        Color3B col = transition_->color;
        c.color = {col.r, col.g, col.b, uint8_t(std::lround(std::clamp(cover, 0.f, 1.f) * 255.f))};
        c.blend = BlendFunc::ALPHA_PREMULTIPLIED;
        drawList_.add(c);
    }
    const double listed = measuresFrames_ ? threadCpuSeconds() : 0;
    compositor_->execute(drawList_, *frame_, true, {0, 0, 0, 255});
    if (measuresFrames_) frameCosts_ = {listed - start, threadCpuSeconds() - listed, drawList_.size()};
    return *frame_;
}

// --- Reset ------------------------------------------------------------------------------

void Director::purge() {
    // Scenes go first, top to bottom, while the services their exit and cleanup code may use still
    // hold their entries; what is left in those is cleared afterwards. Covered scenes are not
    // entered again on the way, as popScene() would do.
    finishTransition();
    while (!stack_.empty()) {
        RefPtr<Scene> s = stack_.back();
        stack_.pop_back();
        leave(s);
    }
    leaving_.clear();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    dispatcher_.removeAllEventListeners();
    input_.clear();
    // Locked only now: exit code above may call postToMainThread(), which takes the same mutex,
    // and whatever it posted is discarded here too.
    std::lock_guard lock(postedMutex_);
    posted_.clear();
}

void Director::reset() {
    purge();
    // Has to follow purge(), since ending a fade there sets trimDue_ again.
    endRequested_ = ended_ = paused_ = trimDue_ = false;
    totalTime_ = 0.0;
    frames_ = 0;
    sceneObserver_ = nullptr;
    frame_.reset();
    drawList_.clear();
    renderAtWindowSize_ = measuresFrames_ = false;
    frameCosts_ = {};
    compositor_->invalidate();
    ScenePictures::getInstance()->restart();
}

}  // namespace vel
