#include "game/app/exit_popup.h"

#include "engine/actions/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"
#include "game/kit/input.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// The darkening behind the dialog reaches well past the screen's edges.
constexpr vel::Color4B kShade{0, 0, 0, 150};
constexpr float kShadeScale = 5.0f;
// The two buttons sit this far in from the popup's sides, at this height.
constexpr float kButtonInset = 147.f;
constexpr float kButtonY = 90.f;
constexpr float kInputAfter = 0.1f;
constexpr float kCloseDelay = 0.2f;
// The yes button's opacity is the popup's busy mark.
constexpr uint8_t kAccepting = 255;
constexpr uint8_t kBusy = 254;

}  // namespace

bool ExitPopup::init() {
    if (!vel::Layer::init()) return false;
    vel::RefPtr<vel::LayerColor> shade = vel::LayerColor::create(kShade);
    shade->setScale(kShadeScale);
    addChild(shade.get());

    popup_ = createSprite(this, "Exit_Popup.png", screenCentre(), 0, 1, 1);
    float width = popup_->getContentSize().width;
    noButton_ = createSprite(popup_, "Exit_Popup_No.png", {kButtonInset, kButtonY}, 0, 1, 1);
    yesButton_ = createSprite(popup_, "Exit_Popup_Yes.png", {width - kButtonInset, kButtonY}, 0, 1, 1);

    scheduleOnce([this](float) { setTouchRegister(); }, kInputAfter, "setTouchRegister");
    return true;
}

void ExitPopup::setTouchRegister() { registerLayerInput(this); }

bool ExitPopup::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    touchLocation_ = convertTouchToNodeSpace(touch);
    if (yesButton_->getOpacity() != kAccepting) return false;
    vel::Vec2 inPopup = popup_->convertToNodeSpace(convertToWorldSpace(touchLocation_));
    if (noButton_->getBoundingBox().containsPoint(inPopup)) {
        TapButton();
        yesButton_->setOpacity(kBusy);
        runAction(vel::Sequence::create({vel::DelayTime::create(kCloseDelay), vel::RemoveSelf::create()}));
    }
    if (yesButton_->getBoundingBox().containsPoint(inPopup)) {
        yesButton_->setOpacity(kBusy);
        TapButton();
        runAction(vel::Sequence::create({
            vel::DelayTime::create(kCloseDelay),
            vel::CallFunc::create([] { vel::Director::getInstance()->end(); }),
        }));
    }
    return true;
}

void ExitPopup::onTouchesMoved(vel::Touch* touch, vel::Event*) {
    touchLocation_ = convertTouchToNodeSpace(touch);
}

void ExitPopup::onTouchesEnded(vel::Touch* touch, vel::Event*) {
    touchLocation_ = convertTouchToNodeSpace(touch);
}

void ExitPopup::onTouchesCancelled(vel::Touch* touch, vel::Event* event) { onTouchesEnded(touch, event); }

}  // namespace game
