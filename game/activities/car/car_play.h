// How the car decoration is played through: every decoration applied, two of them behind a
// rewarded video, then the next button into the car show.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath carDecorationPlay();

}  // namespace game
