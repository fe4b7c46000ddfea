// What using a panel item looks like in the makeup, dress-up and car scenes: the tap sound,
// sparkle trails from the finger to the targets, the item's wiggle, and the item's effect as
// the wiggle ends.
#pragma once

#include <functional>
#include <span>

#include "engine/actions/action.h"
#include "engine/core/math.h"
#include "engine/scene/node.h"

namespace game {

inline constexpr float kWiggleSeconds = 0.4f;
inline constexpr float kTrailSeconds = 0.4f;

// -5 deg in 0.1 s, +5 deg in 0.2 s, back to 0 in 0.1 s.
vel::RefPtr<vel::Action> toolWiggle();

// One trail from `from` to each target, all started together.
void trailsTo(vel::Node* parent, vel::Vec2 from, std::span<const vel::Vec2> targets,
              float seconds = kTrailSeconds);

// TapItem, the trails on `parent`, the wiggle on `item`, and `effect` once the wiggle is over.
// The wait runs on `waiter`, not on the item: a page turn stops every item's actions and must
// not lose the use.
void useItem(vel::Node* parent, vel::Node* item, vel::Node* waiter, vel::Vec2 from,
             std::span<const vel::Vec2> targets, std::function<void()> effect);

}  // namespace game
