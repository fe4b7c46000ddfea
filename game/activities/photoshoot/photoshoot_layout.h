// Where the photoshoot's pictures go and how its zoom and focus mark move.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "game/kit/node_state.h"
#include "game/kit/screen.h"

namespace game::photoshoot {

struct NodePlace {
    const char* picture;
    DesignPoint at;
    int z;
    uint8_t opacity;
    vel::Vec2 anchor{0.5f, 0.5f};
};

inline constexpr DesignPoint kCentre{0.5f, 0, 0.5f, 0};

// Focus mark, black surround, camera on its stand, shutter, zoom wheel: seen in camera mode.
inline constexpr NodePlace kCameraNodes[] = {
    {"PSV_Focus.png", {0.5f, 0, 0, 550}, 5, 0},
    {"PSV_BlackPart.png", kCentre, 5, 0},
    {"PSV_CameraWithStand.png", {0.5f, 0, 0, -130}, 5, 0, {0.5f, 0}},
    {"PSV_Camera_button.png", {0, 260, 0, 300}, 5, 0},
    {"PSV_Zoom_scrolling_01.png", {0, 484, 0, 186}, 5, 0},
};

// Dim layer (tinted black), photo frame, close, share and save: seen once a photo is taken.
inline constexpr NodePlace kResultNodes[] = {
    {"DV_Bg.png", kCentre, 250, 0},
    {"PSV_Frame.png", kCentre, 250, 0},
    {"setting_Right.png", {0, 683, 0, 916}, 250, 0},
    {"setting_Share.png", {0, 85, 0, 916}, 250, 0},
    {"setting_Save.png", {0, 185, 0, 916}, 250, 0},
};

inline constexpr NodePlace kCameraViewButton{"setting_CameraView.png", {0, 155, 1, -55}, 200, kUsable};

inline constexpr const char* kBackdropFormat = "PSV_Bg_%d.jpg";
inline constexpr const char* kGroom = "PSV_Boy.png";
inline constexpr vel::Vec2 kGroomAt{186, 536};
inline constexpr const char* kThrottlePicture = "setting_Menu.png";
inline constexpr vel::Vec2 kParked{100000, 100000};

// The couple at rest, and where it stands at the largest zoom.
inline constexpr vel::Vec2 kCoupleAt{50, 0};
inline constexpr vel::Vec2 kCoupleZoomedAt{0, -350};
inline constexpr float kZoomStep = 0.01f;
inline constexpr float kZoomShift = 3.5f;

inline constexpr const char* kWheelFormat = "PSV_Zoom_scrolling_0%d.png";
inline constexpr int kWheelFrames = 3;
inline constexpr float kClickThrottleSeconds = 0.2f;

// The focus mark's wander, repeated for ever; the moves add up to nothing.
struct FocusMove {
    vel::Vec2 by;
    float seconds;
};
inline constexpr FocusMove kFocusWander[] = {
    {{-20, 0}, 1}, {{40, 0}, 2},    {{-20, 0}, 1}, {{0, 20}, 1},   {{0, -40}, 2},  {{0, 20}, 1},
    {{20, 20}, 1}, {{-40, -40}, 2}, {{20, 20}, 1}, {{-20, 20}, 1}, {{40, -40}, 2}, {{-20, 20}, 1},
};

// The viewfinder: the mask picture and where the miniature sits.
inline constexpr const char* kMaskPicture = "PSV_whiteMaskPart.png";
inline constexpr vel::Vec2 kSnapshotLift{0, 30};
inline constexpr vel::Vec2 kViewfinderAt{338, 191};

inline constexpr float kPhotoScale = 0.8f;

}  // namespace game::photoshoot
