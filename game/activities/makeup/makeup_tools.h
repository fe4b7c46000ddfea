// The makeup panel's tools: where each sits, which category it changes and where its
// sparkles fly.
#pragma once

#include <array>
#include <span>

#include "engine/core/math.h"

namespace game {

inline constexpr int kMakeupTools = 10;

struct MakeupTool {
    vel::Vec2 at;
    // Makeup category it advances.
    int category;
    // Where its trails land: one or two.
    std::array<vel::Vec2, 2> targets;
    int targetCount;
    std::span<const vel::Vec2> trailTargets() const { return {targets.data(), std::size_t(targetCount)}; }
};

// Index = tool index, from 0; page p holds tools 2p - 2 and 2p - 1.
extern const std::array<MakeupTool, kMakeupTools> kMakeupToolTable;

}  // namespace game
