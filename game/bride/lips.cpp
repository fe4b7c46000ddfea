/*
 * Animates mouths and eyelids, either for a given time or until told to stop. The timed helpers
 * turn seconds into whole open-and-close cycles through lipCycles() and finish in the resting
 * state. LipAction() instead loops until its next call. Each start stops the sprite's earlier
 * actions first, so animations do not pile up.
 */
#include <cmath>

#include "engine/actions/actions.h"
#include "game/bride/bride.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

constexpr const char* kLipsClosed = "Girl_Lips_1.png";
constexpr const char* kLipsOpen = "Girl_Lips_2.png";
constexpr const char* kLidOpen = "Girl_EyeBlink_5.png";

}  // namespace

int lipCycles(float seconds) {
    // In double and truncated: 0.3 s is one cycle, 0.2 s too.
    double n = std::floor(double(seconds) / 0.1 * 0.5);
    // Anything shorter than one cycle, and a negative time, gives 0, which the callers take as
    // rest without an animation.
    return n > 0 ? int(n) : 0;
}

void speakTwoPictures(vel::Sprite* lips, const char* closed, const char* open, float seconds) {
    if (!lips) return;
    lips->stopAllActions();
    lips->setTexture(closed);
    int n = lipCycles(seconds);
    if (n == 0) return;
    // Open comes first, so that each cycle ends on the closed picture.
    lips->runAction(vel::Repeat::create(vel::Animate::create({open, closed}, kLipFrameSeconds), unsigned(n)));
}

void pulseMouthOverlay(vel::Sprite* overlay, float seconds) {
    pulseMouthOverlayCycles(overlay, lipCycles(seconds));
}

void pulseMouthOverlayCycles(vel::Sprite* overlay, int cycles) {
    if (!overlay) return;
    overlay->stopAllActions();
    overlay->setOpacity(0);
    if (cycles <= 0) return;
    overlay->runAction(vel::Repeat::create(vel::Sequence::create({
                                               vel::FadeIn::create(kLipFrameSeconds),
                                               vel::FadeOut::create(kLipFrameSeconds),
                                           }),
                                           unsigned(cycles)));
}

vel::Sprite* ReactingFace::createSquintLid(vel::Node* parent, vel::Vec2 at, int z) {
    vel::Sprite* squint = createSprite(parent, kLidOpen, at, unsigned(z), 1, 1);
    // The blink loop runs from creation, even while hidden; LipAction() only switches its
    // visibility.
    squint->runAction(vel::RepeatForever::create(vel::Animate::create(
        {"Girl_EyeBlink_4.png", "Girl_EyeBlink_3.png", "Girl_EyeBlink_2.png"}, kLipFrameSeconds)));
    squint->setVisible(false);
    return squint;
}

void ReactingFace::LipAction(int mode) {
    if (!lips_) return;
    lips_->stopAllActions();
    lips_->setTexture(kLipsClosed);
    if (lid_) lid_->setVisible(true);
    if (squint_) squint_->setVisible(false);
    // Every mode has gone back to rest by now; only mode 2 starts talking.
    if (mode != 2) return;
    if (lid_) lid_->setVisible(false);
    if (squint_) squint_->setVisible(true);
    // The list ends on two open frames and starts on one, so the mouth stays open for three frames
    // where the loop joins.
    lips_->runAction(vel::RepeatForever::create(vel::Animate::create(
        {kLipsOpen, kLipsClosed, kLipsOpen, kLipsClosed, kLipsOpen, kLipsOpen}, kLipFrameSeconds)));
}

}  // namespace game
