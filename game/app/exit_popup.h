// The game's own "leave the game?" dialog. The main screen adds it with tag 333 and closes it
// with the back key; no closes it, yes ends the program.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "game/kit/touch_layer.h"

namespace vel {
class Sprite;
}

namespace game {

class ExitPopup : public TouchLayer {
public:
    bool init() override;
    void setTouchRegister();

    // False while the popup is closing or quitting (the yes button at 254).
    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    // The main screen's key handler does the closing.

private:
    vel::Sprite* popup_ = nullptr;
    vel::Sprite* noButton_ = nullptr;
    vel::Sprite* yesButton_ = nullptr;
};

}  // namespace game
