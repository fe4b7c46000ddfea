/*
 * Stores and claims each touch by default, and registers listeners only while none are live.
 */
#include "game/kit/touch_layer.h"

namespace game {

bool TouchLayer::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    return true;
}

void TouchLayer::armInput() {
    if (isInputLive()) return;
    listeners_ = registerLayerInput(this);
}

}  // namespace game
