/*
 * Checks how the root layer is fitted to narrow screens and how the centre and oriented points
 * follow the design area. The squeeze depends on the global game::isIphone5 and on the
 * orientation, while the second test depends only on the window given to the harness.
 */
#include "game/kit/screen.h"

#include <gtest/gtest.h>

#include "engine/scene/layer.h"
#include "engine/testing/harness.h"
#include "game/globals/globals.h"

namespace {

struct NarrowCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.name; }
    vel::Size window;
    bool narrow;
    vel::Vec2 scale;
    float y;
};

class NarrowScreen : public ::testing::TestWithParam<NarrowCase> {
protected:
    // The flag is global, so a narrow case would otherwise leak into the tests that run after it.
    void TearDown() override { game::isIphone5 = false; }
};

TEST_P(NarrowScreen, SqueezesTheRootLayerOnlyOnNarrowScreens) {
    const NarrowCase& c = GetParam();
    vel::testing::Harness h(c.window);
    game::isIphone5 = c.narrow;
    vel::RefPtr<vel::Layer> layer = vel::Layer::create();
    game::adjustForNarrowScreen(layer.get());
    EXPECT_FLOAT_EQ(layer->getScaleX(), c.scale.x);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.scale.y);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(layer->getPositionY(), c.y);
}

// Narrow portrait squeezes the height to 0.8 and lowers the layer by 102. Narrow landscape
// squeezes the width and leaves the layer in place.
INSTANTIATE_TEST_SUITE_P(Screens, NarrowScreen,
                         ::testing::Values(NarrowCase{"portrait_wide", {768, 1024}, false, {1, 1}, 0},
                                           NarrowCase{"portrait_narrow", {1080, 1920}, true, {1, 0.8f}, -102},
                                           NarrowCase{"landscape_narrow", {1920, 1080}, true, {0.8f, 1}, 0},
                                           NarrowCase{"landscape_wide", {1024, 768}, false, {1, 1}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each block ends its harness before the next one starts with the other orientation.
TEST(ScreenCentre, FollowsTheDesignAreaOrientation) {
    {
        vel::testing::Harness h({768, 1024});
        EXPECT_FALSE(game::isLandscape());
        EXPECT_EQ(game::screenCentre(), vel::Vec2(384, 512));
    }
    {
        vel::testing::Harness h({1024, 768});
        EXPECT_TRUE(game::isLandscape());
        EXPECT_EQ(game::screenCentre(), vel::Vec2(512, 384));
        // The landscape point comes first, and here() picks it in this window. The two differ by
        // 256, which is 1024 - 768.
        game::OrientedPoint p{{962, 250}, {706, 250}};
        EXPECT_EQ(p.here(), vel::Vec2(962, 250));
    }
}

}  // namespace
