// What the car tests start from: the game world with no car looks chosen yet.
#pragma once

#include <algorithm>

#include "game/activities/car/car_figure.h"
#include "tests/game/app/game_world.h"

namespace cartest {

struct CarWorld : apptest::GameWorld {
    CarWorld() { std::fill(std::begin(game::carMaintain), std::end(game::carMaintain), 0); }
    ~CarWorld() { std::fill(std::begin(game::carMaintain), std::end(game::carMaintain), 0); }
};

inline vel::Vec2 centreOf(const vel::Node* n) {
    vel::Rect box = n->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace cartest
