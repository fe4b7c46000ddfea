/*
 * Plays the use of a tool: tap sound, particle trails to the targets and a wiggle of the item,
 * with the effect following after kWiggleSeconds.
 */
#include "game/kit/item_use.h"

#include <utility>

#include "engine/actions/actions.h"
#include "game/kit/scene_helpers.h"

namespace game {

vel::RefPtr<vel::Action> toolWiggle() {
    return vel::Sequence::create({
        vel::RotateTo::create(0.1f, -5),
        vel::RotateTo::create(0.2f, 5),
        vel::RotateTo::create(0.1f, 0),
    });
}

void trailsTo(vel::Node* parent, vel::Vec2 from, std::span<const vel::Vec2> targets, float seconds) {
    for (vel::Vec2 to : targets) FollowParticle(parent, from, to, seconds);
}

void useItem(vel::Node* parent, vel::Node* item, vel::Node* waiter, vel::Vec2 from,
             std::span<const vel::Vec2> targets, std::function<void()> effect) {
    TapItem();
    trailsTo(parent, from, targets);
    item->runAction(toolWiggle());
    // The delay runs on the waiter, so with a separate waiter, stopping the item's actions does
    // not cancel the effect, while stopping the waiter's does.
    waiter->runAction(vel::Sequence::create({
        vel::DelayTime::create(kWiggleSeconds),
        vel::CallFunc::create(std::move(effect)),
    }));
}

}  // namespace game
