// The salon's bottom panel as data: the 29 tools with their pictures and places, the nine
// pages, and what each kind of tool does when it is applied and moved.
#pragma once

#include <span>

#include "engine/core/math.h"

namespace game {

inline constexpr int kPanelTools = 29;
inline constexpr int kPanelPages = 9;
inline constexpr int kTreatmentTool = 28;
inline constexpr int kFirstColourBottle = 14;
inline constexpr int kPanelZ = 10;
// Tools stand this far above the panel's y; the arrows sit at their height.
inline constexpr float kToolRise = 80;
inline constexpr float kArrowRise = 140;

// What a touch on the hair applies; at most one at a time, only while a finger is down.
enum class ToolKind {
    None,
    Shampoo,
    Shower,
    Towel,
    Steamer,
    Blower,
    Scissors,
    Trimmer,
    Razor,
    Grower,
    Comb,
    Curler,
    Straightener,
    SoftCurler,
    Colour,
};
inline constexpr int kToolKinds = 14;

struct PanelTool {
    const char* picture;
    float x;
    ToolKind kind;
};
extern const PanelTool kPanelToolTable[kPanelTools];

struct PanelPage {
    std::span<const int> tools;
};
extern const PanelPage kPanelPageTable[kPanelPages];

// What follows the finger while a kind is applied.
enum class Follower { None, Shower, Towel, Steamer, Blower, Sparkle };

struct KindRow {
    ToolKind kind;
    // 0: the face stays as it is; else the reacting face's mode.
    int lipMode;
    bool closeEyes;
    // Follows the finger while it moves; a particle system among them starts on activation.
    Follower follower;
    const char* loop;  // looping sound on activation, or null
    const char* rub;   // paced rubbing sound while moving, or null
    float pace;
};
const KindRow& kindRow(ToolKind kind);

}  // namespace game
