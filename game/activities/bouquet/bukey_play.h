// How the bouquet scene is played through: the countdown, the throw, the name panel dragged
// under the falling bouquet, the celebration and the next arrow into the photoshoot; then a
// second visit in which all five girls miss and the replay arrow throws again.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath bukeyPlay();

}  // namespace game
