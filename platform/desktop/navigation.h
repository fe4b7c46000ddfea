// Finding what a player would tap: sprites by picture, their boxes on screen, and waiting for
// a scene to come up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/sprite.h"
#include "engine/testing/finders.h"

namespace desktop {

class Session;

using vel::testing::worldBox;
// Sprites of the running scene showing a picture whose name starts with prefix, in draw order.
std::vector<vel::Sprite*> spritesWithPicture(const Session& session, std::string_view prefix);
// Whether the node and all its parents are visible and it has an area on screen.
bool isShown(const vel::Node& node);

// Plays frames until `scene` runs with no fade in progress; false after timeout seconds.
bool waitForScene(Session& session, std::string_view scene, double timeoutSeconds);

}  // namespace desktop
