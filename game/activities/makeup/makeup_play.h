// How the makeup is played through: every tool once, the locked ones after a rewarded video
// watched to the end, then the next arrow on to the dress-up.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath makeupPlay();

}  // namespace game
