// How the photoshoot is played through: a backdrop that changes by itself, a swipe, camera
// mode zoomed to the full by the wheel, the photo saved, shared and closed, then the next
// button into the car.
#pragma once

#include "game/kit/play_path.h"

namespace game {

PlayPath photoshootPlay();

}  // namespace game
