/*
 * Builds a darkened dialog with a no and a yes button and takes touches only after a 0.1 s delay.
 * A touch on no removes the layer 0.2 s later, one on yes ends the director after the same wait.
 * The yes button's opacity doubles as the lock: either answer sets it to kUsedUp, and later
 * touches then return false.
 */
#include "game/app/exit_popup.h"

#include "engine/actions/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"
#include "game/kit/node_state.h"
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

void ExitPopup::setTouchRegister() { armInput(); }

bool ExitPopup::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (!isUsable(yesButton_)) return false;
    // The buttons are children of popup_, so the touch goes from this layer through world space
    // into the popup's own coordinates before the hit tests.
    vel::Vec2 inPopup = popup_->convertToNodeSpace(convertToWorldSpace(touchLocation()));
    if (hits(noButton_, inPopup)) {
        TapButton();
        // No uses up the yes button too, so a second tap during the 0.2 s wait can neither quit
        // the game nor queue another removal.
        yesButton_->setOpacity(kUsedUp);
        runAction(vel::Sequence::create({vel::DelayTime::create(kCloseDelay), vel::RemoveSelf::create()}));
    }
    if (hits(yesButton_, inPopup)) {
        yesButton_->setOpacity(kUsedUp);
        TapButton();
        runAction(vel::Sequence::create({
            vel::DelayTime::create(kCloseDelay),
            vel::CallFunc::create([] { vel::Director::getInstance()->end(); }),
        }));
    }
    return true;
}

}  // namespace game
