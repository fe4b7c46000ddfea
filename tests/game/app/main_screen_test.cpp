/*
 * Runs the main screen in the harness and checks its buttons, the title sparkle, the exit popup,
 * the sound switch and the sharing of a screenshot. The screen ignores input for its first two
 * seconds, so nearly every test that taps advances the clock past that first. Results are read
 * from the recorded host calls, the played effects and the scene tree. The share test is the
 * longest: it records the layer's state at the moment the host is called and then decodes the
 * written picture to check its pixels.
 */
#include "game/app/main_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings.h"
#include "game/app/exit_popup.h"
#include "game/app/game_app.h"
#include "game/app/loading_screen.h"
#include "game/app/volume.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;
using vel::testing::byPicture;

constexpr vel::Vec2 kPlay{115, 465.29f};
constexpr vel::Vec2 kSound{168, 596};
constexpr vel::Vec2 kMoreApps{68, 696};
constexpr vel::Vec2 kShare{268, 696};
constexpr vel::Vec2 kTitle{402.43f, 964};

struct MainScreenTest : ::testing::Test {
    // Takes the window size so that a derived fixture can run the same set-up on another screen
    // shape.
    explicit MainScreenTest(vel::Size window = {768, 1024}) : w(window) {
        w.h.run(game::MainScreen::createScene());
        screen = w.layer<game::MainScreen>();
    }
    // Flower bursts the title sparkle added so far.
    int sparkles() const {
        int n = 0;
        for (const auto& c : screen->getChildren())
            n += dynamic_cast<vel::ParticleSystem*>(c.get()) != nullptr;
        return n;
    }
    // The popup is found by its tag among the direct children, so it counts as closed only once it
    // has been removed.
    bool popupOpen() const { return screen->getChildByTag(game::MainScreen::kPopupTag) != nullptr; }

    GameWorld w;
    game::MainScreen* screen = nullptr;
};

TEST_F(MainScreenTest, IgnoresTouchesAndBackForTheFirstTwoSeconds) {
    w.h.advance(1.9);
    // Sound, more apps and Back would each leave a different trace (the Music flag, a host call,
    // the popup), and none of them may appear.
    w.h.tap(kSound);
    w.h.tap(kMoreApps);
    w.h.pressBack();
    EXPECT_EQ(game::Music, 1);
    EXPECT_TRUE(w.hostMethods().empty());
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);

    w.h.advance(0.1);
    // The same tap that was ignored before now reaches the host, which shows that only the time
    // made the difference.
    w.h.tap(kMoreApps);
    EXPECT_EQ(w.hostMethods(), std::vector<std::string>{"moreApps"});
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 1);
}

TEST_F(MainScreenTest, TitleSparklesAfterOneSecondAndReplaysOnlyAfterItsCooldown) {
    w.h.advance(0.95);
    EXPECT_EQ(sparkles(), 0);
    w.h.advance(0.1);
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(w.effectsPlayed("Sparkle_5.mp3"), 1);

    w.h.advance(1.0);
    // The first sparkle came by itself at 1 s and does not hold up this tap; the cooldown counts
    // from a tapped replay.
    w.h.tap(kTitle);
    EXPECT_EQ(sparkles(), 2);
    w.h.advance(1.0);
    w.h.tap(kTitle);  // within 3 s of the replay
    w.h.advance(1.5);
    w.h.tap(kTitle);
    EXPECT_EQ(sparkles(), 2);
    EXPECT_EQ(w.effectsPlayed("Sparkle_5.mp3"), 2);
    // The taps fall 1.0, 2.5 and 3.1 s after the replay, and only the last works. The ignored ones
    // therefore do not restart the 3 s.
    w.h.advance(0.6);
    w.h.tap(kTitle);
    EXPECT_EQ(sparkles(), 3);
}

TEST_F(MainScreenTest, TitleSparkleSweepsAcrossTheTop) {
    w.h.advance(1.05);
    // Only the automatic sparkle exists at this point, so the loop finds a single particle system.
    vel::ParticleSystem* petals = nullptr;
    for (const auto& c : screen->getChildren()) {
        if (auto* p = dynamic_cast<vel::ParticleSystem*>(c.get())) petals = p;
    }
    ASSERT_NE(petals, nullptr);
    EXPECT_EQ(petals->getTotalParticles(), 500);
    EXPECT_EQ(petals->getTexture()->name(), "ToolCompletion.png");
    EXPECT_FLOAT_EQ(petals->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(petals->getConfig().angleVar, 360.f);
    // The emitter starts near the left edge and has moved to about x = 670 after another 0.85 s,
    // while it is still emitting.
    EXPECT_LT(petals->getPositionX(), 200.f);
    w.h.advance(0.85);
    EXPECT_NEAR(petals->getPositionX(), 670.72f, 0.01f);
    EXPECT_NEAR(petals->getPositionY(), 1065.91f, 0.01f);
}

TEST_F(MainScreenTest, BackTwiceWithinHalfASecondOpensThePopupOnceAndAThirdPressClosesIt) {
    w.h.advance(2.0);
    w.h.pressBack();
    ASSERT_TRUE(popupOpen());
    vel::Node* popup = screen->getChildByTag(game::MainScreen::kPopupTag);
    EXPECT_NE(dynamic_cast<game::ExitPopup*>(popup), nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 1000);
    // The presses come at 0, 0.3 and 0.6 s. The second is too soon after the first and does
    // nothing; the third is past half a second and closes the popup.
    w.h.advance(0.3);
    w.h.pressBack();
    EXPECT_TRUE(popupOpen());
    EXPECT_EQ(w.h.findAll(vel::testing::byType<game::ExitPopup>()).size(), 1u);
    w.h.advance(0.3);
    w.h.pressBack();
    EXPECT_FALSE(popupOpen());
}

TEST_F(MainScreenTest, ButtonsDoNothingWhileThePopupIsOpen) {
    w.h.advance(2.0);
    w.h.pressBack();
    w.h.advance(0.2);
    // Includes Play, which would leave the scene, so the unchanged scene name below covers it.
    for (vel::Vec2 p : {kSound, kMoreApps, kShare, kTitle, kPlay}) w.h.tap(p);
    w.h.advance(1.0);
    EXPECT_EQ(game::Music, 1);
    EXPECT_TRUE(w.hostMethods().empty());
    EXPECT_EQ(w.sceneName(), "MainScreen");
    EXPECT_TRUE(popupOpen());
}

TEST_F(MainScreenTest, PlayBurstsAndFadesToTheLoadingScreenWithAnAdvertisement) {
    // Must come before the tap: the loading screen wants an advertisement only when the host is
    // online.
    w.setOnline(true);
    w.h.advance(2.0);
    w.h.tap(kPlay);
    // Play has its own sound, one of two sparkles, in place of the usual tap sound.
    EXPECT_EQ(w.effectsPlayed("TapButton.mp3"), 0);
    EXPECT_EQ(w.effectsPlayed("Sparkle_1.mp3") + w.effectsPlayed("Sparkle_2.mp3"), 1);
    EXPECT_TRUE(w.h.director().isInTransition());
    auto* loading = w.layer<game::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->destination(), game::LoadingLayer::kToLevelScreen);
    EXPECT_TRUE(loading->adWanted());
}

TEST_F(MainScreenTest, SoundSwitchMutesAndStaysMutedThroughBackgroundAndReturn) {
    // Never launched here, only created so that something reacts to background and return.
    // Launching it would replace the screen under test.
    game::GameApp app;  // the background handlers
    w.h.advance(2.0);
    w.h.tap(kSound);
    EXPECT_EQ(game::Music, 0);
    EXPECT_EQ(w.h.audio().getMusicVolume(), game::kSilentVolume);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), game::kSilentVolume);
    EXPECT_EQ(w.h.audio().getMusicVolume(), 1.17549435e-38f);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), 1.17549435e-38f);
    EXPECT_NE(w.h.find(byPicture("Setting_sound_0.png")), nullptr);

    w.h.enterBackground();
    w.h.returnToForeground();
    // Coming back restores the volume only when Music is 1, so the muted state has to survive the
    // round trip.
    EXPECT_EQ(w.h.audio().getMusicVolume(), game::kSilentVolume);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), game::kSilentVolume);
    EXPECT_NE(w.h.find(byPicture("Setting_sound_0.png")), nullptr);

    w.h.advance(0.3);
    w.h.tap(kSound);
    EXPECT_EQ(game::Music, 1);
    EXPECT_EQ(w.h.audio().getMusicVolume(), 1.0f);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), 1.0f);
    EXPECT_NE(w.h.find(byPicture("Setting_sound_1.png")), nullptr);
    // Nothing about the sound switch is stored.
    EXPECT_TRUE(vel::Settings::getInstance()->entries().empty());
}

TEST_F(MainScreenTest, ButtonsBounceWhenPressed) {
    w.h.advance(2.0);
    vel::Node* more = w.h.find(byPicture("setting_MoreApp.png"));
    w.h.press(kMoreApps);
    // Samples the shrinking part of the bounce, then at 0.23 s in total the button has its full
    // size again.
    w.h.advance(0.08);
    EXPECT_LT(more->getScale(), 0.95f);
    w.h.advance(0.15);
    EXPECT_FLOAT_EQ(more->getScale(), 1.0f);
}

// The layer's state at the moment the host is asked to share.
struct ShareMoment {
    vel::Vec2 scale;
    vel::Vec2 position;
    // Starts at -1, which no count can give, so a host that was never called is not mistaken for
    // one that saw no buttons.
    int visibleButtons = -1;
    bool pictureWritten = false;
};

struct NarrowMainScreen : MainScreenTest {
    NarrowMainScreen() : MainScreenTest({1080, 1920}) {}
};

TEST_F(NarrowMainScreen, ShareCapturesTheScreenUnsqueezedWithoutTheThreeButtons) {
    // The real launch flags the narrow screen; this screen was built before it, so squeeze now.
    game::isIphone5 = true;
    // The flag is read while the screen is built, so a new one is needed. The old pointer no
    // longer belongs to the running scene and is fetched again.
    w.h.run(game::MainScreen::createScene());
    screen = w.layer<game::MainScreen>();
    ASSERT_FLOAT_EQ(screen->getScaleY(), 0.8f);

    ShareMoment moment;
    const char* buttons[] = {"setting_MoreApp.png", "setting_Share.png", "Setting_sound_1.png"};
    w.host->setOnCall([&](const game::HostCall& call) {
        // The callback runs for all host calls, and other methods must not overwrite the recorded
        // moment.
        if (call.method != "openShare") return;
        moment.scale = {screen->getScaleX(), screen->getScaleY()};
        moment.position = screen->getPosition();
        moment.visibleButtons = 0;
        for (const char* b : buttons) moment.visibleButtons += w.h.find(byPicture(b))->isVisible();
        moment.pictureWritten = std::filesystem::exists(game::shareImagePath());
    });
    w.h.advance(3.5);  // input live, the title sparkle gone
    // The layer is squeezed and moved, so the button's place in the layer has to be converted to
    // where it appears on the screen.
    w.h.tap(screen->convertToWorldSpace(kShare));
    // The picture is taken on the tap and written off the main thread; the host hears of it
    // a few frames later, when the screen is long back as it was.
    EXPECT_EQ(w.hostCalls("openShare"), 0);
    EXPECT_TRUE(w.h.advanceUntil([&] { return w.hostCalls("openShare") > 0; }, 1.0));
    // The callback refers to locals of this test and must not stay installed after it.
    w.host->setOnCall(nullptr);

    EXPECT_EQ(w.hostCalls("openShare"), 1);
    EXPECT_TRUE(moment.pictureWritten);
    // By the time the host is called the layer is squeezed and in place again and its buttons are
    // visible, so the player does not wait in the capture state.
    EXPECT_EQ(moment.scale, vel::Vec2(1, 0.8f));
    EXPECT_EQ(moment.position, vel::Vec2(0, -102));
    EXPECT_EQ(moment.visibleButtons, 3);
    EXPECT_FLOAT_EQ(screen->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen->getScaleY(), 0.8f);
    EXPECT_EQ(screen->getPosition(), vel::Vec2(0, -102));
    for (const char* b : buttons) EXPECT_TRUE(w.h.find(byPicture(b))->isVisible()) << b;

    // The saved picture: the title and the table where an unsqueezed screen has them, and
    // none of the three buttons.
    std::optional<std::vector<uint8_t>> png =
        vel::FileUtils::getInstance()->getDataFromFile(game::shareImagePath());
    ASSERT_TRUE(png.has_value());
    vel::RefPtr<vel::Texture2D> picture = vel::decodeImage(*png);
    ASSERT_TRUE(picture);
    // The picture has the full design size although the window is narrow.
    ASSERT_EQ(picture->width(), 768);
    ASSERT_EQ(picture->height(), 1024);
    auto pixel = [&](vel::Vec2 design) {
        // Picture rows run from the top while design y runs from the bottom, hence 1024 - y. For
        // {170, 940} that is row 84, index 84 * 768 + 170 = 64682. The mask drops the alpha byte.
        // A y of 0 would point past the last row.
        return picture->argb()[int(1024 - design.y) * 768 + int(design.x)] & 0xffffff;
    };
    EXPECT_EQ(pixel({170, 940}), 0xd6336cu);  // the title's colour
    EXPECT_EQ(pixel({174, 178}), 0xfff6eeu);  // the table top's colour
    EXPECT_NE(pixel(kMoreApps), 0xf39c12u);   // the more-apps button's colour
    EXPECT_NE(pixel(kShare), 0x27ae60u);      // the share button's colour
    // Kept beside the other screen pictures for a person to look at.
    std::filesystem::path shots = std::filesystem::path(VEL_BINARY_DIR) / "screens" / "app";
    std::filesystem::create_directories(shots);
    // Overwriting lets the test run again in the same build directory; without it the copy would
    // throw on the existing file.
    std::filesystem::copy_file(game::shareImagePath(), shots / "shared_narrow.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
