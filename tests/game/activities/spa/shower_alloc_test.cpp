// Steady showering allocates nothing: the drops come from a pool, splashes reuse one brush.
#include <gtest/gtest.h>

#include "tests/game/activities/spa/spa_world.h"
#include "tests/support/allocations.h"

namespace {

using spatest::SpaTest;

TEST_F(SpaTest, SteadyShoweringAllocatesNothing) {
    open();
    coverWith(0);
    pick(1);
    // Over the right cheek only: the left stays dry, so the shower goes on.
    carryTo({640, 640});
    // Three seconds of showering drawn, so the frame, its draw queue and the compositor's
    // record of it have grown to the most drops the shower keeps in the air.
    for (int i = 0; i < 180; ++i) {
        w.h.advanceFrames(1);
        w.h.renderFrame();
    }
    ASSERT_EQ(spa->selectedTool(), 1);
    const long allocations = testsupport::allocationsDuring([&] {
        for (int i = 0; i < 120; ++i) {
            w.h.advanceFrames(1);
            w.h.renderFrame();
        }
    });
    EXPECT_GT(spa->dropsInFlight(), 100);
    EXPECT_EQ(allocations, 0);
    lift();
}

}  // namespace
