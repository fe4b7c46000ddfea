/*
 * Drives the level screen with taps and the Back key and checks which activity is selected, which
 * preview shows and which scene opens. The fixture runs the screen, waits until it takes input and
 * looks up the arrows and the Home button. Nearly all tests depend on the button bounce: the
 * selection changes at once, but the preview picture or the next scene follows only when the
 * bounce has ended, and taps in between are ignored. A separate parameterised test pages to each
 * activity and opens it.
 */
#include "game/app/level_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/sprite.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;
using vel::testing::byPicture;
using vel::testing::operator&&;

// Tap points for a design 768 wide: 62 and 706 lie equally far from the two edges, and 384 is the
// middle.
constexpr vel::Vec2 kNext{706, 250};
constexpr vel::Vec2 kPrevious{62, 250};
constexpr vel::Vec2 kHome{62, 964};
constexpr vel::Vec2 kPreview{384, 562};
// The level bounce: 0.2 + 0.15 + 0.1 + 0.1 s.
constexpr double kBounce = 0.55;

struct LevelScreenTest : ::testing::Test {
    LevelScreenTest() {
        w.h.run(game::LevelScreen::createScene());
        screen = w.layer<game::LevelScreen>();
        w.h.advance(0.1);  // input goes live
        // Both arrows use the same picture, and the previous arrow is the mirrored one, so the
        // flip is what tells them apart.
        next = w.h.find<vel::Sprite>(byPicture("LS_Next.png") && vel::testing::where([](const vel::Node& n) {
                                         return !static_cast<const vel::Sprite&>(n).isFlippedX();
                                     }));
        previous =
            w.h.find<vel::Sprite>(byPicture("LS_Next.png") && vel::testing::where([](const vel::Node& n) {
                                      return static_cast<const vel::Sprite&>(n).isFlippedX();
                                  }));
        home = w.h.find<vel::Sprite>(byPicture("setting_Home.png"));
    }
    // Finds the shown preview by trying the eight picture names in turn. With none in the scene it
    // returns an empty string, so a comparison fails with a readable message.
    std::string preview() const {
        for (int n = 1; n <= 8; ++n) {
            std::string name = "LS_level_" + std::to_string(n) + ".png";
            if (w.h.find(byPicture(name))) return name;
        }
        return {};
    }
    // A tap on an arrow, waiting for its bounce to end.
    void page(vel::Vec2 arrow) {
        // Without the wait a following tap would fall into the bounce and be ignored, so loops of
        // page() would count fewer steps than they make.
        w.h.tap(arrow);
        w.h.advance(kBounce);
    }

    GameWorld w;
    game::LevelScreen* screen = nullptr;
    vel::Sprite* next = nullptr;
    vel::Sprite* previous = nullptr;
    vel::Sprite* home = nullptr;
};

TEST_F(LevelScreenTest, StartsAtTheFirstActivityWithThePreviousArrowDim) {
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->getOpacity(), 150);
    EXPECT_EQ(next->getOpacity(), 255);
    EXPECT_EQ(preview(), "LS_level_1.png");

    // At the first activity the dim arrow is dead: the selection stays at 1, no sound plays and no
    // bounce starts.
    page(kPrevious);
    EXPECT_EQ(screen->selectedActivity(), 1);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    EXPECT_EQ(previous->getNumberOfRunningActions(), 0u);

    page(kNext);
    EXPECT_EQ(screen->selectedActivity(), 2);
    EXPECT_EQ(preview(), "LS_level_2.png");
    EXPECT_EQ(previous->getOpacity(), 255);
}

TEST_F(LevelScreenTest, SevenTapsOnNextReachTheLastActivityAndDimTheArrow) {
    // Starting from 1, seven steps reach 8.
    for (int i = 0; i < 7; ++i) page(kNext);
    EXPECT_EQ(screen->selectedActivity(), 8);
    EXPECT_EQ(preview(), "LS_level_8.png");
    EXPECT_EQ(next->getOpacity(), 150);
    page(kNext);
    EXPECT_EQ(screen->selectedActivity(), 8);
    // The eighth tap on Next made no sound, so the count stays at 7.
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 7);

    for (int i = 0; i < 7; ++i) page(kPrevious);
    EXPECT_EQ(screen->selectedActivity(), 1);
    EXPECT_EQ(previous->getOpacity(), 150);
    EXPECT_EQ(next->getOpacity(), 255);
}

TEST_F(LevelScreenTest, ATapDuringTheBounceIsIgnoredAndThePreviewChangesWhenItEnds) {
    w.h.press(kNext);
    // Taken between press and release as the zero point for the bounce, because the harness calls
    // themselves may move the clock.
    double tapped = w.h.time();
    w.h.release(kNext);
    // The arrows change at once; the preview waits for the bounce.
    EXPECT_EQ(previous->getOpacity(), 255);
    w.h.advance(0.3);
    w.h.tap(kNext);
    EXPECT_EQ(screen->selectedActivity(), 2);
    // Advances to two frames before the end of the bounce, however long the taps took: the target
    // is tapped + 0.55 - 0.033 s, less the time now. The last two frames then bring the change of
    // picture.
    w.h.advance(tapped + kBounce - 2.0 / 60 - w.h.time());
    EXPECT_EQ(preview(), "LS_level_1.png");
    w.h.advance(2.0 / 60);
    EXPECT_EQ(preview(), "LS_level_2.png");
}

TEST_F(LevelScreenTest, TappingThePreviewMarksTheScreenBusySoHomeIsIgnored) {
    w.h.tap(kPreview);
    // An opacity of 254 instead of 255 looks the same on screen and is the mark the tests read as
    // busy. Tapping Home sets it as well.
    EXPECT_EQ(home->getOpacity(), 254);
    // Either of the two sparkle sounds may play, so the sum is checked: exactly one of them.
    EXPECT_EQ(w.effectsPlayed("Sparkle_1.mp3") + w.effectsPlayed("Sparkle_2.mp3"), 1);
    w.h.advance(0.1);
    w.h.tap(kHome);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    EXPECT_EQ(home->getNumberOfRunningActions(), 0u);
    // The ignored Home tap must not disturb the bounce already running, which still opens the
    // first activity.
    w.h.advance(kBounce);
    EXPECT_EQ(w.sceneName(), "hairSalon");
}

TEST_F(LevelScreenTest, HomeBouncesThenReturnsToTheMainScreen) {
    w.h.tap(kHome);
    EXPECT_EQ(home->getOpacity(), 254);
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
    // Stops three frames short of the end to show that the scene waits for the bounce; the slack
    // absorbs rounding to whole frames.
    w.h.advance(kBounce - 3.0 / 60);
    EXPECT_EQ(w.sceneName(), "LevelScreen");
    w.h.advance(3.0 / 60);
    EXPECT_EQ(w.sceneName(), "MainScreen");
}

TEST_F(LevelScreenTest, BackTwiceWithinTwoSecondsChangesSceneOnce) {
    int changes = 0;
    // Counts scene changes, since the scene name alone would not reveal a second switch to the
    // same screen. The lambda refers to a local, so the observer is removed before the test ends.
    w.h.director().setSceneObserver([&](vel::Scene*, vel::SceneChange) { ++changes; });
    w.h.pressBack();
    EXPECT_EQ(w.sceneName(), "MainScreen");
    w.h.advance(0.5);
    // The later presses come 0.5 s and 1.5 s after the first, while the new main screen is still
    // ignoring Back.
    w.h.pressBack();
    w.h.advance(1.0);
    w.h.pressBack();
    w.h.director().setSceneObserver(nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(w.sceneName(), "MainScreen");
}

class PreviewOpens : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(PreviewOpens, TheSelectedActivity) {
    auto [number, scene] = GetParam();
    GameWorld w;
    w.h.run(game::LevelScreen::createScene());
    w.h.advance(0.1);
    // Makes number - 1 steps: none for activity 1, seven for activity 8.
    for (int i = 1; i < number; ++i) {
        w.h.tap(kNext);
        w.h.advance(kBounce);
    }
    w.h.tap(kPreview);
    w.h.advance(kBounce);
    EXPECT_EQ(w.sceneName(), scene);
    // The scene name already gives the new screen while the fade to it is still running.
    EXPECT_TRUE(w.h.director().isInTransition());
}

INSTANTIATE_TEST_SUITE_P(Activities, PreviewOpens,
                         ::testing::Values(std::pair{1, "hairSalon"}, std::pair{2, "SpaView"},
                                           std::pair{3, "MakeupView"}, std::pair{4, "DressupView"},
                                           std::pair{5, "WeddingView"}, std::pair{6, "BukeyView"},
                                           std::pair{7, "Photoshoot"}, std::pair{8, "CarDecoration"}),
                         [](const auto& info) {
                             // Builds names such as Slot1_hairSalon. GoogleTest needs them unique
                             // within the suite and made of letters, digits and underscores.
                             return "Slot" + std::to_string(info.param.first) + "_" + info.param.second;
                         });

}  // namespace
