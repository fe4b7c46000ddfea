#include "platform/desktop/tour.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/desktop/contact_sheet.h"
#include "platform/desktop/navigation.h"
#include "platform/desktop/session.h"

namespace desktop {
namespace {

// How the tour gets from one stop to the next.
enum class Act {
    None,       // just wait for the scene
    Tap,        // tap the centre of the picture named `target`
    TapRight,   // the same, the rightmost of those on screen (of two arrows, the next one)
    Back,       // the back key
    LevelPick,  // on the level screen: next arrow `count` times, then the preview
};

struct Stop {
    const char* shot;  // screenshot name; nullptr: none
    Act act;
    const char* target;  // picture for Tap
    int count;           // LevelPick: activity number 1..8
    const char* scene;   // class that must be running afterwards
    double settle;       // seconds to wait once it runs with no fade, before the shot
};

// The activities in level screen order.
constexpr const char* kActivities[] = {"hairSalon",   "SpaView",   "MakeupView", "DressupView",
                                       "WeddingView", "BukeyView", "Photoshoot", "CarDecoration"};

// Makeup played to its finish: every tool once, the locked ones after a video watched to the
// end; then its next arrow on to the dress-up and the ceremony.
const Stop kMakeupPlay[] = {
    {nullptr, Act::Tap, "MV_PanelTool_1.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_1.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_2.png", 0, "MakeupView", 0.5},
    // A page change keeps the panel busy for 1 s.
    {nullptr, Act::TapRight, "PanelNext.png", 0, "MakeupView", 1.1},
    {nullptr, Act::Tap, "MV_PanelTool_3.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_4.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_4.png", 0, "MakeupView", 0.5},
    {nullptr, Act::TapRight, "PanelNext.png", 0, "MakeupView", 1.1},
    {nullptr, Act::Tap, "MV_PanelTool_5.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_6.png", 0, "LoadingVideo", 1.0},
    {nullptr, Act::None, nullptr, 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_6.png", 0, "MakeupView", 0.5},
    {nullptr, Act::TapRight, "PanelNext.png", 0, "MakeupView", 1.1},
    {nullptr, Act::Tap, "MV_PanelTool_7.png", 0, "LoadingVideo", 1.0},
    {nullptr, Act::None, nullptr, 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_7.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_7.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_7.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_8.png", 0, "LoadingVideo", 1.0},
    {nullptr, Act::None, nullptr, 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_8.png", 0, "MakeupView", 0.5},
    {nullptr, Act::TapRight, "PanelNext.png", 0, "MakeupView", 1.1},
    {nullptr, Act::Tap, "MV_PanelTool_9.png", 0, "LoadingVideo", 1.0},
    {nullptr, Act::None, nullptr, 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_9.png", 0, "MakeupView", 0.5},
    {nullptr, Act::Tap, "MV_PanelTool_10.png", 0, "LoadingVideo", 1.0},
    {nullptr, Act::None, nullptr, 0, "MakeupView", 0.5},
    // The celebration comes 2 s after the last tool's change, 0.4 s after its tap.
    {"MakeupView_done", Act::Tap, "MV_PanelTool_10.png", 0, "MakeupView", 3.0},
    {"DressupView_next", Act::Tap, "setting_Back.png", 0, "DressupView", 2.2},
};

std::vector<Stop> tourStops() {
    std::vector<Stop> stops = {
        {"LoadingScreen", Act::None, nullptr, 0, "LoadingScreen", 1.0},
        // The title screen takes input 2 s after it is built.
        {"MainScreen", Act::None, nullptr, 0, "MainScreen", 2.2},
        {"ExitPopup", Act::Back, nullptr, 0, "MainScreen", 0.7},
        {nullptr, Act::Back, nullptr, 0, "MainScreen", 0.7},
        {"LoadingScreen_ad", Act::Tap, "MS_play.png", 0, "LoadingScreen", 0.5},
        {"LevelScreen", Act::None, nullptr, 0, "LevelScreen", 0.5},
    };
    for (int i = 0; i < 8; ++i) {
        // Activities take input 2 s after they are built; then back to the level screen.
        stops.push_back({kActivities[i], Act::LevelPick, nullptr, i + 1, kActivities[i], 2.2});
        if (i == 2) stops.insert(stops.end(), std::begin(kMakeupPlay), std::end(kMakeupPlay));
        if (i < 7) stops.push_back({nullptr, Act::Back, nullptr, 0, "LevelScreen", 0.5});
    }
    // The car: all three decorations, two of them behind a rewarded video, open the car show.
    const Stop car[] = {
        {nullptr, Act::Tap, "CD_PanelTool_1.png", 0, "CarDecoration", 1.0},
        {nullptr, Act::TapRight, "PanelNext.png", 0, "CarDecoration", 0.8},
        {"LoadingVideo", Act::Tap, "CD_PanelTool_2.png", 0, "LoadingVideo", 1.0},
        {nullptr, Act::None, nullptr, 0, "CarDecoration", 0.5},  // the video played to the end
        {nullptr, Act::Tap, "CD_PanelTool_2.png", 0, "CarDecoration", 1.0},
        {nullptr, Act::TapRight, "PanelNext.png", 0, "CarDecoration", 0.8},
        {nullptr, Act::Tap, "CD_PanelTool_3.png", 0, "LoadingVideo", 1.0},
        {nullptr, Act::None, nullptr, 0, "CarDecoration", 0.5},
        // The next button comes up 2 s after the last decoration lands (0.4 s after its tap).
        {"CarDecoration_decorated", Act::Tap, "CD_PanelTool_3.png", 0, "CarDecoration", 3.0},
        // The show at its sparkle, half-way through.
        {"CarView", Act::Tap, "setting_Back.png", 0, "CarView", 9.0},
    };
    stops.insert(stops.end(), std::begin(car), std::end(car));
    return stops;
}

// Seconds a stop may take to come up: a loading screen with an advertisement waits for it
// (up to 10 s), the cover shows, and a fade follows.
constexpr double kStopTimeout = 30.0;
// The level screen's arrow bounce lasts 0.55 s; a tap during it is ignored.
constexpr double kArrowPause = 0.7;

bool tapPicture(Session& s, const char* picture, bool rightmost) {
    vel::Sprite* best = nullptr;
    for (vel::Sprite* sp : spritesWithPicture(s, picture)) {
        if (!isShown(*sp)) continue;
        if (!best || (rightmost && worldBox(*sp).getMidX() > worldBox(*best).getMidX())) best = sp;
    }
    if (!best) return false;
    vel::Rect box = worldBox(*best);
    s.tap({box.getMidX(), box.getMidY()});
    return true;
}

bool act(Session& s, const Stop& stop, std::string& why) {
    switch (stop.act) {
        case Act::None:
            return true;
        case Act::Back:
            s.back();
            s.frames(1);
            return true;
        case Act::Tap:
        case Act::TapRight:
            if (tapPicture(s, stop.target, stop.act == Act::TapRight)) return true;
            why = std::string("no picture \"") + stop.target + "\" to tap";
            return false;
        case Act::LevelPick:
            for (int i = 1; i < stop.count; ++i) {
                if (!tapPicture(s, "LS_Next.png", true)) {
                    why = "no next arrow on the level screen";
                    return false;
                }
                s.wait(kArrowPause);
            }
            if (tapPicture(s, "LS_level_", false)) return true;
            why = "no preview on the level screen";
            return false;
    }
    return false;
}

}  // namespace

int runTour(Session& s, const std::string& dir) {
    ContactSheet sheet;
    std::vector<Stop> stops = tourStops();
    int shots = 0, total = 0;
    for (const Stop& st : stops) total += st.shot != nullptr;

    for (const Stop& st : stops) {
        std::string why;
        if (!act(s, st, why)) {
            std::fprintf(stderr, "tour: stuck on %s: %s\n", s.sceneName().c_str(), why.c_str());
            return 1;
        }
        if (!waitForScene(s, st.scene, kStopTimeout)) {
            std::fprintf(stderr, "tour: %s did not come up within %.0f s (still on %s)\n", st.scene,
                         kStopTimeout, s.sceneName().c_str());
            return 1;
        }
        s.wait(st.settle);
        if (!st.shot) continue;
        char name[96];
        std::snprintf(name, sizeof name, "%02d_%s.png", ++shots, st.shot);
        std::string path = (std::filesystem::path(dir) / name).string();
        const vel::Texture2D& frame = s.renderFrame();
        if (!s.shot(path)) {
            std::fprintf(stderr, "tour: cannot write %s\n", path.c_str());
            return 1;
        }
        sheet.add(frame, st.shot);
        std::printf("tour: [%d/%d] %s at t=%.1f -> %s\n", shots, total, st.shot, s.time(), path.c_str());
        std::fflush(stdout);
    }
    std::string sheetPath = (std::filesystem::path(dir) / "contact_sheet.png").string();
    if (!sheet.save(sheetPath)) {
        std::fprintf(stderr, "tour: cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    std::printf("tour: contact sheet -> %s\n", sheetPath.c_str());
    return 0;
}

}  // namespace desktop
