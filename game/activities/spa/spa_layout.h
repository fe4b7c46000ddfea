// The spa's content as data: the figure in build order, the stray hairs, pimples, check
// points and shower nozzles, the panel's tools and icons, and what each panel step shows.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "game/kit/screen.h"

namespace game::spa {

// What a figure row is to the scene.
enum class Part : uint8_t {
    Body,
    EyeWhites,
    Eye,
    WhiteShadow,
    Face,
    FaceGlow,
    Makeup5,
    Makeup3,
    Lips,
    EyeLid,
    HairTowel,
    Dust,
    Dots,
    DarkCircle,
    Hair,
    Pimple,
    Charcoal,
    Pink,
    Patch,
    Facewash,
    Cucumber,
};

struct FigureRow {
    Part part;
    const char* picture;
    vel::Vec2 at;
    int z = 0;
    bool flippedX = false;
    uint8_t opacity = 255;
};

inline constexpr int kEyeLidZ = 7;
inline constexpr int kFigureRows = 50;
inline constexpr int kHairs = 20;
// Each stray hair is turned this much more than the one before.
inline constexpr float kHairTurn = 60;
inline constexpr int kPimples = 7;
inline constexpr int kCheckPoints = 18;
inline constexpr int kNozzles = 14;
inline constexpr int kTools = 17;
inline constexpr int kIcons = 6;
inline constexpr int kSteps = 6;

// In creation order; equal z-orders draw in this order.
extern const std::array<FigureRow, kFigureRows> kFigure;
extern const std::array<vel::Vec2, kCheckPoints> kCheckPointsAt;
// In the shower picture's own coordinates.
extern const std::array<vel::Vec2, kNozzles> kShowerNozzles;

struct ToolRow {
    const char* picture;
    vel::Vec2 at;  // over the panel's y
    int step;
    // Shown by the icon at the same place; still hit-tested and carrying the tool's state.
    bool hidden = false;
};
extern const std::array<ToolRow, kTools> kPanelTools;

struct IconRow {
    const char* picture;
    vel::Vec2 at;
    int tag;  // the first tool of its step
};
extern const std::array<IconRow, kIcons> kPanelIcons;

// What a step pops in; an opacity of kKept leaves the tool's state as it is.
inline constexpr int kKept = -1;
struct StepTool {
    int tool;
    int opacity;
};
struct StepRow {
    std::array<StepTool, 4> tools;
    int count;
    int icon;
    int iconOpacity;
    // The cucumber step: its slices are scaled in instead of popping, with a fresh picture.
    bool cucumbers = false;
};
extern const std::array<StepRow, kSteps> kStepTable;

inline constexpr const char* kBackground = "Spa_Bg.png";
inline constexpr const char* kBottomPanel = "BottomPanel.png";
inline constexpr const char* kArrowPicture = "PanelNext.png";
inline constexpr vel::Vec2 kLeftArrowAt{50, 140};
inline constexpr OrientedPoint kRightArrowAt{{974, 140}, {718, 140}};
inline constexpr const char* kCheckPointPicture = "waterDrop.png";
inline constexpr int kDropBatchCapacity = 29;
inline constexpr const char* kSteamDefinition = "DryerParticle.plist";
inline constexpr float kSteamRotation = -90;
inline constexpr int kHeldToolZ = 15;
inline constexpr int kPaintSurfaceZ = 5;
inline constexpr int kCheckPointZ = 6;
inline constexpr int kRaisedMakeupZ = 6;
inline constexpr int kPluckedHairZ = 9;
inline constexpr int kPopDirtZ = 3;
// Small sparkle bursts go off at the charcoal layer's place.
inline constexpr vel::Vec2 kBurstAt{399, 521};
inline constexpr vel::Vec2 kParked{100000, 100000};
// The carried tool stands this far above the finger.
inline constexpr vel::Vec2 kLift{0, 80};

}  // namespace game::spa
