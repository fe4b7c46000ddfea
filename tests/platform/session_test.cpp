// The headless session in-process: what happens when the game asks to end.
#include "platform/desktop/session.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/director.h"
#include "platform/desktop/trace.h"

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

}  // namespace
}  // namespace desktop
