// Steady blowing allocates nothing per frame: the flutter reuses one animation per strand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/activities/hair_salon/salon_world.h"
#include "tests/support/allocations.h"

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
    const long allocations = testsupport::allocationsDuring([&] {
        for (int i = 0; i < 60; ++i) w.h.move(at(++frame));
    });
    EXPECT_EQ(allocations, 0) << "allocations in 60 frames of blowing";
    w.h.release(at(frame));
}

}  // namespace
