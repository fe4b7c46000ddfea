#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "game/bride/bride.h"

namespace game {
namespace {

constexpr int kClosedTag = 5;
constexpr int kClosedFrame = 4;
constexpr int kLastFrame = 8;
// The blink's open phase ends after 35 + r steps, r in 0..15.
constexpr int kOpenSteps = 35;
constexpr unsigned kOpenSpread = 16;
// Open again after a hold: 3 to 4.5 s before the next blink.
constexpr float kRestSeconds = 3.0f;
constexpr float kRestSpread = 1.5f;

const char* const kLidFrames[kLastFrame + 1] = {
    "Girl_EyeBlink_5.png", "Girl_EyeBlink_4.png", "Girl_EyeBlink_3.png",
    "Girl_EyeBlink_2.png", "Girl_EyeBlink_1.png", "Girl_EyeBlink_2.png",
    "Girl_EyeBlink_3.png", "Girl_EyeBlink_4.png", "Girl_EyeBlink_5.png",
};

bool isOpen(int frame) { return frame == 0 || frame == kLastFrame; }

}  // namespace

const char* EyeBlink::lidPicture(int frame) {
    if (frame < 0 || frame > kLastFrame) return nullptr;
    return kLidFrames[frame];
}

void EyeBlink::attach(vel::Sprite* lid, vel::Sprite* lashes) {
    lid_ = lid;
    lashes_ = lashes;
}

void EyeBlink::startEyeBlink() { run(Walk::Blink, 0); }

void EyeBlink::startEyeBlinkFromStop() {
    if (!lid_) return;
    eyesClosed_ = false;
    run(Walk::Reopen, lid_->getTag() < kClosedTag ? -1 : +1);
}

void EyeBlink::stopEyeBlink(bool close) {
    if (!lid_) return;
    eyesClosed_ = true;
    int tag = lid_->getTag();
    if (!close) {
        run(Walk::StopOpen, tag < kLastFrame ? -1 : +1);
        return;
    }
    // Already closed: a step would walk it through open and back.
    if (tag == kClosedTag) {
        lid_->stopAllActions();
        showFrame(kClosedFrame);
        return;
    }
    run(Walk::Close, tag < kClosedTag ? +1 : -1);
}

void EyeBlink::run(Walk walk, int direction) {
    if (!lid_) return;
    lid_->stopAllActions();
    lid_->runAction(vel::RepeatForever::create(vel::Sequence::create({
        vel::DelayTime::create(kStepSeconds),
        vel::CallFunc::create([this, walk, direction] { step(walk, direction); }),
    })));
}

void EyeBlink::step(Walk walk, int direction) {
    int tag = lid_->getTag();
    if (walk == Walk::Blink) {
        unsigned r = vel::random32() % kOpenSpread;
        int next = tag + 1 > kOpenSteps + int(r) ? 1 : tag + 1;
        lid_->setTag(next);
        showFrame(next - 1);
        return;
    }
    int t = tag + direction;
    // Past the last frame going up wraps to the first; going down from the long open phase
    // walks the tag back unseen, one a step.
    if (direction > 0 && t >= 10) t = 1;
    lid_->setTag(t < 1 ? 9 : t);
    int frame = t < 1 ? kLastFrame : t - 1;
    showFrame(frame);
    if (walk == Walk::Close && frame == kClosedFrame) {
        lid_->stopAllActions();
    } else if (walk == Walk::StopOpen && isOpen(frame)) {
        lid_->stopAllActions();
    } else if (walk == Walk::Reopen && isOpen(frame)) {
        restOpen();
    }
}

void EyeBlink::showFrame(int frame) {
    // Tags climb far past the last frame while the lid stays open; those change nothing.
    const char* picture = lidPicture(frame);
    if (!picture) return;
    if (lid_->getPictureName() != picture) lid_->setTexture(picture);
    if (lashes_) lashes_->setVisible(isOpen(frame));
}

void EyeBlink::restOpen() {
    lid_->stopAllActions();
    showFrame(0);
    float rest = kRestSeconds + kRestSpread * float(vel::randomFraction());
    lid_->runAction(vel::Sequence::create({
        vel::DelayTime::create(rest),
        vel::CallFunc::create([this] { startEyeBlink(); }),
    }));
}

}  // namespace game
