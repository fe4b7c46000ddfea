// Headless pictures of each shell screen, written to the build tree for a person to look at;
// the checks catch blank frames and a popup that does not darken the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/render/texture.h"
#include "game/app/activities.h"
#include "game/app/level_screen.h"
#include "game/app/loading_screen.h"
#include "game/app/main_screen.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;

std::string shotPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(VEL_BINARY_DIR) / "screens" / "app";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// Distinct colours on a coarse grid: a blank or placeholder-only frame has very few.
std::size_t colourCount(const vel::Texture2D& frame) {
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.height(); y += 8) {
        for (int x = 0; x < frame.width(); x += 8) colours.insert(frame.argb()[y * frame.width() + x]);
    }
    return colours.size();
}

uint32_t brightness(uint32_t argb) { return ((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff); }

struct Shot {
    const char* name;
    vel::Size window;
    vel::RefPtr<vel::Scene> (*create)();
    double at;
};

class Screens : public ::testing::TestWithParam<Shot> {};

TEST_P(Screens, LookLikeAScreen) {
    const Shot& s = GetParam();
    GameWorld w(s.window);
    game::isIphone5 = s.window.height / s.window.width > 1.7f;
    w.h.run(s.create());
    w.h.advance(s.at);
    const vel::Texture2D& frame = w.h.renderFrame();
    EXPECT_GT(colourCount(frame), 40u);
    EXPECT_TRUE(w.h.screenshot(shotPath(s.name)));
}

vel::RefPtr<vel::Scene> firstLoading() { return game::LoadingScreen::createScene(0, false); }

INSTANTIATE_TEST_SUITE_P(
    Shell, Screens,
    ::testing::Values(Shot{"loading", {768, 1024}, &firstLoading, 1.5},
                      Shot{"main", {768, 1024}, &game::MainScreen::createScene, 1.3},
                      Shot{"main_narrow", {1080, 1920}, &game::MainScreen::createScene, 1.3},
                      Shot{"level", {768, 1024}, &game::LevelScreen::createScene, 0.5},
                      Shot{"standin_wedding", {768, 1024}, &game::WeddingView::createScene, 0.5},
                      Shot{"loading_landscape", {1024, 768}, &firstLoading, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Screens, ExitPopupDarkensTheMainScreenAroundTheDialog) {
    GameWorld w;
    w.h.run(game::MainScreen::createScene());
    w.h.advance(2.0);
    uint32_t before = w.h.renderFrame().argb()[20 * 768 + 20];
    w.h.pressBack();
    w.h.advance(0.2);
    const vel::Texture2D& frame = w.h.renderFrame();
    uint32_t after = frame.argb()[20 * 768 + 20];
    EXPECT_LT(brightness(after), brightness(before) * 0.7);
    EXPECT_TRUE(w.h.screenshot(shotPath("exit_popup")));
}

}  // namespace
