/*
 * Runs the whole start-up of the game inside a GameWorld harness and checks what it leaves in the
 * store, the audio engine, the director and the log. For the order of steps, an audio engine, a
 * log observer and a scene observer all append snapshots of the store to one vector, so the
 * position in the vector is the order in time. The other tests cover how the window shape picks
 * the design size, how the start hook replaces its application object, where the view comes from,
 * and what happens to sound in the background. Settings, audio engine and view factory are reached
 * through process-wide accessors, so a test that swaps the engine or the factory puts the earlier
 * one back at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_engine.h"
#include "engine/core/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/view.h"
#include "engine/storage/settings.h"
#include "game/app/game_app.h"
#include "game/app/loading_screen.h"
#include "game/app/volume.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;

// The keys the launch locks again, in its order.
std::vector<std::string> relockedKeys() {
    // Gives 5 + 3 + 2 = 10 keys, the count the launch test expects to find still unlocked when the
    // music starts.
    std::vector<std::string> keys;
    for (int n : {5, 6, 7, 8, 9}) keys.push_back("videoMakeup_" + std::to_string(n));
    for (int n : {3, 4, 5}) keys.push_back("videoDressup_" + std::to_string(n));
    for (int n : {1, 2}) keys.push_back("videoCarDecor_" + std::to_string(n));
    return keys;
}

// What the store holds at one moment of the launch.
struct Moment {
    // Says which event took the snapshot, so a test can check the order by comparing text.
    std::string what;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const Moment& c, std::ostream* os) { *os << c.what; }
    float adScaleRatio;
    bool permission;
    // How many of the relocked keys still hold 1, from 0 to 10.
    int stillUnlocked;
};

Moment snapshot(const std::string& what) {
    vel::Settings* s = vel::Settings::getInstance();
    int unlocked = 0;
    // The comparison binds tighter than +=, so each key adds 1 when it holds exactly 1 and 0
    // otherwise.
    for (const std::string& key : relockedKeys()) unlocked += s->getInt(key, -1) == 1;
    return {what, s->getFloat("AdScaleRatio", -1), s->getBool("isPermission", false), unlocked};
}

// Notes the store's state when the music starts.
class SnapshotAudio : public vel::RecordingAudioEngine {
public:
    // Keeps only a reference, so the vector has to outlive this engine for as long as music can
    // start.
    explicit SnapshotAudio(std::vector<Moment>& moments) : moments_(moments) {}
    void playMusic(const std::string& file, bool loop) override {
        // The snapshot comes before the base call, so it shows the store as the launch had left it
        // when it asked for music. The base class then does its own recording, which the test
        // reads later through musicLoops().
        moments_.push_back(snapshot("music " + file));
        RecordingAudioEngine::playMusic(file, loop);
    }

private:
    std::vector<Moment>& moments_;
};

TEST(Launch, RunsItsStepsInOrder) {
    GameWorld w;
    // What an earlier run left behind: a shrunk banner, permission asked, videos watched.
    vel::Settings* settings = vel::Settings::getInstance();
    // Each value is the opposite of what the launch should write (0.5 against 1.0, true against
    // false, 1 against 0), so a skipped step shows up as an old value.
    settings->setFloat("AdScaleRatio", 0.5f);
    settings->setBool("isPermission", true);
    for (const std::string& key : relockedKeys()) settings->setInt(key, 1);
    // Puts the old values in the file too, so the check of the file at the end proves that the
    // launch replaced them there.
    settings->flush();

    std::vector<Moment> moments;
    auto audio = std::make_shared<SnapshotAudio>(moments);
    // setInstance hands back the engine it replaces, which is kept so the last line of the test
    // can reinstall it.
    std::shared_ptr<vel::AudioEngine> previous = vel::AudioEngine::setInstance(audio);
    int observer = vel::addLogObserver([&](std::string_view line) {
        // rfind with position 0 is a prefix test: it matches only lines that begin with these
        // words and does not search the rest.
        if (line.rfind("device is", 0) == 0) moments.push_back(snapshot(std::string(line)));
    });
    w.h.director().setSceneObserver([&](vel::Scene* scene, vel::SceneChange) {
        moments.push_back(snapshot("scene " + vel::testing::sceneClassName(*scene)));
    });

    {
        game::GameApp app;
        EXPECT_TRUE(w.h.launch(app));
        // Both observers write into the local vector. They come off straight after the launch,
        // before the first ASSERT that could leave the test early, and so that later scene changes
        // or log lines add no moments.
        w.h.director().setSceneObserver(nullptr);
        vel::removeLogObserver(observer);

        // One log line, one music start and one scene. An extra or repeated step would change the
        // count, and the indexes below rely on it being 3.
        ASSERT_EQ(moments.size(), 3u);
        EXPECT_EQ(moments[0].what, "device is ipad or tab");
        EXPECT_FLOAT_EQ(moments[0].adScaleRatio, 0.5f);
        // The device line is logged while the old values are still in place, so the launch picks
        // the screen type before it resets the store.
        EXPECT_TRUE(moments[0].permission);
        EXPECT_EQ(moments[1].what, "music music.mp3");
        EXPECT_FLOAT_EQ(moments[1].adScaleRatio, 1.0f);
        EXPECT_FALSE(moments[1].permission);
        EXPECT_EQ(moments[1].stillUnlocked, 10);  // locked again only after the music starts
        EXPECT_EQ(moments[2].what, "scene LoadingScreen");
        // All ten keys are locked by the time the first scene runs, so no screen can read an old
        // unlock.
        EXPECT_EQ(moments[2].stillUnlocked, 0);

        EXPECT_TRUE(audio->musicLoops());
        EXPECT_DOUBLE_EQ(w.h.director().getAnimationInterval(), 1.0 / 60.0);
        vel::ContextAttributes a = vel::Application::getContextAttributes();
        EXPECT_EQ(
            (std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.multisamplingCount}),
            (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
        auto* loading = w.layer<game::LoadingScreen>();
        ASSERT_NE(loading, nullptr);
        // The first loading screen leads to the main screen and wants no advertisement, which is
        // why the host is not even asked about the connection.
        EXPECT_EQ(loading->destination(), game::LoadingLayer::kToMainScreen);
        EXPECT_FALSE(loading->adWanted());
        EXPECT_EQ(w.hostCalls("isConnectedToInternet"), 0);
    }
    // Every write was flushed: the file holds the launch values.
    vel::SettingsMap onDisk = vel::Settings::loadFile(settings->filePath());
    // at() throws for a missing key and std::get throws for a value of another type, so these
    // lines check that the key exists and kept its type as well as its value.
    EXPECT_EQ(std::get<float>(onDisk.at("AdScaleRatio")), 1.0f);
    EXPECT_EQ(std::get<bool>(onDisk.at("isPermission")), false);
    for (const std::string& key : relockedKeys()) EXPECT_EQ(std::get<int32_t>(onDisk.at(key)), 0) << key;
    vel::AudioEngine::setInstance(previous);
}

// One window and what the launch must derive from it. The narrow flag, the log line and the
// squeeze of the layer go together: narrow cases log the phone line and scale one axis to 0.8.
struct ScreenCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
    vel::Size window;
    vel::Size design;
    bool narrow;
    const char* logLine;
    // Where the first loading screen's layer ends up: squeezed, or moved down by 50.
    vel::Vec2 layerScale;
    float layerY;
};

class LaunchScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LaunchScreens, DesignSizeAndNarrowFlagFollowTheWindow) {
    const ScreenCase& c = GetParam();
    GameWorld w(c.window);
    game::GameApp app;
    w.h.launch(app);
    EXPECT_EQ(w.h.director().getWinSize(), c.design);
    // isIphone5 is a global that the launch sets, so it means something here only after launch()
    // has run.
    EXPECT_EQ(game::isIphone5, c.narrow);
    // Compares whole lines, so the count of 1 means the launch logged exactly this text and did so
    // once.
    EXPECT_EQ(std::count(w.h.logLines().begin(), w.h.logLines().end(), std::string(c.logLine)), 1);

    auto* loading = w.layer<game::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_FLOAT_EQ(loading->getScaleX(), c.layerScale.x);
    EXPECT_FLOAT_EQ(loading->getScaleY(), c.layerScale.y);
    EXPECT_FLOAT_EQ(loading->getPositionY(), c.layerY);
}

// The cases fit a limit of 0.6 on short side divided by long side: 1080/1920 = 0.5625 is narrow,
// while 1200/1920 = 0.625 is not. 600/1000 sits on the limit and counts as wide. The landscape
// case has the same 0.5625, with the design size turned to 1024x768.
INSTANTIATE_TEST_SUITE_P(
    Windows, LaunchScreens,
    ::testing::Values(
        ScreenCase{
            "phone_1080x1920", {1080, 1920}, {768, 1024}, true, "device is iphone or phone", {1, 0.8f}, -102},
        ScreenCase{
            "tablet_1536x2048", {1536, 2048}, {768, 1024}, false, "device is ipad or tab", {1, 1}, -50},
        ScreenCase{
            "tablet_1200x1920", {1200, 1920}, {768, 1024}, false, "device is ipad or tab", {1, 1}, -50},
        ScreenCase{
            "exactly_0_6_600x1000", {600, 1000}, {768, 1024}, false, "device is ipad or tab", {1, 1}, -50},
        ScreenCase{"landscape_1920x1080",
                   {1920, 1080},
                   {1024, 768},
                   true,
                   "device is iphone or phone",
                   {0.8f, 1},
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the End calls on the recording audio engine to see when an application object is
// destroyed, because the pointer itself cannot tell.
TEST(StartHook, LogsAndReplacesTheEarlierApplication) {
    GameWorld w;
    game::appStartHook();
    game::GameApp* first = game::startedApp();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vel::Application::getInstance(), first);
    // The baseline: the first hook has nothing to replace, so nothing has been shut down yet.
    EXPECT_EQ(w.h.audio().callsOf(vel::AudioCall::Op::End).size(), 0u);

    game::appStartHook();
    // The first object was destroyed (it shuts the audio engine down) before the new one.
    EXPECT_EQ(w.h.audio().callsOf(vel::AudioCall::Op::End).size(), 1u);
    // Checked for null but not compared with the first pointer, which is dangling by now; the new
    // object may even get the same address.
    ASSERT_NE(game::startedApp(), nullptr);
    EXPECT_EQ(vel::Application::getInstance(), game::startedApp());
    EXPECT_EQ(std::count(w.h.logLines().begin(), w.h.logLines().end(), std::string("main: appStartHook")), 2);

    game::destroyStartedApp();
    // Destroying the application clears both ways of reaching it, the started pointer and the
    // engine's own instance.
    EXPECT_EQ(game::startedApp(), nullptr);
    EXPECT_EQ(vel::Application::getInstance(), nullptr);
}

TEST(StartHook, LaunchReusesAViewAndCreatesOneOnlyWhenThereIsNone) {
    GameWorld w;
    std::vector<std::string> titles;
    // Held for the whole test, so the factory can hand out the same view each time and the test
    // can compare addresses.
    vel::RefPtr<vel::HeadlessView> made = vel::HeadlessView::create({768, 1024});
    vel::ViewFactory previous = vel::setViewFactory([&](const std::string& title) {
        // The list of titles doubles as the count of factory calls: empty means no view was asked
        // for.
        titles.push_back(title);
        return vel::RefPtr<vel::View>(made.get());
    });

    vel::View* existing = w.h.director().getView();
    {
        game::GameApp app;
        app.start();
        EXPECT_EQ(w.h.director().getView(), existing);
        EXPECT_TRUE(titles.empty());
    }
    // Without a view in the director the second start has to go to the factory, and the list then
    // shows exactly one call.
    w.h.director().setView(nullptr);
    {
        game::GameApp app;
        app.start();
        EXPECT_EQ(w.h.director().getView(), made.get());
        EXPECT_EQ(titles, std::vector<std::string>{"Velmoranth"});
    }
    w.h.director().setView(existing);
    // The factory lambda refers to locals of this test, so it must be replaced before they go out
    // of scope.
    vel::setViewFactory(previous);
}

struct LifecycleCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }
    // Written straight to game::Music: 1 for sound on, 0 for sound off.
    int music;
    float volumeAfterReturn;
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, BackgroundSilencesAndReturnRestoresOnlyWithSoundOn) {
    const LifecycleCase& c = GetParam();
    GameWorld w;
    game::GameApp app;
    w.h.launch(app);
    // Gives the background handler a running effect to pause; its id shows later that the same
    // effect was resumed.
    unsigned effect = w.h.audio().playEffect("TapButton.mp3");
    // Set directly and not through the sound switch, so the volumes have not been touched yet and
    // the drop to silence below comes from going to the background.
    game::Music = c.music;

    w.h.enterBackground();
    EXPECT_TRUE(w.h.director().isPaused());
    EXPECT_TRUE(w.h.audio().isMusicPaused());
    ASSERT_EQ(w.h.audio().playingEffects().size(), 1u);
    EXPECT_TRUE(w.h.audio().playingEffects()[0].paused);
    EXPECT_EQ(w.h.audio().getMusicVolume(), game::kSilentVolume);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), game::kSilentVolume);
    // Silent is the smallest positive normal float, not 0.
    EXPECT_EQ(w.h.audio().getMusicVolume(), 1.17549435e-38f);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), 1.17549435e-38f);

    w.h.returnToForeground();
    EXPECT_FALSE(w.h.director().isPaused());
    // Music and effects resume in both cases. With sound off they play on at the silent volume, so
    // only the volume differs.
    EXPECT_TRUE(w.h.audio().isMusicPlaying());
    EXPECT_TRUE(w.h.audio().isEffectPlaying(effect));
    EXPECT_FALSE(w.h.audio().playingEffects()[0].paused);
    EXPECT_EQ(w.h.audio().getMusicVolume(), c.volumeAfterReturn);
    EXPECT_EQ(w.h.audio().getEffectsVolume(), c.volumeAfterReturn);
}

INSTANTIATE_TEST_SUITE_P(Sound, Lifecycle,
                         ::testing::Values(LifecycleCase{"on", 1, 1.0f},
                                           LifecycleCase{"off", 0, game::kSilentVolume}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
