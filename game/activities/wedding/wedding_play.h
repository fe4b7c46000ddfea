// How the ceremony is played through by real taps on what it shows: the popup arrow when it
// is offered, YES, three panels and done for each ring, each ring, and at the end the pulsing
// next arrow into the bouquet. About eight and a half minutes of game time.
#pragma once

#include <optional>

#include "engine/core/math.h"
#include "game/kit/play_path.h"

namespace game {

class WeddingView;

PlayPath weddingPlay();

// Where a player taps now to move the ceremony on (the next design, the done button, the
// ring, the answer, the popup arrow), in world design units; none while nothing is offered.
std::optional<vel::Vec2> ceremonyOfferedTap(const WeddingView& view, bool yes);

}  // namespace game
