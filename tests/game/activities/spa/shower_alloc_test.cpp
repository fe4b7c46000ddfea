// Steady showering allocates nothing: the drops come from a pool, splashes reuse one brush.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/game/activities/spa/spa_world.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Replacing new and delete together is what the language allows; the compiler does not see
// that they pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using spatest::SpaTest;

TEST_F(SpaTest, SteadyShoweringAllocatesNothing) {
    open();
    pick(0);
    coverAll();
    lift();
    w.h.advance(0.6);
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
    const long before = gAllocations.load();
    for (int i = 0; i < 120; ++i) {
        w.h.advanceFrames(1);
        w.h.renderFrame();
    }
    EXPECT_GT(spa->dropsInFlight(), 100);
    EXPECT_EQ(gAllocations.load() - before, 0);
    lift();
}

}  // namespace
