/*
 * Plays the dress-up scene through simulated touches and checks the figure's layers, the stored
 * looks, the side panel and the ways out. The fixture clears the looks and installs the story
 * routes, then open() starts the scene, showThumb() turns to the right page and useThumb() taps.
 * Helpers count thumbnails from 1, while the panel's items, locks, done flags and video settings
 * count from 0. Thumbnails 4 to 6 start locked, so tests that use them call unlockAll() before
 * open(). The helpers wait after each tap, because the panel ignores thumbnails while it slides.
 */
#include "game/activities/dress_up/dressup_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "game/activities/makeup/makeup_view.h"
#include "game/app/story.h"
#include "game/bridge/host_events.h"
#include "tests/game/app/game_world.h"
#include "tests/game/bride/bride_world.h"

namespace {

using game::DressupView;
using game::Look;
using State = DressupView::PanelState;

// The bounding box is in the parent's space, so the parent does the conversion to world space.
// That keeps the result right while the panel container is moved. The node must have a parent.
vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return n->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
}

class DressupViewTest : public ::testing::Test {
protected:
    DressupViewTest() {
        // The chosen looks are globals that outlive a test, so they are cleared at both ends.
        bridetest::clearLooks();
        game::installStoryRoutes();
    }
    ~DressupViewTest() override { bridetest::clearLooks(); }

    // May be called again within a test. Take every node from the view it returns, since pointers
    // from an earlier call belong to the scene being replaced.
    DressupView* open() {
        w.h.run(DressupView::createScene().get());
        w.h.advance(2.1);
        return w.layer<DressupView>();
    }
    void unlockAll() {
        // The setting names use the index from 0, so 3 to 5 are thumbnails 4 to 6.
        for (int i = 3; i <= 5; ++i)
            vel::Settings::getInstance()->setInt("videoDressup_" + std::to_string(i), 1);
    }
    // n must be 1 to 6; 0 would turn into a huge index.
    vel::Sprite* thumb(DressupView* v, int n) { return v->panel().items()[std::size_t(n - 1)].get(); }
    // Does not turn the page: the thumbnail must already be showing, as those of the other page
    // have scale 0.
    void useThumb(DressupView* v, int n) {
        w.h.tap(centreOf(thumb(v, n)));
        w.h.advance(0.5);
    }
    // Pages count from 1 and there are two, so a single arrow tap is enough. The wait lets the
    // page change end before the next tap.
    void showPage(DressupView* v, int page) {
        if (v->panel().page() == page) return;
        vel::Sprite* arrow = page == 2 ? v->panel().nextArrow() : v->panel().previousArrow();
        w.h.tap(centreOf(arrow));
        w.h.advance(1.05);
    }
    void showThumb(DressupView* v, int n) { showPage(v, n <= 3 ? 1 : 2); }
    // The empty right side of the screen.
    static constexpr vel::Vec2 kBeside{600, 400};

    apptest::GameWorld w;
};

TEST_F(DressupViewTest, BuildsTheFullBodyAndTheSidePanel) {
    DressupView* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->figure().built("DV_Body_1.png")->getPosition(), vel::Vec2(368, 463));
    EXPECT_EQ(v->figure().layer(Look::Dressup, 1)->getPictureName(), "DV_UseItem_1_1.png");
    EXPECT_EQ(v->panelContainer()->getPosition(), vel::Vec2(0, 0));
    EXPECT_EQ(v->sidePanel()->getPosition(), vel::Vec2(0, 462));
    EXPECT_EQ(v->sidePanel()->getAnchorPoint(), vel::Vec2(0, 0.5f));
    EXPECT_EQ(v->panel().previousArrow()->getPosition(), vel::Vec2(82.5f, 812));
    EXPECT_TRUE(v->panel().previousArrow()->isFlippedY());
    EXPECT_EQ(v->panel().nextArrow()->getPosition(), vel::Vec2(82.5f, 112));
    // Both pages use the same three heights: thumbnails 1 and 4 both sit at y 672, and only their
    // scale tells which one shows.
    const float ys[] = {672, 462, 252, 672, 462, 252};
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(thumb(v, n)->getPosition(), vel::Vec2(82.5f, ys[n - 1])) << n;
        EXPECT_EQ(thumb(v, n)->getParent(), v->panelContainer()) << n;
        EXPECT_FLOAT_EQ(thumb(v, n)->getScale(), n <= 3 ? 1.0f : 0.0f) << n;
        EXPECT_EQ(v->panel().isLocked(n - 1), n >= 4) << n;
    }
    EXPECT_FLOAT_EQ(v->reopenArrow()->getScale(), 0.0f);
    // Wiggling about -90 degrees.
    EXPECT_NEAR(v->reopenArrow()->getRotation(), -90.0f, 5.01f);
    EXPECT_EQ(v->reopenArrow()->getNumberOfRunningActions(), 1u);
}

// One row: starting from cleared looks, tap a thumbnail so many times, then read the layer for
// look and k. The value is expected both as the sprite's tag and in the stored entry. A null
// picture means that its name is not checked.
struct ThumbCase {
    int thumb;
    int taps;
    Look look;
    int k;
    const char* picture;
    const char* secondPicture;
    bool shown;
    int value;
};

TEST_F(DressupViewTest, ThumbnailsAdvanceTheirCategories) {
    // Dressup category 1 always shows something and its picture number is the value plus one: nine
    // taps give value 9 and picture 10, the tenth returns to 0 and picture 1. In category 2 the
    // picture number is the value itself and 0 means hidden, so the eleventh tap ends with nothing
    // shown.
    const ThumbCase cases[] = {
        {1, 9, Look::Dressup, 1, "DV_UseItem_1_10.png", nullptr, true, 9},
        {1, 10, Look::Dressup, 1, "DV_UseItem_1_1.png", nullptr, true, 0},
        {2, 1, Look::Dressup, 2, "DV_UseItem_2_1.png", "DV_UseItemUp_2_1.png", true, 1},
        {2, 11, Look::Dressup, 2, nullptr, nullptr, false, 0},
        {3, 2, Look::Dressup, 3, "DV_UseItem_3_2.png", nullptr, true, 2},
        {4, 1, Look::Dressup, 4, "DV_UseItem_4_1.png", nullptr, true, 1},
        {5, 3, Look::Makeup, 1, "MV_UseItem_1_3.png", nullptr, true, 3},
        {6, 1, Look::Makeup, 10, "MV_UseItem_10_1.png", nullptr, true, 1},
    };
    unlockAll();
    for (const ThumbCase& c : cases) {
        // Must come before open(), so that the row's taps count from 0 and not from the previous
        // row's value.
        bridetest::clearLooks();
        DressupView* v = open();
        showThumb(v, c.thumb);
        for (int i = 0; i < c.taps; ++i) useThumb(v, c.thumb);
        std::string what = "thumbnail " + std::to_string(c.thumb) + " x" + std::to_string(c.taps);
        vel::Sprite* first = v->figure().layer(c.look, c.k);
        EXPECT_EQ(first->getTag(), c.value) << what;
        EXPECT_EQ(*game::maintainEntry(c.look, c.k), c.value) << what;
        EXPECT_EQ(first->isVisible(), c.shown) << what;
        if (c.picture) {
            EXPECT_EQ(first->getPictureName(), c.picture) << what;
        }
        // Not every category has a second layer, so null skips these checks. Second makeup layers
        // are left out.
        if (vel::Sprite* second = v->figure().layer(c.look, c.k, true); second && c.look == Look::Dressup) {
            EXPECT_EQ(second->isVisible(), c.shown) << what;
            if (c.secondPicture) {
                EXPECT_EQ(second->getPictureName(), c.secondPicture) << what;
            }
        }
        // The flag records that the thumbnail was used, not what it shows: it is 1 even after
        // eleven taps on thumbnail 2 have brought the value back to 0.
        EXPECT_EQ(v->doneFlags()[std::size_t(c.thumb - 1)], 1) << what;
    }
}

// Each use shows a look no book has seen (the second round's values): the workers decode it
// while the player picks a thumbnail, never the tap's frame.
TEST_F(DressupViewTest, ThumbnailUsesFindTheirNextLookDecodedAhead) {
    unlockAll();
    DressupView* v = open();
    apptest::expectSecondRoundUsesDecodedAhead(
        6, "thumbnail", [&](int n) { showThumb(v, n); }, [&](int n) { useThumb(v, n); });
    // Thumbnail 2 was used once in each round, which leaves its entry at 2.
    EXPECT_EQ(game::dressupMaintain[1], 2);
}

TEST_F(DressupViewTest, HairChosenHereShowsInTheMakeupScene) {
    unlockAll();
    DressupView* v = open();
    showThumb(v, 5);
    useThumb(v, 5);
    useThumb(v, 5);
    // The two scenes share only this stored value: the makeup scene is created afterwards and must
    // build its hair layer from it.
    EXPECT_EQ(game::makeupMaintain[0], 2);
    w.h.run(game::MakeupView::createScene().get());
    w.h.advance(0.1);
    auto* makeup = w.layer<game::MakeupView>();
    ASSERT_NE(makeup, nullptr);
    EXPECT_EQ(makeup->figure().layer(Look::Makeup, 1)->getPictureName(), "MV_UseItem_1_2.png");
}

TEST_F(DressupViewTest, PanelSlidesAwayAndBackOnlyOnTheGrownArrow) {
    DressupView* v = open();
    vel::Sprite* arrow = v->reopenArrow();
    vel::Vec2 arrowAt = arrow->getPosition();

    // A touch on neither the panel nor a button starts the slide, and without the button sound.
    w.h.tap(kBeside);
    EXPECT_EQ(v->panelState(), State::SlidingOff);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    w.h.advance(0.5);
    // Growing: ignored.
    w.h.tap(arrowAt);
    // 1.1 s after the tap the slide is over and the arrow has its full size; only now does it take
    // a tap.
    w.h.advance(0.6);
    EXPECT_EQ(v->panelState(), State::Hidden);
    EXPECT_EQ(v->panelContainer()->getPosition(), vel::Vec2(-768, 0));
    EXPECT_FLOAT_EQ(arrow->getScale(), 1.0f);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    // Hidden: a tap beside does nothing more.
    w.h.tap(kBeside);
    w.h.advance(0.1);
    EXPECT_EQ(v->panelState(), State::Hidden);

    w.h.tap(arrowAt);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    EXPECT_EQ(v->panelState(), State::SlidingBack);
    // Sliding back: thumbnails take no taps yet.
    w.h.advance(0.5);
    // The position is worked out while the container is moving, so the tap does land on the
    // thumbnail. The value still being 0 below shows that it was ignored, not that it missed.
    w.h.tap(centreOf(thumb(v, 1)));
    w.h.advance(0.6);
    EXPECT_EQ(game::dressupMaintain[0], 0);
    EXPECT_EQ(v->panelState(), State::Shown);
    EXPECT_EQ(v->panelContainer()->getPosition(), vel::Vec2(0, 0));
    EXPECT_FLOAT_EQ(arrow->getScale(), 0.0f);

    // After the round trip the thumbnails work again, even were the slide to end a hair off.
    v->panelContainer()->setPosition(0.0001f, 0);
    useThumb(v, 1);
    EXPECT_EQ(game::dressupMaintain[0], 1);
    // And the panel slides away again.
    w.h.tap(kBeside);
    w.h.advance(1.1);
    EXPECT_EQ(v->panelState(), State::Hidden);
}

TEST_F(DressupViewTest, LeavingTapsDoNotSlideThePanel) {
    for (bool byNext : {false, true}) {
        DressupView* v = open();
        vel::Sprite* button = byNext ? v->nextButton() : v->homeButton();
        // The button otherwise grows only once all thumbnails are used, so it is given its size by
        // hand to make it tappable.
        if (byNext) button->setScale(1);
        w.h.tap(button->getPosition());
        // These buttons lie outside the panel, so the same touch could also count as a tap beside
        // it and start the slide.
        EXPECT_EQ(v->panelState(), State::Shown) << byNext;
        w.h.advance(0.3);
        EXPECT_EQ(v->panelContainer()->getPosition(), vel::Vec2(0, 0)) << byNext;
        EXPECT_FLOAT_EQ(v->reopenArrow()->getScale(), 0.0f) << byNext;
        w.h.advance(1.5);
        EXPECT_EQ(w.sceneName(), byNext ? "WeddingView" : "LoadingScreen") << byNext;
    }
}

TEST_F(DressupViewTest, PageArrowsAreDimAtTheirEnds) {
    DressupView* v = open();
    vel::Sprite* previous = v->panel().previousArrow();
    vel::Sprite* next = v->panel().nextArrow();
    EXPECT_EQ(previous->getOpacity(), 150);
    w.h.tap(centreOf(previous));
    w.h.advance(1.05);
    EXPECT_EQ(v->panel().page(), 1);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    w.h.tap(centreOf(next));
    w.h.advance(1.05);
    EXPECT_EQ(v->panel().page(), 2);
    EXPECT_EQ(next->getOpacity(), 150);
    EXPECT_EQ(previous->getOpacity(), 255);
    EXPECT_FLOAT_EQ(thumb(v, 4)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(thumb(v, 1)->getScale(), 0.0f);
    w.h.tap(centreOf(next));
    w.h.advance(1.05);
    EXPECT_EQ(v->panel().page(), 2);
    // The count covers the whole test: only the tap on the bright arrow made a sound, the two on
    // dim arrows did not.
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    // A tap on a dim arrow is still on the panel: it does not slide it away.
    EXPECT_EQ(v->panelState(), State::Shown);
}

TEST_F(DressupViewTest, FinishesTwoSecondsAfterTheSixthThumbnailOnce) {
    unlockAll();
    DressupView* v = open();
    for (int n = 1; n <= 5; ++n) {
        showThumb(v, n);
        useThumb(v, n);
    }
    // Longer than the finishing delay, which shows that five used thumbnails are not enough.
    w.h.advance(3);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    double tapped = w.h.time();
    w.h.tap(centreOf(thumb(v, 6)));
    // Measured from the moment before the tap, so time spent in the tap itself is included. The
    // sound must fall between 2.35 and 2.45 s.
    w.h.advance(tapped + 2.35 - w.h.time());
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 0);
    w.h.advance(0.1);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    // All six flags are set already; one more use must not finish the scene a second time.
    useThumb(v, 6);
    w.h.advance(3);
    EXPECT_EQ(w.effectsPlayed("ViewDone.mp3"), 1);
    EXPECT_GT(v->nextButton()->getScale(), 0.5f);
}

TEST_F(DressupViewTest, EyesFollowInTheHeadContainer) {
    DressupView* v = open();
    vel::Sprite* left = v->figure().layer(Look::Makeup, 4);
    vel::Node* head = v->figure().head();
    // 1000 head units right of the left eye's base.
    vel::Vec2 world = head->convertToWorldSpace(v->figure().eyeBase(false) + vel::Vec2(1000, 0));
    w.h.press(kBeside);
    w.h.move(world);
    // The target lies 1000 units away, yet the eye shifts by only 5. Both are in the head's own
    // units, so the figure's scale on screen does not matter.
    EXPECT_NEAR(left->getPositionX(), 298 + 5, 0.05f);
    EXPECT_NEAR(left->getPositionY(), 576, 0.05f);
    w.h.release(world);
    EXPECT_EQ(left->getPosition(), vel::Vec2(298, 576));
}

TEST_F(DressupViewTest, VideoUnlockLastsForTheRun) {
    w.setOnline(true);
    // Plays the host's part: the request is answered with a status callback, and showing the video
    // reports it completed at once. That lets one tap on a locked thumbnail run through to the
    // unlock.
    w.host->setOnCall([&](const game::HostCall& call) {
        if (call.method == "requestNewRewardedVideo") game::callCheckRewardedVideoAdStatus();
        if (call.method == "ShowRewardedVideo") game::callSetRewardedVideoCompleted(true);
    });
    DressupView* v = open();
    showThumb(v, 6);
    w.h.tap(centreOf(thumb(v, 6)));
    w.h.advance(4.0);
    ASSERT_EQ(w.sceneName(), "DressupView");
    EXPECT_FALSE(v->panel().isLocked(5));
    EXPECT_EQ(vel::Settings::getInstance()->getInt("videoDressup_5", 0), 1);
    DressupView* again = open();
    EXPECT_FALSE(again->panel().isLocked(5));
    EXPECT_EQ(thumb(again, 6)->getColor(), (vel::Color3B{255, 255, 255}));
    // Thumbnail 5 was not paid for with a video: the unlock covers a single item.
    EXPECT_TRUE(again->panel().isLocked(4));
}

}  // namespace
