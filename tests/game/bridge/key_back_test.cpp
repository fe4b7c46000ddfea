/*
 * Checks that a back press arriving on another thread ends the program from the thread running the
 * director's frames, with action -1 but not with 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/platform/process.h"
#include "engine/runtime/director.h"
#include "game/bridge/host_events.h"
#include "game/globals/globals.h"

namespace {

struct EndSeen {
    std::optional<int> status;
    std::thread::id thread;
};

// The host's back key, pressed on a thread of its own; then engine frames on this thread.
EndSeen pressBackFromHostThread(int action) {
    EndSeen seen;
    // The hook refers to the local seen, so the previous one must be back before this function
    // returns.
    vel::ProcessEndHook previous = vel::setProcessEndHook([&](int status) {
        seen.status = status;
        seen.thread = std::this_thread::get_id();
    });
    vel::Director* director = vel::Director::getInstance();
    director->reset();
    game::keyBackPopupAction = action;
    // Joining first means seen can be read without a race, and before any frame has run.
    std::thread(game::callBackOnKeyBack).join();
    EXPECT_FALSE(seen.status) << "ended on the host's thread";
    for (int frame = 0; frame < 3; ++frame) director->mainLoop();
    // The action is a global; -1 would otherwise not hold for later tests.
    game::keyBackPopupAction = -1;
    director->reset();
    vel::setProcessEndHook(previous);
    return seen;
}

}  // namespace

TEST(KeyBack, EndsTheProgramWithStatusZeroOnTheEngineThread) {
    EndSeen seen = pressBackFromHostThread(-1);
    ASSERT_TRUE(seen.status);
    EXPECT_EQ(*seen.status, 0);
    EXPECT_EQ(seen.thread, std::this_thread::get_id());
}

TEST(KeyBack, OnlyTheLeaveActionEnds) { EXPECT_FALSE(pressBackFromHostThread(0).status); }
