// The spa's tools, each carried over the face as a player would.
#include <gtest/gtest.h>

#include "tests/game/activities/spa/spa_world.h"

namespace {

using game::SpaView;
using game::spa::Part;
using spatest::centreOf;
using spatest::SpaTest;

}  // namespace
