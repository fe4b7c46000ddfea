// The bouquet's and the photoshoot's play paths find what they tap and drag from the scene,
// so they play through on a tall, a narrow and a landscape screen alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/activities/bouquet/bukey_play.h"
#include "game/activities/photoshoot/photoshoot_play.h"
#include "platform/desktop/play_driver.h"
#include "platform/desktop/session.h"
#include "platform/desktop/trace.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

struct PathCase {
    const char* scene;
    game::PlayPath (*path)();
    int width, height;
};

std::string caseName(const PathCase& c) {
    return std::string(c.scene) + "_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}
void PrintTo(const PathCase& c, std::ostream* os) { *os << caseName(c); }

class ActivityPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(ActivityPath, PlaysThroughOnThisScreen) {
    const PathCase& c = GetParam();
    Options o;
    o.headless = true;
    o.assets = VEL_TEST_ASSETS;
    o.windowWidth = c.width;
    o.windowHeight = c.height;
    o.start = c.scene;
    // Cases run side by side: each has a folder of its own.
    o.writable = (fs::path(VEL_BINARY_DIR) / "test_tmp" / ("path-" + caseName(c))).string();
    fs::remove_all(o.writable);
    std::string error;
    auto s = Session::create(o, nullptr, error);
    ASSERT_TRUE(s) << error;
    SessionDriver driver(*s, {});
    std::string why;
    game::PlayStep arrive{.scene = c.scene, .settle = 2.2};
    ASSERT_TRUE(game::playStep(driver, arrive, why)) << why;
    EXPECT_TRUE(game::playPath(driver, c.path(), why)) << why << " on " << s->sceneName();
}

INSTANTIATE_TEST_SUITE_P(Screens, ActivityPath,
                         ::testing::Values(PathCase{"BukeyView", &game::bukeyPlay, 768, 1024},
                                           PathCase{"BukeyView", &game::bukeyPlay, 640, 1136},
                                           PathCase{"BukeyView", &game::bukeyPlay, 1024, 768},
                                           PathCase{"Photoshoot", &game::photoshootPlay, 768, 1024},
                                           PathCase{"Photoshoot", &game::photoshootPlay, 640, 1136},
                                           PathCase{"Photoshoot", &game::photoshootPlay, 1024, 768}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace desktop
