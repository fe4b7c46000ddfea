// Headless pictures of each shell screen in a tablet, a tall phone and a landscape window,
// written to the build tree for a person to look at: the frame as drawn (design size) and
// the same frame stretched to the window's shape, as a device shows it. The checks catch
// blank frames, an unpainted band where the mirrored backdrop should continue, and a popup
// that does not darken the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/app/game_app.h"
#include "game/app/level_screen.h"
#include "game/app/loading_screen.h"
#include "game/app/main_screen.h"
#include "game/app/story.h"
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

// Rows still in the frame's clear colour (opaque black) all along: what a tall screen would
// show as a bare band.
int emptyRows(const vel::Texture2D& frame) {
    int empty = 0;
    for (int y = 0; y < frame.height(); ++y) {
        bool painted = false;
        for (int x = 0; x < frame.width() && !painted; x += 4)
            painted = frame.argb()[y * frame.width() + x] != 0xFF000000u;
        empty += !painted;
    }
    return empty;
}

// The frame as the window shows it (exact fit), at half the window's pixel size.
void saveAsSeen(const vel::Texture2D& frame, vel::Size window, const std::string& path) {
    int w = int(window.width) / 2, h = int(window.height) / 2;
    vel::RefPtr<vel::Texture2D> seen = vel::makeRef<vel::Texture2D>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            seen->argb()[y * w + x] =
                frame.argb()[(y * frame.height() / h) * frame.width() + x * frame.width() / w];
    }
    ASSERT_TRUE(vel::saveTextureAsPng(*seen, path));
}

struct Window {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const Window& c, std::ostream* os) { *os << c.name; }
    vel::Size pixels;
};
constexpr Window kWindows[] = {{"tablet", {768, 1024}}, {"phone", {1080, 1920}}, {"landscape", {1920, 1080}}};

vel::RefPtr<vel::Scene> firstLoading() { return game::LoadingScreen::createScene(0, false); }
vel::RefPtr<vel::Scene> wedding() { return game::storyRow("WeddingView")->create(); }

struct Screen {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const Screen& c, std::ostream* os) { *os << c.name; }
    vel::RefPtr<vel::Scene> (*create)();
    double at;
    bool openPopup;
};
constexpr Screen kScreens[] = {
    {"loading", &firstLoading, 1.5, false},
    {"main", &game::MainScreen::createScene, 1.3, false},
    {"level", &game::LevelScreen::createScene, 0.5, false},
    {"exit_popup", &game::MainScreen::createScene, 2.0, true},
    {"wedding", &wedding, 0.5, false},
};

class Screens : public ::testing::TestWithParam<std::tuple<Screen, Window>> {};

TEST_P(Screens, FillTheWindowAndLookLikeAScreen) {
    auto [screen, window] = GetParam();
    GameWorld w(window.pixels);
    // What the launch decides for this window.
    game::isIphone5 = game::screenRuleFor(window.pixels.width, window.pixels.height).narrow;
    w.h.run(screen.create());
    w.h.advance(screen.at);
    if (screen.openPopup) {
        w.h.pressBack();
        w.h.advance(0.2);
    }
    const vel::Texture2D& frame = w.h.renderFrame();
    EXPECT_GT(colourCount(frame), 40u);
    // Portrait backdrops continue upwards through their mirrored copy, so no row is bare.
    // Landscape shows the portrait pictures with bands at the sides, as laid out.
    if (frame.height() > frame.width()) {
        EXPECT_EQ(emptyRows(frame), 0);
    }
    std::string name = std::string(screen.name) + "_" + window.name;
    EXPECT_TRUE(w.h.screenshot(shotPath(name)));
    saveAsSeen(frame, window.pixels, shotPath(name + "_seen"));
}

INSTANTIATE_TEST_SUITE_P(Shell, Screens,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kWindows)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST(Screens, ExitPopupDarkensTheMainScreenAroundTheDialog) {
    GameWorld w;
    w.h.run(game::MainScreen::createScene());
    w.h.advance(2.0);
    uint32_t before = w.h.renderFrame().argb()[20 * 768 + 20];
    w.h.pressBack();
    w.h.advance(0.2);
    uint32_t after = w.h.renderFrame().argb()[20 * 768 + 20];
    EXPECT_LT(brightness(after), brightness(before) * 0.7);
}

}  // namespace
