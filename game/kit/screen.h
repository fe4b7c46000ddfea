// Screen conventions every scene shares: the design area's orientation, its centre and the
// squeeze that narrow screens get.
#pragma once

#include "engine/core/math.h"

namespace vel {
class Node;
}

namespace game {

// The design area (1024 x 768 or 768 x 1024 after launch) is wider than tall.
bool isLandscape();
// The design area's size.
vel::Size designArea();
// Picks the landscape or the portrait value, tested on the current design area.
vel::Vec2 byOrientation(vel::Vec2 landscape, vel::Vec2 portrait);
// (512, 384) landscape, (384, 512) portrait.
vel::Vec2 screenCentre();

// A position that depends on the orientation, for the scenes' tables.
struct OrientedPoint {
    vel::Vec2 landscape;
    vel::Vec2 portrait;
    vel::Vec2 here() const { return byOrientation(landscape, portrait); }
};

// A position written against the design area, as in (W / 2, 550) or (W - 55, H - 55):
// x = w x W + dx, y = h x H + dy.
struct DesignPoint {
    float w, dx, h, dy;
    vel::Vec2 here() const;
};

// On a narrow screen (isIphone5) the root layer is squeezed: horizontally to 0.8 in landscape;
// in portrait vertically to 0.8 and moved down to y = -102. Other screens are left alone.
void adjustForNarrowScreen(vel::Node* layer);

}  // namespace game
