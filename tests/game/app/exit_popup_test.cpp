/*
 * Drives the exit dialog on a headless main screen and checks what its buttons, the back key and
 * the dark area around it do. The fixture opens the dialog with the back key and stores where its
 * buttons lie. Each test then taps or presses back, and most advance time before checking whether
 * the popup is still attached, whether the program ended and how many tap sounds played. No time
 * passes between opening and the test body, so a test that needs a button to react first advances
 * 0.1 s.
 */
#include "game/app/exit_popup.h"

#include <gtest/gtest.h>

#include "engine/platform/process.h"
#include "engine/scene/sprite.h"
#include "game/app/main_screen.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;
using vel::testing::byPicture;

// The dialog sits at the centre; its buttons 147 in from its sides, 90 up from its bottom.
struct ExitPopupTest : ::testing::Test {
    ExitPopupTest() {
        w.h.run(game::MainScreen::createScene());
        screen = w.layer<game::MainScreen>();
        w.h.advance(2.0);
        w.h.pressBack();
        popup = dynamic_cast<game::ExitPopup*>(screen->getChildByTag(game::MainScreen::kPopupTag));
        vel::Node* dialog = w.h.find(byPicture("Exit_Popup.png"));
        // Button positions are relative to the dialog, while taps are given in world space.
        no = dialog->convertToWorldSpace(w.h.find(byPicture("Exit_Popup_No.png"))->getPosition());
        yes = dialog->convertToWorldSpace(w.h.find(byPicture("Exit_Popup_Yes.png"))->getPosition());
    }
    // Looks the popup up afresh, so the answer holds after a close, when the popup pointer must
    // not be used. The screen itself must still exist.
    bool open() const { return screen->getChildByTag(game::MainScreen::kPopupTag) != nullptr; }

    GameWorld w;
    game::MainScreen* screen = nullptr;
    game::ExitPopup* popup = nullptr;
    vel::Vec2 no, yes;
};

TEST_F(ExitPopupTest, IsBuiltAroundTheCentre) {
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(w.h.find(byPicture("Exit_Popup.png"))->getPosition(), vel::Vec2(384, 512));
    float width = w.h.find(byPicture("Exit_Popup.png"))->getContentSize().width;
    EXPECT_EQ(w.h.find(byPicture("Exit_Popup_No.png"))->getPosition(), vel::Vec2(147, 90));
    EXPECT_EQ(w.h.find(byPicture("Exit_Popup_Yes.png"))->getPosition(), vel::Vec2(width - 147, 90));
    auto* shade = w.h.find<vel::LayerColor>();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getParent(), popup);
    EXPECT_FLOAT_EQ(shade->getScale(), 5.f);
}

TEST_F(ExitPopupTest, IgnoresTapsForItsFirstTenthOfASecond) {
    w.h.tap(yes);
    // A full second shows that the early tap was dropped, not merely delayed.
    w.h.advance(1.0);
    EXPECT_FALSE(w.h.ended());
    EXPECT_TRUE(open());
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
}

TEST_F(ExitPopupTest, NoThenYesWithinTheCloseDelayRefusesYesAndTheGameGoesOn) {
    w.h.advance(0.1);
    w.h.tap(no);
    EXPECT_TRUE(open());
    w.h.tap(yes);
    w.h.advance(0.2);
    EXPECT_FALSE(open());
    // Waits well past the delay, so a late end from the refused yes would show.
    w.h.advance(1.0);
    EXPECT_FALSE(w.h.ended());
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    EXPECT_EQ(w.sceneName(), "MainScreen");
}

TEST_F(ExitPopupTest, YesEndsTheProgramWithStatusZeroAfterTheDelay) {
    w.h.advance(0.1);
    w.h.tap(yes);
    EXPECT_FALSE(w.h.ended());
    w.h.advance(0.25);
    EXPECT_TRUE(w.h.ended());
    EXPECT_EQ(w.h.endStatus(), 0);
}

// After yes the popup is busy: neither yes again nor no is heard during the 0.2 s.
TEST_F(ExitPopupTest, TapsAfterYesAreRefusedOneSoundOneEnd) {
    int ends = 0;
    vel::ProcessEndHook harnessHook = vel::setProcessEndHook([&](int) { ++ends; });
    w.h.advance(0.1);
    w.h.tap(yes);
    w.h.tap(yes);
    w.h.tap(no);
    EXPECT_TRUE(open());
    w.h.advance(0.5);
    // The program has ended: the screen is gone, so only what was heard counts.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    // The counting hook refers to the local ends, so it must be replaced before that variable goes
    // out of scope.
    vel::setProcessEndHook(std::move(harnessHook));
}

TEST_F(ExitPopupTest, BackClosesItAtOnce) {
    w.h.advance(0.5);  // past the main screen's back debounce
    w.h.pressBack();
    // No time is advanced first: unlike no, back has no close delay.
    EXPECT_FALSE(open());
    EXPECT_FALSE(w.h.ended());
}

TEST_F(ExitPopupTest, TheDarkAreaTakesTapsAwayFromTheMainScreen) {
    w.h.advance(0.1);
    w.h.tap({168, 596});  // where the sound button shows through
    w.h.tap({384, 60});
    w.h.advance(0.5);
    EXPECT_TRUE(open());
    EXPECT_EQ(game::Music, 1);
    EXPECT_FALSE(w.h.ended());
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
}

}  // namespace
