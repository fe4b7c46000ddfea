/*
 * Asks the director for the size at each call, so the orientation follows the current design area.
 * A square area counts as portrait.
 */
#include "game/kit/screen.h"

#include "engine/runtime/director.h"
#include "engine/scene/node.h"
#include "game/globals/globals.h"

namespace game {

vel::Size designArea() { return vel::Director::getInstance()->getWinSize(); }

bool isLandscape() {
    vel::Size s = designArea();
    return s.width > s.height;
}

vel::Vec2 byOrientation(vel::Vec2 landscape, vel::Vec2 portrait) {
    return isLandscape() ? landscape : portrait;
}

// Fixed halves of 1024 x 768, not computed from the current design area.
vel::Vec2 screenCentre() { return byOrientation({512, 384}, {384, 512}); }

vel::Vec2 DesignPoint::here() const {
    // On a 1024 x 768 area {1, -55, 1, -55} gives (969, 713).
    vel::Size area = designArea();
    return {w * area.width + dx, h * area.height + dy};
}

void adjustForNarrowScreen(vel::Node* layer) {
    if (!isIphone5 || !layer) return;
    if (isLandscape()) {
        layer->setScaleX(0.8f);
    } else {
        layer->setScaleY(0.8f);
        layer->setPositionY(-102.f);
    }
}

}  // namespace game
