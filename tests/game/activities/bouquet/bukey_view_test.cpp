/*
 * Plays the bouquet-catching scene in simulated time and checks its countdown, panel drag, catch
 * distances, five turns and two ways out. A test builds a BouquetWorld, opens the scene, advances
 * time until the state it needs, then moves a finger or the bouquet and reads the nodes back. The
 * catch and drag tests wait for untilCatchable first, because the panel ignores fingers before the
 * first turn. The chosen bouquet travels through the global game::dressupMaintain, which has to be
 * set between building the world and opening the scene.
 */
#include "game/activities/bouquet/bukey_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/bride/bride.h"
#include "game/kit/transition_cover.h"
#include "tests/game/app/game_world.h"

namespace {

using game::BukeyView;

// The two look arrays are globals that outlive a scene, so they are zeroed both before and after a
// test. Otherwise a bouquet number stored by one test would choose the pictures in the next.
struct BouquetWorld : apptest::GameWorld {
    explicit BouquetWorld(vel::Size window = {768, 1024}) : GameWorld(window) { clearLooks(); }
    ~BouquetWorld() { clearLooks(); }
    static void clearLooks() {
        std::fill(std::begin(game::makeupMaintain), std::end(game::makeupMaintain), 0);
        std::fill(std::begin(game::dressupMaintain), std::end(game::dressupMaintain), 0);
    }

    BukeyView* open() {
        h.run(BukeyView::createScene().get());
        h.advanceFrames(1);
        return layer<BukeyView>();
    }
    // The first turn's bouquet in the air, the black of the turn gone.
    bool untilCatchable(BukeyView* v) {
        // The three conditions must hold in the same frame. An x above 1000 means the front view
        // has moved off to the side; the 20 is the time limit, after which callers fail their
        // assertion.
        return h.advanceUntil(
            [v] { return v->isCatchable() && !game::hasCover(v) && v->frontView()->getPositionX() > 1000; },
            20);
    }
    // Holds the bouquet still, out of the way of the tests' fingers.
    void holdBouquet(BukeyView* v, vel::Vec2 at) {
        // The running actions go first, since a throw still in progress would move the bouquet
        // away again on the next frame.
        v->thrownBouquet()->stopAllActions();
        v->thrownBouquet()->setPosition(at);
    }
    bool caught(BukeyView* v) const { return v->caughtBouquet()->getOpacity() == 255; }
};

// The panel's resting centre in the 768 x 1024 window. kAway lies 850 above it, far outside the
// catching distance of about 100.
constexpr vel::Vec2 kPanelAt{384, 100};
constexpr vel::Vec2 kAway{384, 950};

struct NumberCase {
    // The value put in dressupMaintain[2]. Zero means nothing was chosen and shows bouquet 1, so
    // stored and shown differ in that row.
    int stored;
    int shown;
    const char* bouquet;  // thrown and caught
    const char* inHand;
    friend void PrintTo(const NumberCase& c, std::ostream* os) {
        *os << "stored " << c.stored << ", bouquet " << c.shown << " shown";
    }
};

class BouquetNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(BouquetNumber, ComesFromTheDressUpAndLeavesTheFirstOneStored) {
    BouquetWorld w;
    // This comes after the world's constructor, which zeroes the array, and before open(), whose
    // scene picks its pictures from it.
    game::dressupMaintain[2] = GetParam().stored;
    BukeyView* v = w.open();
    ASSERT_NE(v, nullptr);
    const std::string n = std::to_string(GetParam().shown);
    EXPECT_EQ(v->bouquetNumber(), GetParam().shown);
    EXPECT_EQ(v->thrownBouquet()->getPictureName(), "BVB_Bukey_" + n + ".png");
    EXPECT_EQ(v->caughtBouquet()->getPictureName(), "BVB_Bukey_" + n + ".png");
    EXPECT_EQ(v->handBouquet()->getPictureName(), "DV_UseItem_3_" + n + ".png");
    EXPECT_EQ(v->thrownBouquet()->getPictureName(), GetParam().bouquet);
    EXPECT_EQ(v->caughtBouquet()->getPictureName(), GetParam().bouquet);
    EXPECT_EQ(v->handBouquet()->getPictureName(), GetParam().inHand);
    // Thrown away here: every later scene shows bouquet 1.
    EXPECT_EQ(game::dressupMaintain[2], 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BouquetNumber,
                         ::testing::Values(NumberCase{0, 1, "BVB_Bukey_1.png", "DV_UseItem_3_1.png"},
                                           NumberCase{7, 7, "BVB_Bukey_7.png", "DV_UseItem_3_7.png"},
                                           NumberCase{1, 1, "BVB_Bukey_1.png", "DV_UseItem_3_1.png"}));

TEST(BukeyView, CountsDownThenThrowsWithTheCountdownDeafToThePanel) {
    BouquetWorld w;
    BukeyView* v = w.open();
    EXPECT_EQ(v->frontView()->getLocalZOrder(), 150);
    EXPECT_EQ(v->nameLabel()->getString(), "Isabela");
    EXPECT_FLOAT_EQ(v->nextButton()->getScale(), 0);
    // With the 4.0 s further down this makes 8.4 s, just past the moment the arm lets go.
    w.h.advance(4.4);
    auto shown = [&](const char* word) {
        // Finds the label by its text and asks for full opacity, so a word that is missing, or
        // present but still faded, counts as not shown.
        vel::Node* label = w.h.find(vel::testing::where([&](const vel::Node& n) {
            auto* l = dynamic_cast<const vel::Label*>(&n);
            return l && l->getString() == word;
        }));
        return label && label->getOpacity() == 255;
    };
    EXPECT_TRUE(shown("3"));
    EXPECT_FALSE(shown("Ready!"));

    // The panel takes no drag before the first turn.
    w.h.press(kPanelAt);
    w.h.move({200, 100});
    EXPECT_FLOAT_EQ(v->namePanel()->getPositionX(), 384);
    // The finger is still down here, yet the tag must be 0, the same value it has to return to
    // once a real drag is released.
    EXPECT_EQ(v->namePanel()->getTag(), 0);
    w.h.release({200, 100});

    w.h.advance(4.0);  // the arm is up at 8.3 s and lets go
    EXPECT_LT(v->raisedArm()->getRotation(), -80);
    EXPECT_FALSE(v->handBouquet()->isVisible());
    // The picture alone would also match the bouquet in the hand, which is hidden by now. The
    // drawing order of 200 picks out the one in flight.
    vel::Node* flying = w.h.find(vel::testing::where([](const vel::Node& n) {
        auto* sprite = dynamic_cast<const vel::Sprite*>(&n);
        return sprite && sprite->getPictureName() == "DV_UseItem_3_1.png" && n.getLocalZOrder() == 200;
    }));
    ASSERT_NE(flying, nullptr);
    EXPECT_GT(flying->getPositionY(), 700);
    EXPECT_EQ(v->girlCount(), 0);
}

struct ClampCase {
    vel::Size window;
    float to;
    float at;
    friend void PrintTo(const ClampCase& c, std::ostream* os) {
        *os << c.window.width << "x" << c.window.height << ": dragged to x " << c.to << ", stays at " << c.at;
    }
};

class PanelClamp : public ::testing::TestWithParam<ClampCase> {};

// The panel follows the finger in x only, clamped to the range from 100 to the window width less
// 100. In a 768 window a drag to 700 stops at 668, and in a 1024 window a drag to 1000 stops at
// 924. The finger's height of 300 leaves the panel at y 100.
TEST_P(PanelClamp, PanelStaysAHundredFromEitherEdge) {
    BouquetWorld w(GetParam().window);
    BukeyView* v = w.open();
    ASSERT_TRUE(w.untilCatchable(v));
    vel::Vec2 panel = v->namePanel()->getPosition();
    // At y 700 the bouquet is at least 400 from the finger once it moves to y 300, so no catch can
    // interrupt the drag.
    w.holdBouquet(v, {panel.x, 700});
    w.h.press(panel);
    w.h.move({GetParam().to, 300});
    EXPECT_FLOAT_EQ(v->namePanel()->getPositionX(), GetParam().at);
    EXPECT_FLOAT_EQ(v->namePanel()->getPositionY(), 100);
    w.h.release({GetParam().to, 300});
    EXPECT_EQ(v->namePanel()->getTag(), 0);
    EXPECT_FLOAT_EQ(v->namePanel()->getPositionX(), GetParam().at);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelClamp,
                         ::testing::Values(ClampCase{{768, 1024}, 20, 100}, ClampCase{{768, 1024}, 700, 668},
                                           ClampCase{{768, 1024}, 500, 500},
                                           ClampCase{{1024, 768}, 1000, 924}));

struct CatchCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }
    float fingerAbovePanel;
    vel::Vec2 bouquetFromFinger;
    bool caught;
};

class CatchGeometry : public ::testing::TestWithParam<CatchCase> {};

// Two distances decide a catch, and the rows bracket both limits. Finger to bouquet is measured in
// a straight line with a reach of about 100: an offset of 70, 70 is 99.0 long and catches, 71, 71
// is 100.4 long and misses. Finger to panel may be 169 but not 171, even with the bouquet only 50
// from the finger.
TEST_P(CatchGeometry, FingerNearTheBouquetAndThePanelAtOnce) {
    const CatchCase& c = GetParam();
    BouquetWorld w;
    BukeyView* v = w.open();
    ASSERT_TRUE(w.untilCatchable(v));
    w.holdBouquet(v, kAway);
    w.h.press(kPanelAt);
    vel::Vec2 finger = kPanelAt + vel::Vec2(0, c.fingerAbovePanel);
    w.h.move(finger);
    ASSERT_FALSE(w.caught(v));
    // The finger does not move after the bouquet is placed, so the catch has to be noticed by the
    // next frame's update and not by a touch event.
    v->thrownBouquet()->setPosition(finger + c.bouquetFromFinger);
    w.h.advanceFrames(1);
    EXPECT_EQ(w.caught(v), c.caught);
    EXPECT_EQ(v->thrownBouquet()->isVisible(), !c.caught);
}

INSTANTIATE_TEST_SUITE_P(Table, CatchGeometry,
                         ::testing::Values(CatchCase{"OnThePanel", 0, {0, 99}, true},
                                           CatchCase{"JustOutOfReach", 0, {0, 101}, false},
                                           CatchCase{"Diagonal", 0, {70, 70}, true},
                                           CatchCase{"DiagonalOut", 0, {71, 71}, false},
                                           // Caught 268 above the panel's centre: before it has come down.
                                           CatchCase{"HighAbovePanel", 169, {0, 99}, true},
                                           CatchCase{"FingerTooFarFromPanel", 171, {0, 50}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BukeyView, FiveMissesNameEachGirlThenOfferAReplay) {
    BouquetWorld w;
    BukeyView* v = w.open();
    std::vector<std::pair<std::string, std::string>> turns;
    int seen = 0;
    // The condition doubles as a recorder: it runs as time advances and notes the name and hand
    // picture whenever girlCount changes. Reading them only at the end would show just the last
    // girl. Tag 10 on the next button marks the replay offer and ends the wait.
    ASSERT_TRUE(w.h.advanceUntil(
        [&] {
            if (v->girlCount() != seen) {
                seen = v->girlCount();
                turns.emplace_back(v->nameLabel()->getString(), v->hand(true)->getPictureName());
                EXPECT_EQ(v->hand(false)->getPictureName(), v->hand(true)->getPictureName());
                EXPECT_TRUE(v->hand(false)->isFlippedX());
            }
            return v->nextButton()->getTag() == 10;
        },
        60));
    EXPECT_EQ(turns, (std::vector<std::pair<std::string, std::string>>{{"Isabela", "BVB_Hand_1.png"},
                                                                       {"Ava", "BVB_Hand_2.png"},
                                                                       {"Maza", "BVB_Hand_3.png"},
                                                                       {"Kely", "BVB_Hand_4.png"},
                                                                       {"Mantha", "BVB_Hand_5.png"}}));
    EXPECT_EQ(v->nextButton()->getPictureName(), "setting_Replay.png");
    w.h.advance(0.4);
    EXPECT_GT(v->nextButton()->getScale(), 0.5f);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);

    w.h.tap(v->nextButton()->getPosition());
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "BukeyView");
    EXPECT_NE(w.layer<BukeyView>(), v);
}

TEST(BukeyView, ACatchStopsTheGameAndLeadsToThePhotoshoot) {
    BouquetWorld w;
    BukeyView* v = w.open();
    ASSERT_TRUE(w.untilCatchable(v));
    // A real drag: under the bouquet as it comes down, held until it lands in the hands.
    ASSERT_TRUE(w.h.advanceUntil(
        [&] { return v->thrownBouquet()->getLocalZOrder() == 3 && v->thrownBouquet()->getPositionY() < 700; },
        6));
    w.h.press(kPanelAt);
    vel::Vec2 under = v->landing() + vel::Vec2(0, 130);
    // Ten equal steps carry the finger from the panel to a point 130 above the landing place,
    // dragging the panel along as a real hand would instead of jumping there.
    for (int i = 1; i <= 10; ++i) w.h.move(kPanelAt + (under - kPanelAt) * (float(i) / 10));
    ASSERT_TRUE(w.h.advanceUntil([&] { return w.caught(v); }, 2));
    w.h.release(under);

    EXPECT_FALSE(v->thrownBouquet()->isVisible());
    EXPECT_FALSE(v->isCatchable());
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    // The position is compared again 12 s later, to show that the catch stopped the bouquet's
    // movement as well as the turns. girlCount staying at 1 shows that no second girl came on.
    vel::Vec2 stoppedAt = v->thrownBouquet()->getPosition();
    w.h.advance(12);
    EXPECT_EQ(v->girlCount(), 1);
    EXPECT_EQ(v->thrownBouquet()->getPosition(), stoppedAt);
    EXPECT_FALSE(game::hasCover(v));
    EXPECT_FLOAT_EQ(v->namePanel()->getPositionX(), 384);
    // Any tag but 10 means the button leads on to the next scene; 10 would make it the replay
    // button.
    EXPECT_NE(v->nextButton()->getTag(), 10);
    EXPECT_GT(v->nextButton()->getNumberOfRunningActions(), 0u);

    w.h.tap(v->nextButton()->getPosition());
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "Photoshoot");
}

TEST(BukeyView, TheTurnsBlackIgnoresTaps) {
    BouquetWorld w;
    BukeyView* v = w.open();
    ASSERT_TRUE(w.h.advanceUntil([&] { return game::hasCover(v); }, 12));
    w.h.tap(v->homeButton()->getPosition());
    // The same 1.5 s is enough for a change of scene in the other tests, so a tap that got through
    // the cover would show up here.
    w.h.advance(1.5);
    EXPECT_EQ(w.sceneName(), "BukeyView");
    EXPECT_FALSE(v->isLeaving());
}

}  // namespace
