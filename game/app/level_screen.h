// The level screen: one activity preview at a time between a previous and a next arrow; a tap
// on the preview opens that activity. Nothing is locked and nothing is kept.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/event.h"
#include "engine/scene/scene.h"
#include "game/kit/touch_layer.h"

namespace vel {
class Sprite;
}

namespace game {

class LevelScreen : public TouchLayer {
public:
    // Slots run from 1 to the story's slot count.
    static constexpr int kFirstActivity = 1;

    static vel::RefPtr<vel::Scene> createScene();
    bool init() override;

    void setTouchRegister();
    // Opens the selected activity through a 1 s fade; outside the slots nothing happens.
    void nextPrevChange();

    bool onTouchesBegan(vel::Touch* touch, vel::Event* event) override;
    void onKeyReleased(vel::KeyCode key, vel::Event* event) override;

    int selectedActivity() const { return selected_; }

private:
    bool tapHome(vel::Vec2 p);
    bool tapArrow(vel::Vec2 p, vel::Sprite* arrow, int step);
    bool tapPreview(vel::Vec2 p);
    void showSelectedPreview();

    vel::Sprite* backdrop_ = nullptr;
    vel::Sprite* preview_ = nullptr;
    vel::Sprite* nextArrow_ = nullptr;
    vel::Sprite* previousArrow_ = nullptr;
    vel::Sprite* homeButton_ = nullptr;
    int selected_ = kFirstActivity;
};

}  // namespace game
