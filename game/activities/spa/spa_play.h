// How the spa is played through by real taps and drags: the three mask steps, pimples and
// brows, patches, cucumbers with the steamer, the glow, then the next arrow to the makeup.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath spaPlay();

}  // namespace game
