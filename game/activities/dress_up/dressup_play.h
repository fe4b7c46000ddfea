// How the dress-up is played through: every thumbnail, the locked ones after a rewarded video
// watched to the end, the panel slid away to see the dress, then the next arrow on to the
// ceremony.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath dressupPlay();

}  // namespace game
