// A scripted way through a scene, written in game terms next to the scene it plays. The tour
// plays each scene's path from end to end; the monkey can mix single steps of the running
// scene's path into its random events, so it also reaches what only a finished scene shows.
// The program behind the driver (a window, headless, a test) stays out of the game.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/scene.h"

namespace game {

// What a path may do to the running game. Points are design units.
class PlayDriver {
public:
    virtual ~PlayDriver() = default;
    // A down and an up at one point.
    virtual void tap(vel::Vec2 at) = 0;
    // A tap at the centre of a shown picture whose name starts with `picture`: the first in
    // draw order, or the rightmost (of two arrows, the next one). False when none shows.
    virtual bool tapPicture(std::string_view picture, bool rightmost = false) = 0;
    // Down at the first point, through the others in `seconds`, up at the last.
    virtual void drag(std::span<const vel::Vec2> points, double seconds) = 0;
    // The back key, and one frame for it to act.
    virtual void back() = 0;
    virtual void wait(double seconds) = 0;
    // Plays until a scene of that class runs with no fade in progress; false after the timeout.
    virtual bool waitForScene(std::string_view sceneClass, double timeoutSeconds) = 0;
    // A picture of the current frame under that name; false when it cannot be kept.
    virtual bool shot(std::string_view name) = 0;
    // The running scene, to look up its nodes; null before the first.
    virtual vel::Scene* runningScene() const = 0;
    // On the level screen: pages to the activity of that class and taps its preview. False
    // when the level screen does not show it.
    virtual bool openFromLevelScreen(std::string_view sceneClass) = 0;
};

// Tap and Drag points are in the scene layer's coordinates, where the scene places its nodes; a
// squeezed narrow screen moves them with the layer.
struct PlayStep {
    enum class Do { Nothing, Tap, TapPicture, TapRightmost, Drag, Back, Run };
    Do act = Do::Nothing;
    const char* picture = nullptr;        // TapPicture, TapRightmost
    vel::Vec2 at{};                       // Tap
    std::span<const vel::Vec2> points{};  // Drag
    double seconds = 0;                   // Drag
    bool (*run)(PlayDriver&) = nullptr;   // Run: anything the others cannot say
    const char* scene = nullptr;          // the class that must run afterwards
    double settle = 0;                    // seconds to wait once it runs, before the shot
    const char* shot = nullptr;           // the shot's name; null: none
};

using PlayPath = std::span<const PlayStep>;

// A loading screen with an advertisement waits for it (up to 10 s), then a fade: a step may
// take this long to bring its scene up.
inline constexpr double kStepTimeout = 30.0;

// The step's action only, as the monkey uses it. False, with why, when it could not act.
bool doStep(PlayDriver& driver, const PlayStep& step, std::string& why);
// The action, then its scene, the settle time and the shot.
bool playStep(PlayDriver& driver, const PlayStep& step, std::string& why);
bool playPath(PlayDriver& driver, PlayPath path, std::string& why);

}  // namespace game
