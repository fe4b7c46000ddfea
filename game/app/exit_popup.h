// The game's own "leave the game?" dialog. The main screen adds it with tag 333 and closes it
// with the back key; no closes it, yes ends the program.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "engine/scene/layer.h"

namespace vel {
class Sprite;
}

namespace game {

class ExitPopup : public vel::Layer {
public:
    bool init() override;
    void setTouchRegister();

    // False while the popup is closing or quitting (the yes button at 254).
    bool onTouchesBegan(vel::Touch* touch, vel::Event* event);
    void onTouchesMoved(vel::Touch* touch, vel::Event* event);
    void onTouchesEnded(vel::Touch* touch, vel::Event* event);
    void onTouchesCancelled(vel::Touch* touch, vel::Event* event);
    // The main screen's handler does the closing.
    void onKeyReleased(vel::KeyCode, vel::Event*) {}

private:
    vel::Sprite* popup_ = nullptr;
    vel::Sprite* noButton_ = nullptr;
    vel::Sprite* yesButton_ = nullptr;
    vel::Vec2 touchLocation_;
};

}  // namespace game
