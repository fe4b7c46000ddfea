/*
 * Plays the makeup screen with taps and simulated time, then checks the figure, the tool panel,
 * the kept looks and the sounds. Ten tools sit two to a page, and the last five stay locked until
 * a rewarded video has been watched to its end. A tap on an open tool starts a wiggle, and the
 * look advances when the wiggle ends, so the helpers wait after each tap. Chosen looks live in
 * game::makeupMaintain and unlocks in vel::Settings, both outside the view, which is why they
 * outlast a scene.
 */
#include "game/activities/makeup/makeup_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/storage/settings.h"
#include "game/activities/makeup/makeup_tools.h"
#include "game/bridge/host_events.h"
#include "tests/game/app/game_world.h"
#include "tests/game/bride/bride_world.h"

namespace {

using game::Look;
using game::MakeupView;

// Tools are tapped at the middle of their bounding box, which hits them wherever their anchor
// point lies.
vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

class MakeupViewTest : public ::testing::Test {
protected:
    // The looks are global and would leak from one test into the next, so they are cleared on both
    // sides. The checks count on starting from look 0.
    MakeupViewTest() { bridetest::clearLooks(); }
    ~MakeupViewTest() override { bridetest::clearLooks(); }

    // Each call runs a new scene, so a second call gives a different view that has to rebuild its
    // state from the looks and settings kept outside.
    MakeupView* open() {
        w.h.run(MakeupView::createScene().get());
        w.h.advance(2.1);
        return w.layer<MakeupView>();
    }
    void unlockAll() {
        // The keys count from 0: 5 to 9 belong to tools 6 to 10. The tests that need this call it
        // before open().
        for (int i = 5; i <= 9; ++i)
            vel::Settings::getInstance()->setInt("videoMakeup_" + std::to_string(i), 1);
    }
    // Tools are numbered from 1 here, as the figure's layers are, but the panel's items and
    // badges, doneFlags() and makeupMaintain count from 0. Tool 6 is therefore badge 5.
    vel::Sprite* tool(MakeupView* v, int n) { return v->panel().items()[std::size_t(n - 1)].get(); }
    // Taps tool n on show and waits out its wiggle.
    void useTool(MakeupView* v, int n) {
        w.h.tap(centreOf(tool(v, n)));
        // The look lands about 0.4 seconds after the tap, so half a second covers it. A shorter
        // wait would get the next tap on this tool ignored.
        w.h.advance(0.5);
    }
    void tapNextPage(MakeupView* v) {
        w.h.tap(v->panel().nextArrow()->getPosition());
        // A page turn blocks the arrows for one second; waiting slightly longer lets the next turn
        // through.
        w.h.advance(1.05);
    }
    void tapPreviousPage(MakeupView* v) {
        w.h.tap(v->panel().previousArrow()->getPosition());
        w.h.advance(1.05);
    }
    void showToolPage(MakeupView* v, int n) {
        // Two tools share a page, so the division rounds up: tools 1 and 2 give page 1, tool 5
        // gives 3, tool 10 gives 5.
        int page = (n + 1) / 2;
        while (v->panel().page() < page) tapNextPage(v);
        while (v->panel().page() > page) tapPreviousPage(v);
    }

    apptest::GameWorld w;
};

TEST_F(MakeupViewTest, BuildsTheCloseUpUnderTheBottomPanel) {
    MakeupView* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->figure().built("Girl_Body.png")->getPosition(), vel::Vec2(401, 106));
    EXPECT_EQ(v->figure().layer(Look::Makeup, 1)->getPictureName(), "MV_UseItem_1_0.png");
    // The panel draws over the figure; the tools over the panel.
    auto* panel = w.h.find<vel::Sprite>(vel::testing::byPicture("BottomPanel.png"));
    ASSERT_NE(panel, nullptr);
    const auto& children = v->getChildren();
    // Gives a node's place among the view's direct children, or -1 when it is not one of them.
    auto indexOf = [&](const vel::Node* n) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == n) return int(i);
        return -1;
    };
    EXPECT_GT(indexOf(panel), indexOf(v->figure().layer(Look::Makeup, 9)));
    EXPECT_EQ(tool(v, 1)->getLocalZOrder(), 1);
    EXPECT_EQ(tool(v, 1)->getPosition(), vel::Vec2(252, 117));
    EXPECT_EQ(tool(v, 10)->getPosition(), vel::Vec2(562, 157));
    EXPECT_FLOAT_EQ(tool(v, 1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(tool(v, 2)->getScale(), 1.0f);
    // Tools of the other pages exist from the start but are scaled to 0; tool 3 belongs to page 2.
    EXPECT_FLOAT_EQ(tool(v, 3)->getScale(), 0.0f);
    // Tool 5 is the last open one and tool 6 the first locked one, so this pair pins down the
    // border: the locked tool is greyed and shows its badge.
    EXPECT_EQ(tool(v, 5)->getColor(), (vel::Color3B{255, 255, 255}));
    EXPECT_EQ(tool(v, 6)->getColor(), (vel::Color3B{150, 150, 150}));
    EXPECT_TRUE(v->panel().badge(5)->isVisible());
    EXPECT_FALSE(v->panel().badge(4)->isVisible());
}

TEST_F(MakeupViewTest, ToolOneCyclesTheHairThroughTenLooksAndBack) {
    MakeupView* v = open();
    vel::Sprite* hair = v->figure().layer(Look::Makeup, 1);
    for (int tap = 1; tap <= 11; ++tap) {
        useTool(v, 1);
        // Look 0 and the ten looks make a cycle of 11: tap 10 shows look 10, and tap 11 returns to
        // 0.
        int look = tap % 11;
        EXPECT_EQ(hair->getPictureName(), "MV_UseItem_1_" + std::to_string(look) + ".png") << tap;
        EXPECT_EQ(game::makeupMaintain[0], look) << tap;
        EXPECT_TRUE(hair->isVisible());
    }
    // The flag says that the tool was used, not how often: it is still 1 after eleven uses.
    EXPECT_EQ(v->doneFlags()[0], 1);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 11);
}

TEST_F(MakeupViewTest, UseSendsTrailsWigglesAndAdvancesAsTheWiggleEnds) {
    MakeupView* v = open();
    // The later waits are measured from here, so time spent by the taps themselves does not shift
    // the moments being checked.
    double start = w.h.time();
    w.h.tap(centreOf(tool(v, 2)));
    std::vector<vel::ParticleSystem*> trails;
    for (const auto& child : v->getChildren())
        if (auto* p = dynamic_cast<vel::ParticleSystem*>(child.get())) trails.push_back(p);
    ASSERT_EQ(trails.size(), 2u);
    w.h.advance(start + 0.1 - w.h.time());
    EXPECT_NEAR(tool(v, 2)->getRotation(), -5.0f, 0.01f);
    // A second tap while it wiggles is ignored.
    w.h.tap(centreOf(tool(v, 2)));
    // The wiggle reaches -5 degrees at 0.1 seconds and 5 at 0.3. The look is still hidden then and
    // shows by 0.4.
    w.h.advance(start + 0.3 - w.h.time());
    EXPECT_NEAR(tool(v, 2)->getRotation(), 5.0f, 0.01f);
    EXPECT_FALSE(v->figure().layer(Look::Makeup, 2)->isVisible());
    w.h.advance(0.1);
    EXPECT_TRUE(v->figure().layer(Look::Makeup, 2)->isVisible());
    EXPECT_EQ(game::makeupMaintain[1], 1);
    EXPECT_EQ(trails[0]->getPosition(), vel::Vec2(523, 461));
    EXPECT_EQ(trails[1]->getPosition(), vel::Vec2(270, 461));
    w.h.advance(0.5);
    // Still 1 after another half second: the tap made during the wiggle was dropped, not queued.
    EXPECT_EQ(game::makeupMaintain[1], 1);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 1);
    // Either sparkle sound may play, so the two counts are added up.
    EXPECT_EQ(w.effectsPlayed("Sparkle_1.mp3") + w.effectsPlayed("Sparkle_2.mp3"), 2);
}

// Each use shows a look no book has seen (the second round's values): the workers decode it
// while the player picks a tool, never the tap's frame.
TEST_F(MakeupViewTest, ToolUsesFindTheirNextLookDecodedAhead) {
    // The round goes through all the tools, and a locked one would open its video instead of
    // changing the look.
    unlockAll();
    MakeupView* v = open();
    apptest::expectSecondRoundUsesDecodedAhead(
        game::kMakeupTools, "tool", [&](int n) { showToolPage(v, n); }, [&](int n) { useTool(v, n); });
    EXPECT_EQ(game::makeupMaintain[0], 2);
}

// A page turn stops every tool's actions; the use must still land, and the tool come back upright.
TEST_F(MakeupViewTest, PageTurnRightAfterAUseStillAppliesIt) {
    MakeupView* v = open();
    w.h.tap(centreOf(tool(v, 1)));
    w.h.advance(0.05);
    // Makes sure the wiggle is really under way; otherwise the page turn would interrupt nothing.
    ASSERT_LT(tool(v, 1)->getRotation(), -1.0f);
    tapNextPage(v);
    EXPECT_EQ(game::makeupMaintain[0], 1);
    EXPECT_EQ(v->figure().layer(Look::Makeup, 1)->getPictureName(), "MV_UseItem_1_1.png");
    EXPECT_EQ(v->doneFlags()[0], 1);
    tapPreviousPage(v);
    EXPECT_FLOAT_EQ(tool(v, 1)->getRotation(), 0.0f);
    // A tool left marked as busy by the interrupted wiggle would ignore this tap, and the look
    // would stay at 1.
    useTool(v, 1);
    EXPECT_EQ(game::makeupMaintain[0], 2);
}

TEST_F(MakeupViewTest, FinishesTwoSecondsAfterTheTenthDistinctToolOnce) {
    unlockAll();
    MakeupView* v = open();
    for (int n = 1; n <= 9; ++n) {
        showToolPage(v, n);
        useTool(v, n);
        // With tool 4 used twice, the loop makes ten uses of nine different tools. Counting uses
        // instead of tools would finish too early.
        if (n == 4) useTool(v, n);
    }
    w.h.advance(3);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    EXPECT_FLOAT_EQ(v->nextButton()->getScale(), 0.0f);

    showToolPage(v, 10);
    double tapped = w.h.time();
    w.h.tap(centreOf(tool(v, 10)));
    // The wiggle takes about 0.4 seconds and the finish follows 2 seconds later, at about 2.4. The
    // checks at 2.35 and 2.45 close in on that moment from both sides.
    w.h.advance(tapped + 2.35 - w.h.time());
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    w.h.advance(0.1);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    w.h.advance(0.4);
    EXPECT_GT(v->nextButton()->getScale(), 0.5f);
    // Further uses after the finish must not start it again; the sound count stays at 1.
    useTool(v, 10);
    useTool(v, 9);
    w.h.advance(3);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);

    w.h.tap(v->nextButton()->getPosition());
    w.h.advance(0.5);
    EXPECT_EQ(w.sceneName(), "DressupView");
}

TEST_F(MakeupViewTest, ArrowsAreDimAtTheEndsAndPagesBlockForASecond) {
    MakeupView* v = open();
    vel::Sprite* previous = v->panel().previousArrow();
    vel::Sprite* next = v->panel().nextArrow();
    EXPECT_EQ(previous->getOpacity(), 150);
    EXPECT_EQ(next->getOpacity(), 255);
    // On the first page the previous arrow does nothing, not even play a sound, as the count at
    // the end shows.
    tapPreviousPage(v);
    EXPECT_EQ(v->panel().page(), 1);

    w.h.tap(next->getPosition());
    w.h.advance(0.6);
    EXPECT_EQ(v->panel().page(), 2);
    // Still inside the second's block: ignored.
    w.h.tap(next->getPosition());
    w.h.advance(0.2);
    EXPECT_EQ(v->panel().page(), 2);
    // Together with the waits above this makes 1.1 seconds since the turn, just past the block.
    w.h.advance(0.3);
    tapNextPage(v);
    EXPECT_EQ(v->panel().page(), 3);
    EXPECT_EQ(previous->getOpacity(), 255);
    tapNextPage(v);
    tapNextPage(v);
    EXPECT_EQ(v->panel().page(), 5);
    EXPECT_EQ(next->getOpacity(), 150);
    EXPECT_FLOAT_EQ(tool(v, 9)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(tool(v, 1)->getScale(), 0.0f);
    tapNextPage(v);
    EXPECT_EQ(v->panel().page(), 5);
    // Four turns, from page 1 to 5, make four sounds. The taps at either end and the one inside
    // the block are silent.
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 4);
}

TEST_F(MakeupViewTest, EyesFollowAnyTouchAndGoHomeWhenItEnds) {
    MakeupView* v = open();
    vel::Sprite* left = v->figure().layer(Look::Makeup, 4);
    vel::Sprite* right = v->figure().layer(Look::Makeup, 4, true);
    // Starting on the panel's next arrow does not matter.
    w.h.press(v->panel().nextArrow()->getPosition());
    w.h.move({698, 576});
    // An eye moves 3% of the finger's distance from its own home. The left one, at 298, is 400
    // away and shifts by 12; the right one, at 505, is 193 away and shifts by 5.79.
    EXPECT_NEAR(left->getPositionX(), 298 + 400 * 0.03f, 0.01f);
    EXPECT_NEAR(right->getPositionX(), 505 + 193 * 0.03f, 0.01f);
    EXPECT_NEAR(left->getPositionY(), 576, 0.01f);
    w.h.release({698, 576});
    EXPECT_EQ(left->getPosition(), vel::Vec2(298, 576));
    EXPECT_EQ(right->getPosition(), vel::Vec2(505, 576));
    w.h.press({300, 700});
    w.h.move({300, 300});
    EXPECT_NEAR(left->getPositionY(), 576 - 276 * 0.03f, 0.01f);
    // A cancelled touch must bring the eyes home just as a release does, or they would stay
    // turned.
    w.h.cancel({300, 300});
    EXPECT_EQ(left->getPosition(), vel::Vec2(298, 576));
}

TEST_F(MakeupViewTest, MenuThenToolOnlyTheMenuActs) {
    MakeupView* v = open();
    w.h.tap(v->homeButton()->getPosition());
    // Leaving has already begun, so this tap must neither play the tool's sound nor change a look.
    w.h.tap(centreOf(tool(v, 1)));
    w.h.advance(0.5);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 0);
    EXPECT_EQ(game::makeupMaintain[0], 0);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    w.h.advance(1.0);
    EXPECT_EQ(w.sceneName(), "LoadingScreen");
}

struct LockedCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }
    // Whether the device counts as connected when the locked tool is tapped.
    bool online;
    // What the host reports when the video closes: true if it was watched to the end.
    bool completes;
};

class LockedTool : public MakeupViewTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedTool, UnlocksOnlyForAVideoWatchedToTheEndAndStaysUnlockedOnReentry) {
    const LockedCase& c = GetParam();
    w.setOnline(c.online);
    // The host answers from inside the call itself: a request reports the ad status at once, and
    // showing the video reports at once how it ended.
    w.host->setOnCall([&](const game::HostCall& call) {
        if (call.method == "requestNewRewardedVideo") game::callCheckRewardedVideoAdStatus();
        if (call.method == "ShowRewardedVideo") game::callSetRewardedVideoCompleted(c.completes);
    });
    MakeupView* v = open();
    showToolPage(v, 6);
    w.h.tap(centreOf(tool(v, 6)));
    // The video's scene is pushed on top of the makeup scene, which stays beneath it, so v can
    // still be used once the scene on top has gone.
    EXPECT_EQ(w.h.director().getSceneCount(), 2u);
    w.h.advance(4.0);
    ASSERT_EQ(w.sceneName(), "MakeupView");
    EXPECT_EQ(v->panel().badge(5)->isVisible(), !c.completes);
    EXPECT_EQ(tool(v, 6)->getColor(),
              c.completes ? (vel::Color3B{255, 255, 255}) : (vel::Color3B{150, 150, 150}));
    EXPECT_EQ(vel::Settings::getInstance()->getInt("videoMakeup_5", 0), c.completes ? 1 : 0);
    // The tap that led to the video only unlocks the tool; applying a look takes another tap.
    EXPECT_EQ(game::makeupMaintain[5], 0);
    EXPECT_EQ(w.effectsPlayed("TapItem.mp3"), 0);

    w.h.tap(centreOf(tool(v, 6)));
    w.h.advance(0.5);
    EXPECT_EQ(game::makeupMaintain[5], c.completes ? 1 : 0);
    // An unlocked tool is used in place, leaving one scene. One that is still locked opens the
    // video scene again, making two.
    EXPECT_EQ(w.h.director().getSceneCount(), c.completes ? 1u : 2u);
    if (!c.completes) return;

    MakeupView* again = open();
    ASSERT_NE(again, v);
    EXPECT_FALSE(again->panel().badge(5)->isVisible());
    EXPECT_EQ(tool(again, 6)->getColor(), (vel::Color3B{255, 255, 255}));
    // Each video unlocks a single tool: tool 7, behind badge 6, is still locked.
    EXPECT_TRUE(again->panel().badge(6)->isVisible());
    // The look chosen before comes back with the figure.
    EXPECT_TRUE(again->figure().layer(Look::Makeup, 6)->isVisible());
    EXPECT_EQ(again->figure().layer(Look::Makeup, 6)->getPictureName(), "MV_UseItem_6_1.png");
}

// The case names become part of the test names, where gtest does not accept spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Videos, LockedTool,
                         ::testing::Values(LockedCase{"Offline", false, false},
                                           LockedCase{"ClosedEarly", true, false},
                                           LockedCase{"Completed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
