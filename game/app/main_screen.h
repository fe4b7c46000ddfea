// The title screen: the bride under the title, a pulsing play button, the sound switch and the
// share and more-apps buttons. The back key opens the exit popup.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "engine/scene/scene.h"
#include "game/kit/touch_layer.h"

namespace vel {
class Sprite;
}

namespace game {

class MainScreen : public TouchLayer {
public:
    // The exit popup's tag while it is open.
    static constexpr int kPopupTag = 333;

    static vel::RefPtr<vel::Scene> createScene();
    bool init() override;

    // The title sparkle: petals sweeping over the title from left to right.
    void titleAction();
    void setTouchRegister();

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onKeyReleased(vel::KeyCode key, vel::Event* event) override;

private:
    void share();
    void switchSound();

    vel::Sprite* backdrop_ = nullptr;
    vel::Sprite* title_ = nullptr;
    vel::Sprite* playButton_ = nullptr;
    vel::Sprite* soundButton_ = nullptr;
    vel::Sprite* moreAppsButton_ = nullptr;
    vel::Sprite* shareButton_ = nullptr;
};

}  // namespace game
