/*
 * Runs the car scene in a simulated world, moves its clock forward and compares sprite positions,
 * opacity, scale and skew with the expected timeline. Each test builds its own CarWorld, which
 * zeroes game::carMaintain, so a test that wants decorations sets entries before openShow()
 * creates the scene. Most checks read the state at chosen times, while the two balloon tests step
 * frame by frame, because they compare the shape of the motion.
 */
#include "game/activities/car/car_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "tests/game/activities/car/car_world.h"

namespace {

using cartest::CarWorld;
using game::CarView;

CarView* openShow(CarWorld& w) {
    w.h.run(CarView::createScene().get());
    return w.layer<CarView>();
}

TEST(CarView, WithoutDecorationsTheCarIsBare) {
    CarWorld w;
    CarView* show = openShow(w);
    ASSERT_NE(show, nullptr);
    for (int kind = 1; kind <= 3; ++kind) EXPECT_FALSE(show->car().decoration(kind)->isVisible()) << kind;
    // The balloons are there but unseen until the flash.
    EXPECT_TRUE(show->car().part(3)->isVisible());
    EXPECT_EQ(show->car().part(3)->getOpacity(), 0);
    EXPECT_EQ(show->car().part(4)->getOpacity(), 0);
}

TEST(CarView, ShowsTheLooksChosenLast) {
    CarWorld w;
    // The index is the decoration kind minus one and the value is the picture number: entry 0 = 2
    // shows CD_UseItem_1_2.png on kind 1. Entry 1 stays 0, so kind 2 is hidden.
    game::carMaintain[0] = 2;
    game::carMaintain[2] = 5;
    CarView* show = openShow(w);
    EXPECT_TRUE(show->car().decoration(1)->isVisible());
    EXPECT_EQ(show->car().decoration(1)->getPictureName(), "CD_UseItem_1_2.png");
    EXPECT_FALSE(show->car().decoration(2)->isVisible());
    EXPECT_TRUE(show->car().decoration(3)->isVisible());
    EXPECT_EQ(show->car().decoration(3)->getPictureName(), "CD_UseItem_3_5.png");
}

TEST(CarView, DrivesInFlashesSparklesAndDrivesOff) {
    CarWorld w;
    CarView* show = openShow(w);
    vel::Sprite* body = show->car().body();
    struct Moment {
        double at;
        vel::Vec2 position;
        float scale;
        bool flash;
        int balloons;  // opacity of parts 3 and 4
        int sparkles;  // "ViewDone.mp3" so far
    };
    // Rows must be in ascending time, since the clock only moves forward between them.
    const Moment moments[] = {
        {0.0, {384, -1000}, 1.0f, false, 0, 0},  {5.0, {384, 200}, 1.0f, false, 0, 0},
        {7.25, {384, 200}, 1.0f, true, 0, 0},    {7.75, {384, 200}, 1.0f, true, 255, 0},
        {9.0, {384, 200}, 1.0f, false, 255, 1},  {14.0, {396, 824}, 0.05f, false, 255, 1},
        {14.1, {396, 824}, 0.0f, false, 255, 1}, {20.0, {396, 824}, 0.0f, false, 255, 1},
    };
    for (const Moment& m : moments) {
        // Advances by what is missing to the row's absolute time, so frame rounding does not add
        // up from row to row.
        w.h.advance(m.at - w.h.time());
        EXPECT_NEAR(body->getPositionX(), m.position.x, 0.01f) << "at " << m.at;
        EXPECT_NEAR(body->getPositionY(), m.position.y, 0.01f) << "at " << m.at;
        EXPECT_NEAR(body->getScale(), m.scale, 0.001f) << "at " << m.at;
        vel::Node* flash = show->getChildByTag(CarView::kFlashTag);
        EXPECT_EQ(flash != nullptr, m.flash) << "at " << m.at;
        // The flash node exists only in the rows at 7.25 and 7.75; elsewhere the lookup must give
        // null.
        if (flash) {
            EXPECT_EQ(flash->getLocalZOrder(), 1000);
            EXPECT_GT(flash->getOpacity(), 0);
            EXPECT_NE(dynamic_cast<vel::LayerColor*>(flash), nullptr);
        }
        EXPECT_EQ(show->car().part(3)->getOpacity(), m.balloons) << "at " << m.at;
        EXPECT_EQ(show->car().part(4)->getOpacity(), m.balloons) << "at " << m.at;
        EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), m.sparkles) << "at " << m.at;
        EXPECT_FLOAT_EQ(show->nextButton()->getScale(), 0.0f) << "at " << m.at;
    }
    // Vanished: nothing of it can be hit any more.
    EXPECT_FALSE(body->getBoundingBox().containsPoint(body->getPosition()));
}

TEST(CarView, HomeButtonPulsesAfterFifteenSecondsAndLeadsHome) {
    CarWorld w;
    CarView* show = openShow(w);
    // The samples at 14.9 s and 15.2 s bracket the start of the pulse.
    w.h.advance(14.9);
    EXPECT_FLOAT_EQ(show->homeButton()->getScale(), 1.0f);
    w.h.advance(0.3);
    EXPECT_LT(show->homeButton()->getScale(), 0.99f);
    w.h.tap(show->homeButton()->getPosition());
    w.h.advance(0.5);
    EXPECT_EQ(w.sceneName(), "LoadingScreen");
}

// The balloons sway with four durations drawn once: every round of the sway takes as long
// as the one before.
TEST(CarView, BalloonsSwayWithTheSameDurationsEveryRound) {
    CarWorld w;
    CarView* show = openShow(w);
    vel::Sprite* part4 = show->car().part(4);
    EXPECT_EQ(part4->getAnchorPoint(), vel::Vec2(0.5f, 0.0f));
    std::vector<int> deepest;  // frames where part 4 leans furthest, towards -10 degrees
    // The skew two frames back and one frame back, as a low point is only known one frame later.
    float lowest = 0, highest = 0, before = 0, previous = 0;
    for (int f = 1; f <= 60 * 20; ++f) {
        w.h.advanceFrames(1);
        float skew = part4->getRotationSkewX();
        lowest = std::min(lowest, skew);
        highest = std::max(highest, skew);
        EXPECT_FLOAT_EQ(part4->getRotationSkewY(), 0.0f);
        // Skews of -9.9, -10, -9.9 mark the middle frame, f - 1. The left comparison allows
        // equality and the right one does not, so a flat bottom counts once, at its last frame.
        if (previous < -9.0f && previous <= before && previous < skew) deepest.push_back(f - 1);
        before = previous;
        previous = skew;
    }
    EXPECT_NEAR(lowest, -10.0f, 0.2f);
    EXPECT_NEAR(highest, 0.0f, 0.2f);
    // One round is 3.2 to 4.8 s, so 20 s hold at least four.
    ASSERT_GE(deepest.size(), 4u);
    // The first gap between low points is the reference. A round of 3.2 to 4.8 s is 192 to 288
    // frames, inside the bounds of 180 and 300.
    int round = deepest[1] - deepest[0];
    EXPECT_GE(round, 3 * 60);
    EXPECT_LE(round, 5 * 60);
    // One frame of tolerance, because a round need not last a whole number of frames.
    for (std::size_t i = 2; i < deepest.size(); ++i) EXPECT_NEAR(deepest[i] - deepest[i - 1], round, 1) << i;
}

// Both balloons share the four durations: part 4 leans the other way in step with part 3,
// as far in the first half of a round and twice as far in the second.
TEST(CarView, BalloonsSwayInStep) {
    CarWorld w;
    CarView* show = openShow(w);
    vel::Sprite* part3 = show->car().part(3);
    vel::Sprite* part4 = show->car().part(4);
    int offStep = 0;
    for (int f = 1; f <= 60 * 10; ++f) {
        w.h.advanceFrames(1);
        float a = part3->getRotationSkewX(), b = part4->getRotationSkewX();
        // With part 3 at 4 degrees, part 4 must be at -4 or at -8.
        bool inStep = std::abs(b + a) < 0.01f || std::abs(b + 2 * a) < 0.01f;
        // Counted rather than checked per frame, so a broken sway gives one failure instead of up
        // to 600.
        if (!inStep) ++offStep;
    }
    EXPECT_EQ(offStep, 0);
}

}  // namespace
