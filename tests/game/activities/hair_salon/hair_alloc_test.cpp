// Steady blowing allocates nothing per frame: the flutter reuses one animation per strand.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/game/activities/hair_salon/salon_world.h"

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

TEST(HairAllocations, SteadyBlowingAllocatesNothing) {
    hairtest::SalonWorld w;
    game::hairSalon* salon = w.open();
    w.pick(10, 4);
    // The finger circles over the crown: every strand turns and flutters each 0.2 s.
    auto at = [](int frame) {
        float a = float(frame) * 0.05f;
        return vel::Vec2{400 + 150 * std::cos(a), 800 + 60 * std::sin(a)};
    };
    int frame = 0;
    w.h.press(at(frame));
    ASSERT_EQ(salon->applying(), game::ToolKind::Blower);
    // Long enough for every list to reach its size and every flutter to run a few times.
    for (int i = 0; i < 90; ++i) w.h.move(at(++frame));
    long before = gAllocations.load();
    for (int i = 0; i < 60; ++i) w.h.move(at(++frame));
    EXPECT_EQ(gAllocations.load() - before, 0) << "allocations in 60 frames of blowing";
    w.h.release(at(frame));
}

}  // namespace
