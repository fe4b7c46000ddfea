// Single actions: exact end values and the frame they end on at 60 frames per second.
#include "engine/actions/actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// Runs the action on a fresh node in a running scene; returns the frame on which it ended
// (its last step), or -1 when it is still running after limit frames.
int runUntilDone(Harness& h, Node* node, Action* action, int limit = 600) {
    node->runAction(action);
    for (int frame = 1; frame <= limit; ++frame) {
        h.advanceFrames(1);
        if (node->getNumberOfRunningActions() == 0) return frame;
    }
    return -1;
}

// A running scene to put nodes in.
class Actions : public ::testing::Test {
protected:
    Actions() { h.run(scene); }
    // A fresh node in the running scene, at pos.
    RefPtr<Node> addNode(Vec2 pos = {0, 0}) {
        auto n = Node::create();
        n->setPosition(pos);
        scene->addChild(n);
        return n;
    }
    Harness h{{768, 1024}};
    RefPtr<Scene> scene = Scene::create();
};

struct Case {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::function<void(Node&)> setup;
    std::function<RefPtr<Action>()> make;
    int endFrame;
    std::function<void(const Node&)> check;
};

class SingleActions : public Actions, public ::testing::WithParamInterface<Case> {};

TEST_P(SingleActions, EndValueAndFrame) {
    const Case& c = GetParam();
    auto node = Sprite::create();
    scene->addChild(node);
    if (c.setup) c.setup(*node);
    EXPECT_EQ(runUntilDone(h, node, c.make().get()), c.endFrame);
    c.check(*node);
}

const Case kCases[] = {
    {"MoveTo", nullptr,
     [] {
         return RefPtr<Action>(MoveTo::create(0.55f, {10.1f, -3.3f}));
     },
     33,
     [](const Node& n) {
         EXPECT_EQ(n.getPositionX(), 10.1f);
         EXPECT_EQ(n.getPositionY(), -3.3f);
     }},
    {"MoveBy", [](Node& n) { n.setPosition(100, 100); },
     [] {
         return RefPtr<Action>(MoveBy::create(0.5f, {50, -20}));
     },
     30, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(150, 80)); }},
    {"ScaleToUniform", nullptr, [] { return RefPtr<Action>(ScaleTo::create(0.3f, 0.9f)); }, 18,
     [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 0.9f);
         EXPECT_EQ(n.getScaleY(), 0.9f);
     }},
    {"ScaleToAxes", nullptr, [] { return RefPtr<Action>(ScaleTo::create(0.2f, 0.1f, 1.f)); }, 12,
     [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 0.1f);
         EXPECT_EQ(n.getScaleY(), 1.f);
     }},
    {"ScaleBy", [](Node& n) { n.setScale(2, 3); },
     [] { return RefPtr<Action>(ScaleBy::create(1.f, 0.5f, 2.f)); }, 60,
     [](const Node& n) {
         EXPECT_EQ(n.getScaleX(), 1.f);
         EXPECT_EQ(n.getScaleY(), 6.f);
     }},
    {"RotateTo", nullptr, [] { return RefPtr<Action>(RotateTo::create(1.f, -85.f)); }, 60,
     [](const Node& n) { EXPECT_EQ(n.getRotation(), -85.f); }},
    {"RotateToShortWay", [](Node& n) { n.setRotation(350); },
     [] { return RefPtr<Action>(RotateTo::create(0.1f, 10.f)); }, 6,
     [](const Node& n) { EXPECT_NEAR(std::fmod(n.getRotation(), 360.f), 10.f, 1e-3); }},
    {"RotateBy", [](Node& n) { n.setRotation(30); },
     [] { return RefPtr<Action>(RotateBy::create(1.f, -360.f)); }, 60,
     [](const Node& n) { EXPECT_EQ(n.getRotation(), -330.f); }},
    {"RotationSkewTo", nullptr, [] { return RefPtr<Action>(RotateTo::create(0.8f, 5.f, 0.f)); }, 48,
     [](const Node& n) {
         EXPECT_EQ(n.getRotationSkewX(), 5.f);
         EXPECT_EQ(n.getRotationSkewY(), 0.f);
     }},
    {"FadeOut", nullptr, [] { return RefPtr<Action>(FadeOut::create(0.25f)); }, 15,
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
    {"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return RefPtr<Action>(FadeIn::create(0.1f)); }, 6,
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
    {"FadeTo", nullptr, [] { return RefPtr<Action>(FadeTo::create(2.f, 150)); }, 120,
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 150); }},
    {"InstantFade", nullptr, [] { return RefPtr<Action>(FadeOut::create(0.f)); }, 1,
     [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
    {"TintTo", nullptr, [] { return RefPtr<Action>(TintTo::create(0.5f, 150, 20, 0)); }, 30,
     [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(150, 20, 0)); }},
    {"JumpBy", [](Node& n) { n.setPosition(5, 5); },
     [] {
         return RefPtr<Action>(JumpBy::create(3.f, {0, -2524}, 20.f, 1));
     },
     180, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(5, -2519)); }},
    {"JumpTo", nullptr,
     [] {
         return RefPtr<Action>(JumpTo::create(0.5f, {40, 30}, 10.f, 3));
     },
     30, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(40, 30)); }},
    {"Place", nullptr,
     [] {
         return RefPtr<Action>(Place::create({100000, 100000}));
     },
     1, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100000, 100000)); }},
    {"Delay", [](Node& n) { n.setPosition(1, 2); }, [] { return RefPtr<Action>(DelayTime::create(2.f)); },
     120, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(1, 2)); }},
    {"SplineEndsOnLastPoint", nullptr,
     [] {
         return RefPtr<Action>(CardinalSplineTo::create(
             0.85f, {{74.75f, 1083.54f}, {396.29f, 926.91f}, {670.72f, 1065.91f}}, 1.f));
     },
     51, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(670.72f, 1065.91f)); }},
    {"Hide", nullptr, [] { return RefPtr<Action>(Hide::create()); }, 1,
     [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
};

INSTANTIATE_TEST_SUITE_P(Table, SingleActions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Actions, JumpStandsAtItsHeightHalfWay) {
    auto a = addNode({100, 100}), b = addNode();
    a->runAction(JumpBy::create(1.f, {60, 0}, 10.f, 1));
    b->runAction(JumpTo::create(1.f, {0, 40}, 25.f, 2));  // two hops: tops at 1/4 and 3/4
    h.advanceFrames(30);
    EXPECT_NEAR(a->getPositionX(), 130.f, 1e-3);
    EXPECT_NEAR(a->getPositionY(), 110.f, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 20.f, 1e-3);  // between hops: on the line
    h.advanceFrames(15);
    EXPECT_NEAR(b->getPositionY(), 30.f + 25.f, 1e-3);
}

TEST_F(Actions, MoveByKeepsMovesMadeByOthers) {
    auto n = addNode();
    n->runAction(MoveBy::create(1.f, {100, 0}));
    h.advanceFrames(30);
    n->setPositionY(50);  // someone else moves it meanwhile
    h.advanceFrames(30);
    EXPECT_EQ(n->getPosition(), Vec2(100, 50));
}

TEST_F(Actions, AnActionBusyOnOneNodeRunsAsACopyOnASecond) {
    // Scenes keep one chain and run it on several pictures; the second run must not take the
    // first away from its node, and the copy is deep (the chain's inner actions are copies too),
    // started half-way through the first run.
    auto a = addNode(), b = addNode({0, 300});
    int ended = 0;
    auto chain = Sequence::create({MoveBy::create(1.f, {100, 0}), CallFunc::create([&] { ++ended; })});
    a->runAction(chain);
    h.advanceFrames(30);
    b->runAction(chain);
    EXPECT_EQ(chain->getTarget(), a.get()) << "the running action moved to the second node";
    h.advanceFrames(30);
    EXPECT_EQ(a->getPosition(), Vec2(100, 0));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    h.advanceFrames(30);
    EXPECT_EQ(b->getPosition(), Vec2(100, 300)) << "the copy starts from its own beginning";
    EXPECT_EQ(ended, 2);
}

TEST_F(Actions, FadeBackTo255HoldsTheBusyMarkUntilTheEnd) {
    // Scenes mark themselves busy with opacity 254 and a 1 s fade back; the mark must last
    // the whole second.
    auto n = addNode();
    n->setOpacity(254);
    n->runAction(FadeTo::create(1.f, 255));
    h.advanceFrames(59);
    EXPECT_EQ(n->getOpacity(), 254);
    h.advanceFrames(1);
    EXPECT_EQ(n->getOpacity(), 255);
}

TEST_F(Actions, FrameAnimationShowsEachPictureForItsDelay) {
    auto lips = Sprite::create("lip_1.png");
    scene->addChild(lips);
    lips->runAction(Repeat::create(Animate::create({"lip_2.png", "lip_1.png"}, 0.1f).get(), 2));
    std::string seen;
    for (int f = 0; f < 24; ++f) {
        h.advanceFrames(1);
        seen += lips->getPictureName() == "lip_2.png" ? '2' : '1';
    }
    // Picture 2 for 0.1 s, then 1 for 0.1 s, twice; ends closed.
    EXPECT_EQ(seen, "222221111112222221111111");
    EXPECT_EQ(lips->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(lips->getPictureName(), "lip_1.png");
}

TEST_F(Actions, SplinePassesThroughItsPoints) {
    auto spline = CardinalSplineTo::create(1.f, {{0, 0}, {100, 50}, {200, 0}, {300, 80}}, 0.5f);
    EXPECT_EQ(spline->pointAt(0.f), Vec2(0, 0));
    Vec2 p = spline->pointAt(1.f / 3.f);
    EXPECT_NEAR(p.x, 100.f, 1e-3);
    EXPECT_NEAR(p.y, 50.f, 1e-3);
    EXPECT_EQ(spline->pointAt(1.f), Vec2(300, 80));
}

}  // namespace
}  // namespace vel
