// Ease curves: their end points, known values, and an ease over a sequence.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/actions.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

// Checks the ease functions as plain curves first, then as wrappers around actions on a node. The
// curve tests compare end points, hand-worked values, symmetry and range at fixed sample times.
// The action tests build a scene, step an eased move or sequence to one frame before its end, and
// then check that the last frame lands exactly on the target.
struct Curve {
    const char* name;
    std::function<float(float)> f;
    float quarter;  // value at t = 0.25, worked out by hand from the curve's formula
};

TEST(Eases, EndPointsAndShape) {
    const Curve curves[] = {
        {"elasticIn", [](float t) { return easeElasticIn(t, 0.3f); }, -0.0055243f},
        {"elasticOut", [](float t) { return easeElasticOut(t, 0.8f); }, 1.0676495f},
        {"elasticInOut", [](float t) { return easeElasticInOut(t, 0.3f); }, -0.0078125f},
        {"bounceIn", easeBounceIn, 0.0273438f},
        {"bounceOut", easeBounceOut, 0.4726563f},
    };
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, as a curve that stopped just short of 1 could leave an
        // eased node just short of its target.
        EXPECT_EQ(c.f(0.f), 0.f);
        EXPECT_EQ(c.f(1.f), 1.f);
        EXPECT_NEAR(c.f(0.25f), c.quarter, 1e-5);
    }
    // Bounce out touches the ground at the ends of its arcs.
    EXPECT_NEAR(easeBounceOut(1.f / 2.75f), 1.f, 1e-5);
    // Neighbouring arcs meet at these times, so the value is 1 whichever arc a rounded time falls
    // into. At 2.5 / 2.75 the last arc gives 7.5625 (0.125 / 2.75)^2 + 0.984375 = 0.015625 +
    // 0.984375.
    EXPECT_NEAR(easeBounceOut(2.f / 2.75f), 1.f, 1e-5);
    EXPECT_NEAR(easeBounceOut(2.5f / 2.75f), 1.f, 1e-5);
    // Inside the last, smallest arc: 7.5625 (0.95 - 2.625 / 2.75)^2 + 0.984375.
    EXPECT_NEAR(easeBounceOut(0.95f), 0.9845313f, 1e-5);
    EXPECT_NEAR(easeElasticInOut(0.5f, 0.3f), 0.5f, 1e-5);
}

// Points in both halves of each curve, so a fault in either half's branch shows.
constexpr float kSamples[] = {0.05f, 0.1f,  0.2f, 0.3f, 0.36f, 0.45f, 0.5f,
                              0.55f, 0.64f, 0.7f, 0.8f, 0.9f,  0.95f};

TEST(Eases, InOutCurvesAreSymmetricAboutTheirMiddle) {
    for (float period : {0.3f, 0.45f}) {
        for (float t : kSamples) {
            SCOPED_TRACE(::testing::Message() << "period " << period << ", t " << t);
            // This needs no reference values: the sample at 0.05, for example, is held against the
            // one at 0.95, so each half checks the other.
            EXPECT_NEAR(easeElasticInOut(1.f - t, period), 1.f - easeElasticInOut(t, period), 1e-4f);
        }
    }
}

TEST(Eases, BounceCurvesStayWithinTheirRange) {
    for (float t : kSamples) {
        SCOPED_TRACE(::testing::Message() << "t " << t);
        EXPECT_GE(easeBounceOut(t), 0.f);
        // The arcs touch 1 where they meet, so the upper bound leaves room for rounding; bounce in
        // gets the same room at 0.
        EXPECT_LE(easeBounceOut(t), 1.f + 1e-6f);
        EXPECT_GE(easeBounceIn(t), -1e-6f);
        EXPECT_LE(easeBounceIn(t), 1.f);
    }
}

TEST(Eases, EasedMoveEndsExactlyAndOvershootsOnTheWay) {
    testing::Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    auto n = Node::create();
    scene->addChild(n);
    n->setPosition(-636, 568);
    n->runAction(EaseElasticOut::create(MoveBy::create(1.f, {1000, 0}).get(), 0.8f));
    float furthest = 0.f;
    for (int f = 0; f < 59; ++f) {
        h.advanceFrames(1);
        furthest = std::max(furthest, n->getPositionX());
    }
    // The move ends at -636 + 1000 = 364, so anything beyond that within the first 59 frames is
    // overshoot.
    EXPECT_GT(furthest, 364.f);
    h.advanceFrames(1);
    EXPECT_EQ(n->getPosition(), Vec2(364, 568));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(Eases, EaseOverASequenceGoesBackAndForthThroughItsSteps) {
    // The panel arrow press: elastic in-out over scale to 0.9 then back to 1.
    testing::Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    auto arrow = Node::create();
    scene->addChild(arrow);
    arrow->runAction(EaseElasticInOut::create(
        Sequence::create({ScaleTo::create(0.25f, 0.9f), ScaleTo::create(0.25f, 1.0f)}).get(), 0.3f));
    float smallest = 1.f;
    for (int f = 0; f < 29; ++f) {
        h.advanceFrames(1);
        smallest = std::min(smallest, arrow->getScale());
    }
    // On frame 15 the curve is at 0.5, the join of the two steps, where the scale is about 0.9.
    // The curve also swings slightly below 0 and above 1, so the sequence is handed times outside
    // its own range.
    EXPECT_LT(smallest, 0.95f);
    h.advanceFrames(1);
    EXPECT_EQ(arrow->getScale(), 1.0f);
    EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
}

TEST(Eases, BounceInMoveEndsOnItsFrame) {
    testing::Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    auto pages = Node::create();
    scene->addChild(pages);
    pages->runAction(EaseBounceIn::create(MoveTo::create(0.3f, {-768, 0}).get()));
    // 0.3 s is 18 frames, so the move must still be running after 17.
    h.advanceFrames(17);
    EXPECT_EQ(pages->getNumberOfRunningActions(), 1u);
    h.advanceFrames(1);
    EXPECT_EQ(pages->getPosition(), Vec2(-768, 0));
    EXPECT_EQ(pages->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace vel
