// The headless session in-process: what happens when the game asks to end.
#include "platform/desktop/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/runtime/director.h"
#include "platform/desktop/tour.h"
#include "platform/desktop/trace.h"
#include "script_play.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<Session> headlessSession(const char* name) {
    Options o;
    o.headless = true;
    o.assets = VEL_TEST_ASSETS;
    o.writable = (fs::path(VEL_BINARY_DIR) / "test_tmp" / name).string();
    fs::remove_all(o.writable);
    std::string error;
    auto s = Session::create(o, nullptr, error);
    EXPECT_TRUE(s) << error;
    return s;
}

TEST(Session, AnEndRequestEndsTheRunWithItsStatus) {
    auto s = headlessSession("session-end");
    ASSERT_TRUE(s);
    s->frames(10);
    vel::Director::getInstance()->end();
    s->frames(5);
    EXPECT_TRUE(s->ended());
    EXPECT_EQ(s->endStatus(), 0);
    double at = s->time();
    s->wait(1.0);
    EXPECT_EQ(s->time(), at) << "no frames run after the end";
}

TEST(Session, TheMonkeysSafetyNetLaunchesTheGameAgain) {
    auto s = headlessSession("session-relaunch");
    ASSERT_TRUE(s);
    s->setRelaunchOnEnd(true);
    s->wait(5.0);
    ASSERT_EQ(s->sceneName(), "MainScreen");
    vel::Director::getInstance()->end();
    s->frames(3);
    EXPECT_FALSE(s->ended());
    EXPECT_EQ(s->endRequests(), 1);
    EXPECT_EQ(s->sceneName(), "LoadingScreen") << "the launch runs again from its first scene";
    s->wait(6.0);
    EXPECT_EQ(s->sceneName(), "MainScreen");
    EXPECT_GT(s->time(), 11.0) << "the program's clock goes on across the relaunch";
    // Scene changes are still followed: the level screen is new to this run.
    ASSERT_EQ(s->scenesVisited().count("LevelScreen"), 0u);
    s->tap({115, 465});
    s->wait(11.0);
    EXPECT_EQ(s->sceneName(), "LevelScreen");
    EXPECT_EQ(s->scenesVisited().count("LevelScreen"), 1u);
}

// Every scene the tour enters has all its pictures asked for before the frame that builds it,
// on both passes through the game in one process: the pack's picture book (written by a tour
// at build time) says what each scene's build and its successors ask for, the second pass runs
// on what the book learned since, and a scene that shows the bride's look names the pictures of
// the look she has now (the second pass starts from the look the first one left, which no
// build has shown before). On the virtual clock the workers may not have finished yet (seconds
// of game pass in milliseconds), so taking over a queued decode or waiting for one is reported,
// not failed; the entry benchmark times the real thing.
TEST(Session, EveryEntryHasItsPicturesAskedForAheadOnBothPasses) {
    ASSERT_TRUE(fs::exists(fs::path(VEL_TEST_ASSETS) / "picture_book.txt")) << "the build writes the book";
    for (int pass = 0; pass < 2; ++pass) {
        auto s = headlessSession("session-entries");
        ASSERT_TRUE(s);
        std::string shots = (fs::path(VEL_BINARY_DIR) / "test_tmp" / "session-entries-tour").string();
        fs::create_directories(shots);
        ASSERT_EQ(runTour(*s, shots), 0);
        const auto& entries = s->sceneEntries();
        ASSERT_GT(entries.size(), 40u);
        for (std::size_t i = 1; i < entries.size(); ++i) {
            const Session::SceneEntry& e = entries[i];
            EXPECT_EQ(e.decoded, 0u) << e.scene << " (entered after " << entries[i - 1].scene
                                     << ") decoded pictures in the frame that built it, pass " << pass;
            std::printf(
                "pass %d entry %-16s after %-16s decoded %llu, took over %llu, waited for %llu\n", pass,
                e.scene.c_str(), entries[i - 1].scene.c_str(), static_cast<unsigned long long>(e.decoded),
                static_cast<unsigned long long>(e.tookOver), static_cast<unsigned long long>(e.waited));
        }
    }
}

}  // namespace

TEST(Session, SlowFramesAreLoggedWithTheirSceneAndASplitThatAddsUp) {
    auto s = headlessSession("session-slow-frames");
    ASSERT_TRUE(s);
    auto* view = dynamic_cast<vel::HeadlessView*>(vel::Director::getInstance()->getView());
    ASSERT_TRUE(view);
    view->setDrawsEveryFrame(true);
    std::FILE* log = std::tmpfile();
    ASSERT_TRUE(log);
    s->timeFrames();
    s->logSlowFrames(0, log);  // every step
    s->frames(20);
    std::rewind(log);
    char scene[64];
    unsigned long long step = 0;
    double total = 0, list = 0, composite = 0, rest = 0;
    std::size_t commands = 0;
    int lines = 0, drawn = 0;
    while (std::fscanf(
               log,
               " slow frame: %63s step %llu: %lf ms (draw list %lf, composite %lf, rest %lf), %zu commands",
               scene, &step, &total, &list, &composite, &rest, &commands) == 7) {
        ++lines;
        EXPECT_STREQ(scene, "LoadingScreen");
        EXPECT_GE(list, 0);
        EXPECT_GE(composite, 0);
        EXPECT_NEAR(list + composite + rest, total, 0.02);
        EXPECT_GE(rest, -0.01) << "the parts lie inside the step";
        if (commands > 0) ++drawn;
    }
    std::fclose(log);
    EXPECT_EQ(lines, 20);
    EXPECT_EQ(drawn, 20) << "the loading screen draws in every frame";
}

// The script commands end to end (script_play_test.cpp), headless.
using testing::ScriptPlay;
INSTANTIATE_TEST_SUITE_P(Headless, ScriptPlay, ::testing::Values(testing::ScriptMode::Headless));

}  // namespace desktop
