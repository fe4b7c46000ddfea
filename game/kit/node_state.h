// What a node's state means across the scenes: its opacity doubles as a mark (usable, used up
// or busy, dimmed), a tap is a test of its box, and it is idle while no action runs on it.
#pragma once

#include <cstdint>

#include "engine/actions/action.h"
#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace game {

// Takes taps.
inline constexpr uint8_t kUsable = 255;
// Used up, or (on a screen's busy mark) leaving.
inline constexpr uint8_t kUsedUp = 254;
// Dimmed: an arrow at its end, a step not reached yet.
inline constexpr uint8_t kDimmed = 150;

// p in the node's parent's coordinates.
inline bool hits(const vel::Node* node, vel::Vec2 p) { return node->getBoundingBox().containsPoint(p); }
inline bool isIdle(const vel::Node* node) { return node->getNumberOfRunningActions() == 0; }
inline bool isUsable(const vel::Node* node) { return node->getOpacity() == kUsable; }
// A tap at p that the node takes: usable and within its box.
inline bool takesTap(const vel::Node* node, vel::Vec2 p) { return isUsable(node) && hits(node, p); }

// The endless pulse between 0.9 and 1 (0.3 s each way) of a button that invites a tap; from
// scale 0 it first grows.
vel::RefPtr<vel::Action> pulseForever();

}  // namespace game
