// How the hair salon is played through: the treatment, a wash, a cut, a blow-dry, curls and a
// colour, then the next button into the spa.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath hairSalonPlay();

}  // namespace game
