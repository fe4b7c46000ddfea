// The frame every activity scene is built on: build order, the top bar with its home and
// next buttons, input that goes live after a short gate, the busy mark while the scene leaves,
// the back key, the done flags that bring up the next button, and the leaving hook.
// An activity derives from ActivityFrame, passes its FrameParams and fills in the hooks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/kit/input.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/scene_routes.h"
#include "game/kit/screen.h"
#include "game/kit/touch_layer.h"

namespace game {

// A tapped button's bounce: down to 0.9 and back, 0.2 s each, then the follow-up.
vel::RefPtr<vel::Action> pressBounce(std::function<void()> then = {});

// Nodes a scene addresses by index. Each holds a reference while listed, so the scene's
// destructor releases them.
using NodeList = std::vector<vel::RefPtr<vel::Sprite>>;

inline constexpr OrientedPoint kHomeButtonAt{{55, 713}, {55, 969}};
inline constexpr OrientedPoint kNextButtonAt{{969, 713}, {713, 969}};

// What differs between the activities' frames.
struct FrameParams {
    // The activity's class name, as the story table lists it: where its next button leads.
    std::string_view activity;
    // Null for a scene whose backdrop is its own (the photoshoot's pages): no gate on its tools.
    const char* backdrop;
    // Finished steps that bring up the next button; 0 for a scene without a done check.
    int stepCount = 0;
    int topBarZ = 100;
    float inputAfter = 2.0f;
    OrientedPoint nextAt = kNextButtonAt;
    // Shown from the start instead of waiting for the done check.
    bool nextShown = false;
};

class ActivityFrame : public TouchLayer {
public:
    static constexpr int kDoneFlags = 20;
    // Delay from the step that finishes the activity to its celebration.
    static constexpr float kDoneShowDelay = 2.0f;

    // Builds in the fixed order; the activity's parts come from the hooks below.
    bool init() final;

    // Input goes live: both listeners, bound to this layer, once.
    void registerTouch() { armInput(); }
    // Counts the done flags; on reaching the step count, once, shows the next button 2 s later
    // with the large sparkle.
    void checkViewDone();

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onTouchesMoved(vel::Touch* touch, vel::Event* event) override;
    void onTouchesEnded(vel::Touch* touch, vel::Event* event) override;
    void onKeyReleased(vel::KeyCode key, vel::Event* event) override;

    const FrameParams& params() const { return params_; }
    // Null when the frame has none.
    vel::Sprite* backdrop() const { return backdrop_; }
    vel::Sprite* homeButton() const { return homeButton_; }
    vel::Sprite* nextButton() const { return nextButton_; }
    // The home button's opacity is the frame's busy mark.
    bool isLeaving() const { return homeButton_ && !isUsable(homeButton_); }
    const std::array<uint8_t, kDoneFlags>& doneFlags() const { return done_; }

protected:
    explicit ActivityFrame(FrameParams params) : params_(params) {}

    // The activity's own content (figure, tools, panel and its restored unlocks).
    virtual void buildContent() {}
    // The activity's starting state, after the top bar (panel page, timers of its own).
    virtual void startState() {}
    // A touch that began while the backdrop is idle: the panel and the tools. touchLocation()
    // holds the point in this layer's coordinates.
    virtual void onActivityTouch() {}
    // Where the next button leads; the story's entry unless an activity decides otherwise.
    virtual vel::RefPtr<vel::Scene> nextScene();
    // Whether the home and next buttons take a tap now (a popup of the activity may hold them).
    virtual bool topBarTakesTaps() const { return true; }
    // The activity starts leaving (home, next, back key) or leaves the scene graph: stop the
    // looping sounds it holds. Called again when the layer is cleaned up, so it must be
    // harmless the second time.
    virtual void onLeave() {}
    void cleanup() override;

    // Marks step `index` finished and runs the done check.
    void setDone(int index);
    vel::Node* heldTool() const { return heldTool_; }
    void setHeldTool(vel::Node* tool) { heldTool_ = tool; }

private:
    void buildTopBar();
    void leaveThrough(vel::Sprite* button, vel::RefPtr<vel::Scene> (ActivityFrame::*destination)());
    vel::RefPtr<vel::Scene> levelScreen();

    FrameParams params_;
    vel::Node* heldTool_ = nullptr;
    vel::Sprite* backdrop_ = nullptr;
    vel::Sprite* homeButton_ = nullptr;
    vel::Sprite* nextButton_ = nullptr;
    std::array<uint8_t, kDoneFlags> done_{};
};

// A scene holding one freshly built layer of activity class A.
template <class A>
vel::RefPtr<vel::Scene> activityScene() {
    return sceneHolding(vel::create<A>());
}

}  // namespace game
