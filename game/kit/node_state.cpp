/*
 * Loops two scale steps with absolute targets, so the pulse settles into the same range whatever
 * scale it starts from.
 */
#include "game/kit/node_state.h"

#include "engine/actions/actions.h"

namespace game {

vel::RefPtr<vel::Action> pulseForever() {
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::ScaleTo::create(0.3f, 0.9f),
        vel::ScaleTo::create(0.3f, 1.0f),
    }));
}

}  // namespace game
