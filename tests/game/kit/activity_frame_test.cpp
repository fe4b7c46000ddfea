#include "game/kit/activity_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.h"
#include "engine/audio/recording_audio_engine.h"
#include "game/app/loading_screen.h"
#include "game/kit/scene_helpers.h"
#include "tests/game/app/game_world.h"

namespace {

using apptest::GameWorld;
using game::ActivityFrame;
using game::FrameParams;

// A bare activity on the frame: counts the touches that reach its own tools.
class Probe : public ActivityFrame {
public:
    explicit Probe(FrameParams params) : ActivityFrame(params) {}
    using ActivityFrame::setDone;
    using ActivityFrame::setHeldTool;
    using ActivityFrame::touchLocation;
    int toolTouches = 0;
    int leaves = 0;

protected:
    void onActivityTouch() override { ++toolTouches; }
    void onLeave() override { ++leaves; }
};

// Like the car decoration: three steps, and its next button opens the car show.
const FrameParams kThreeSteps{.activity = "CarDecoration", .backdrop = "CD_Bg.png", .stepCount = 3};

Probe* runProbe(GameWorld& w, const FrameParams& params) {
    vel::RefPtr<Probe> probe = vel::create<Probe>(params);
    w.h.run(game::sceneHolding(probe).get());
    w.h.advanceFrames(1);
    return probe.get();
}

vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

struct GateCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }
    FrameParams params;
    float gate;
    int topBarZ;
    vel::Size window;
    vel::Vec2 homeAt;
    vel::Vec2 nextAt;
    float nextScale;
};

class FrameGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(FrameGate, HomeIgnoredUntilInputGoesLiveThenLeavesOnce) {
    const GateCase& c = GetParam();
    GameWorld w(c.window);
    Probe* probe = runProbe(w, c.params);
    EXPECT_EQ(probe->homeButton()->getPosition(), c.homeAt);
    EXPECT_EQ(probe->homeButton()->getLocalZOrder(), c.topBarZ);
    EXPECT_EQ(probe->nextButton()->getLocalZOrder(), c.topBarZ);
    EXPECT_EQ(probe->nextButton()->getPosition(), c.nextAt);
    EXPECT_FLOAT_EQ(probe->nextButton()->getScale(), c.nextScale);

    vel::Vec2 home = centreOf(probe->homeButton());
    w.h.advance(c.gate - 0.1 - w.h.time());
    w.h.tap(home);
    w.h.pressBack();
    w.h.advanceFrames(1);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    EXPECT_EQ(probe->toolTouches, 0);
    EXPECT_FALSE(probe->isLeaving());

    w.h.advance(0.2);
    w.h.tap(home);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    EXPECT_TRUE(probe->isLeaving());
    EXPECT_EQ(probe->homeButton()->getOpacity(), game::kUsedUp);
    EXPECT_EQ(probe->homeButton()->getOpacity(), 254) << "254: used up";
    // Busy: every further tap is ignored, the tools' included.
    int touchesAtLeave = probe->toolTouches;
    w.h.advance(0.1);
    w.h.tap(home);
    w.h.tap({384, 512});
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    EXPECT_EQ(probe->toolTouches, touchesAtLeave);

    // The bounce, then the fade to the loading screen towards the level screen.
    w.h.advance(0.35);
    auto* loading = w.layer<game::LoadingScreen>();
    ASSERT_NE(loading, nullptr) << w.sceneName();
    EXPECT_EQ(loading->destination(), game::LoadingLayer::kToLevelScreen);
    EXPECT_EQ(w.hostCalls("isConnectedToInternet"), 1);  // asked with an advertisement wanted
}

const vel::Size kPortrait{768, 1024};
const vel::Size kLandscape{1024, 768};
const FrameParams kPhotoshoot{.activity = "Photoshoot",
                              .backdrop = "PSV_Bg_1.jpg",
                              .topBarZ = 200,
                              .inputAfter = 1.0f,
                              .nextShown = true};
const FrameParams kHairSalon{
    .activity = "hairSalon", .backdrop = "Spa_Bg.png", .nextAt = {{155, 713}, {155, 969}}, .nextShown = true};

INSTANTIATE_TEST_SUITE_P(
    Activities, FrameGate,
    ::testing::Values(
        GateCase{"usual", kThreeSteps, 2.0f, 100, kPortrait, {55, 969}, {713, 969}, 0.0f},
        GateCase{"usual landscape", kThreeSteps, 2.0f, 100, kLandscape, {55, 713}, {969, 713}, 0.0f},
        GateCase{"photoshoot", kPhotoshoot, 1.0f, 200, kPortrait, {55, 969}, {713, 969}, 1.0f},
        GateCase{"hair salon", kHairSalon, 2.0f, 100, kPortrait, {55, 969}, {155, 969}, 1.0f},
        GateCase{"hair salon landscape", kHairSalon, 2.0f, 100, kLandscape, {55, 713}, {155, 713}, 1.0f}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(FrameDone, NextButtonComesUpTwoSecondsAfterTheLastStepOnlyOnce) {
    GameWorld w;
    Probe* probe = runProbe(w, kThreeSteps);
    w.h.advance(2.1);
    vel::Vec2 next = probe->nextButton()->getPosition();

    // Not done: the next button has no box to tap.
    w.h.tap(next);
    probe->setDone(0);
    probe->setDone(0);  // the same step twice still counts once
    probe->setDone(1);
    w.h.advance(3.0);
    w.h.tap(next);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    EXPECT_FLOAT_EQ(probe->nextButton()->getScale(), 0.0f);

    probe->setDone(2);
    w.h.advance(1.95);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    EXPECT_FLOAT_EQ(probe->nextButton()->getScale(), 0.0f);
    w.h.advance(0.1);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    EXPECT_GT(probe->nextButton()->getScale(), 0.0f);

    // The finished step applied again, or a further step, after the celebration brings no
    // second one.
    probe->setDone(2);
    w.h.advance(3.0);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    probe->setDone(3);
    w.h.advance(3.0);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    // It pulses between 0.9 and 1.0.
    float low = 2, high = 0;
    for (int f = 0; f < 60; ++f) {
        w.h.advanceFrames(1);
        low = std::min(low, probe->nextButton()->getScale());
        high = std::max(high, probe->nextButton()->getScale());
    }
    EXPECT_NEAR(low, 0.9f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);

    w.h.tap(probe->nextButton()->getPosition());
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    EXPECT_TRUE(probe->isLeaving());
    w.h.advance(0.5);
    EXPECT_EQ(w.sceneName(), "CarView");
}

TEST(FrameDone, SceneWithoutStepsNeverCelebrates) {
    GameWorld w;
    Probe* probe = runProbe(w, {.activity = "CarView", .backdrop = "Car_Bg.png"});
    probe->checkViewDone();
    w.h.advance(3.0);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    EXPECT_FLOAT_EQ(probe->nextButton()->getScale(), 0.0f);
    EXPECT_EQ(game::nextSceneRoute("CarView"), nullptr);
}

// A held tool follows the finger in its own parent's space, however that parent is placed;
// the end of the touch is reported there too.
TEST(FrameTouch, HeldToolFollowsTheFingerInItsParentsSpace) {
    GameWorld w;
    Probe* probe = runProbe(w, kThreeSteps);
    w.h.advance(2.1);
    vel::RefPtr<vel::Node> holder = vel::Node::create();
    holder->setPosition({100, 200});
    holder->setScale(2.0f);
    probe->addChild(holder.get(), 5);
    vel::RefPtr<vel::Node> tool = vel::Node::create();
    holder->addChild(tool.get());
    probe->setHeldTool(tool.get());

    const vel::Vec2 path[] = {{300, 400}, {500, 260}, {120, 700}};
    w.h.press(path[0]);
    EXPECT_EQ(probe->touchLocation(), path[0]);
    for (vel::Vec2 p : path) {
        w.h.move(p);
        EXPECT_NEAR(tool->getPositionX(), (p.x - 100) / 2, 0.01f) << p.x;
        EXPECT_NEAR(tool->getPositionY(), (p.y - 200) / 2, 0.01f) << p.y;
    }
    w.h.release({500, 600});
    EXPECT_NEAR(probe->touchLocation().x, 200.0f, 0.01f);
    EXPECT_NEAR(probe->touchLocation().y, 200.0f, 0.01f);

    // Nothing held: the location stays in the layer's coordinates.
    probe->setHeldTool(nullptr);
    w.h.tap({500, 600});
    EXPECT_EQ(probe->touchLocation(), vel::Vec2(500, 600));
}

struct LeaveCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
    bool backKey;
    bool effectsStop;
};

class FrameLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(FrameLeave, OnlyTheBackKeyStopsTheEffects) {
    const LeaveCase& c = GetParam();
    GameWorld w;
    Probe* probe = runProbe(w, kThreeSteps);
    w.h.advance(2.1);
    game::playSFX("WV_Priest_1.mp3");
    unsigned line = game::SFX;
    unsigned loop = vel::AudioEngine::getInstance()->playEffect("Spa_Shower.mp3", true);

    if (c.backKey) {
        w.h.pressBack();
        w.h.advanceFrames(1);
        // Both listeners are off: neither a second press nor a tap does anything more.
        w.h.pressBack();
        w.h.tap(probe->homeButton()->getPosition());
        w.h.advanceFrames(1);
        EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
        EXPECT_EQ(w.h.audio().callsOf(vel::AudioCall::Op::StopAllEffects).size(), 1u);
    } else {
        w.h.tap(probe->homeButton()->getPosition());
    }
    EXPECT_EQ(w.h.audio().isEffectPlaying(line), !c.effectsStop);
    EXPECT_EQ(w.h.audio().isEffectPlaying(loop), !c.effectsStop);
    // Either way the activity hears once that it leaves.
    EXPECT_EQ(probe->leaves, 1);
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "LoadingScreen");
    EXPECT_EQ(w.h.audio().isEffectPlaying(loop), !c.effectsStop);
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameLeave,
                         ::testing::Values(LeaveCase{"BackKey", true, true},
                                           LeaveCase{"HomeButton", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Way { Home, Next, BackKey };

struct LeavingHookCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LeavingHookCase& c, std::ostream* os) { *os << c.name; }
    Way way;
};

class FrameLeavingHook : public ::testing::TestWithParam<LeavingHookCase> {};

// Scenes stop their looping sounds in the hook: it runs as leaving starts, whichever way, and
// once more, harmlessly, when the layer is cleaned up.
TEST_P(FrameLeavingHook, RunsAsLeavingStartsAndAgainAtCleanup) {
    GameWorld w;
    FrameParams params = kThreeSteps;
    params.nextShown = true;
    vel::RefPtr<Probe> probe(runProbe(w, params));
    w.h.advance(2.1);
    EXPECT_EQ(probe->leaves, 0);
    switch (GetParam().way) {
        case Way::Home:
            w.h.tap(probe->homeButton()->getPosition());
            break;
        case Way::Next:
            w.h.tap(probe->nextButton()->getPosition());
            break;
        case Way::BackKey:
            w.h.pressBack();
            w.h.advanceFrames(1);
            break;
    }
    EXPECT_EQ(probe->leaves, 1);
    w.h.advance(0.3);
    EXPECT_EQ(probe->leaves, 1);
    w.h.advance(2.0);
    EXPECT_NE(w.sceneName(), "");
    EXPECT_NE(w.layer<Probe>(), probe.get());
    EXPECT_EQ(probe->leaves, 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameLeavingHook,
                         ::testing::Values(LeavingHookCase{"Home", Way::Home},
                                           LeavingHookCase{"Next", Way::Next},
                                           LeavingHookCase{"BackKey", Way::BackKey}),
                         [](const auto& info) { return std::string(info.param.name); });

// The video screen covers the activity for a while; the activity has not left.
TEST(FrameLeavingHook, NotRunWhileTheVideoScreenCoversTheActivity) {
    GameWorld w;
    vel::RefPtr<Probe> probe(runProbe(w, kThreeSteps));
    w.h.advance(2.1);
    w.h.director().pushScene(game::LoadingVideo::createScene(11, true));
    w.h.advance(0.5);
    w.h.director().popScene();
    w.h.advanceFrames(1);
    EXPECT_EQ(w.layer<Probe>(), probe.get());
    EXPECT_EQ(probe->leaves, 0);
}

}  // namespace
