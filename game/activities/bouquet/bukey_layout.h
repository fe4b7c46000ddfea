// The bouquet scene's pictures, names and timings.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "game/kit/screen.h"

namespace game::bukey {

struct PicturePlace {
    const char* picture;
    DesignPoint at;
    int z;
    vel::Vec2 anchor{0.5f, 0.5f};
    float rotation = 0;
    float scale = 1;
};

// The bride from behind, her light and her throwing hand; the backdrop comes from the frame.
inline constexpr PicturePlace kLight{"BVB_BgLight.png", {0.5f, 0, 0.5f, 0}, 2};
inline constexpr PicturePlace kGirl{"BVB_Girl.png", {0, 371, 0, 801}, 1};
inline constexpr PicturePlace kThrowingHand{"BVB_Hand.png", {0, 403, 0, 881}, 0, {0.22f, 0.1f}, -180};
inline constexpr PicturePlace kNamePanel{"BVB_NamePanel.png", {0.5f, 0, 0, 100}, 0};

// The thrown bouquet's place and size before each throw.
inline constexpr const char* kThrownFormat = "BVB_Bukey_%d.png";
inline constexpr vel::Vec2 kThrownAt{373, 833};
inline constexpr float kThrownScale = 0.2f;
inline constexpr int kThrownFrontZ = 3;

// In the name panel's own coordinates.
inline constexpr const char* kHandFormat = "BVB_Hand_%d.png";
inline constexpr vel::Vec2 kRightHandAt{316, 180.5f};
inline constexpr vel::Vec2 kLeftHandAt{120, 180.5f};
inline constexpr vel::Vec2 kCaughtAt{193, 257.5f};

inline constexpr const char* kGirlNames[] = {"Isabela", "Ava", "Maza", "Kely", "Mantha"};
inline constexpr int kGirls = 5;

inline constexpr const char* kFont = "ROCCB___.ttf";
inline constexpr float kNameSize = 80;
inline constexpr vel::Color4B kNameColour{150, 0, 0, 255};
inline constexpr int kNameOutline = 5;

// The countdown: each word shows for a second, the k-th from k seconds on.
inline constexpr const char* kCountdownWords[] = {"Ready!", "3", "2", "1"};
inline constexpr float kCountdownSize = 200;
inline constexpr int kCountdownZ = 500;
inline constexpr uint8_t kCountdownDim = 150;
inline constexpr float kCountdownFade = 1.0f;
inline constexpr float kCountdownHold = 4.0f;
inline constexpr float kCountdownAfter = 2.0f;

// The throw from the front view.
inline constexpr const char* kHandBouquetFormat = "DV_UseItem_3_%d.png";
inline constexpr const char* kRaisedArm = "BVF_HandUp.png";
inline constexpr int kFrontZ = 150;
inline constexpr int kFlyingZ = 200;
inline constexpr float kFlyingRise = 2000;

// One turn's flight: d = 3 + 2 r1 s, x = (W - 200) r2 + 100, h = 700 + 200 r3.
inline constexpr float kFlightWait = 1.0f;
inline constexpr float kFlightBase = 3.0f, kFlightSpread = 2.0f;
inline constexpr float kLandingMargin = 100;
inline constexpr float kArcBase = 700, kArcSpread = 200;
inline constexpr float kFallDrop = 1000;
inline constexpr float kFallSeconds = 1.0f;

// A catch: the finger near the bouquet and near the panel's centre at once.
inline constexpr float kCatchReach = 100;
inline constexpr float kPanelReach = 170;
// The panel's centre stays this far from either edge.
inline constexpr float kPanelEdge = 100;

inline constexpr vel::Vec2 kParked{100000, 100000};
inline constexpr int kCatchableTag = 10;
inline constexpr int kDraggedTag = 10;
inline constexpr int kReplayTag = 10;
inline constexpr const char* kReplayPicture = "setting_Replay.png";

}  // namespace game::bukey
