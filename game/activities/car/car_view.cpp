/*
 * Shows the decorated car driving in, gaining its balloons under a moment of black and driving
 * away into the distance. buildContent puts on the looks left in carMaintain and starts the show
 * at once; the body's action sequence sets the pace and calls flash and the particles on the way.
 */
#include "game/activities/car/car_view.h"

#include "engine/actions/actions.h"
#include "engine/scene/layer.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

// The show has no steps: its next button never comes up.
const FrameParams kFrame{
    .activity = "CarView",
    .backdrop = "Car_Bg.png",
};

const vel::Vec2 kBodyStart{384, -1000};
const vel::Vec2 kBodyStop{384, 200};
const vel::Vec2 kBodyGone{396, 824};
constexpr float kDriveIn = 5.0f;
constexpr float kWait = 2.0f;
constexpr float kDriveOff = 5.0f;
constexpr float kDistantScale = 0.05f;
constexpr float kVanish = 0.1f;
constexpr float kFlashFade = 0.5f;
constexpr int kFlashZ = 1000;
constexpr float kFlashScale = 5.0f;
// The home button invites the player to leave once the show is over.
constexpr float kHomePulseAfter = 15.0f;

}  // namespace

vel::RefPtr<vel::Scene> CarView::createScene() { return activityScene<CarView>(); }

CarView::CarView() : ActivityFrame(kFrame) {}

void CarView::buildContent() {
    car_ = buildCar(this, kBodyStart);
    for (int kind = 1; kind <= kDecorationKinds; ++kind) {
        // Look 0 means this kind was left off, and buildCar has already hidden it.
        int look = carMaintain[kind - 1];
        if (look == 0) continue;
        vel::Sprite* decoration = car_.decoration(kind);
        decoration->setVisible(true);
        decoration->setTag(look);
        decoration->setTexture(decorationPicture(kind, look));
    }
    // The balloons come in behind the flash.
    car_.part(3)->setOpacity(0);
    car_.part(4)->setOpacity(0);
    driveShow();
}

void CarView::driveShow() {
    // Timed from the start, the car stops at 5 s, flash runs from 7 to 8 s within the second wait,
    // and the sparkle and drive-off come at 9 s. The car is gone at 14.1 s. Its parts move and
    // shrink with it as the body's children.
    car_.body()->runAction(vel::Sequence::create({
        vel::MoveTo::create(kDriveIn, kBodyStop),
        vel::DelayTime::create(kWait),
        vel::CallFunc::create([this] { flash(); }),
        vel::DelayTime::create(kWait),
        vel::CallFunc::create([this] { setParticle(this, screenCentre(), true); }),
        vel::Spawn::create({
            vel::MoveTo::create(kDriveOff, kBodyGone),
            vel::ScaleTo::create(kDriveOff, kDistantScale),
        }),
        vel::ScaleTo::create(kVanish, 0.0f),
    }));
}

void CarView::flash() {
    vel::RefPtr<vel::LayerColor> cover = vel::LayerColor::create(vel::Color4B{0, 0, 0, 255});
    addChild(cover.get(), kFlashZ, kFlashTag);
    cover->setOpacity(0);
    cover->setScale(kFlashScale);
    // The balloons turn opaque when the black is full, at 0.5 s, so they are not seen popping in.
    cover->runAction(vel::Sequence::create({
        vel::FadeIn::create(kFlashFade),
        vel::CallFunc::create([this] {
            car_.part(3)->setOpacity(255);
            car_.part(4)->setOpacity(255);
        }),
        vel::FadeOut::create(kFlashFade),
        vel::RemoveSelf::create(),
    }));
}

void CarView::startState() {
    homeButton()->runAction(vel::Sequence::create({
        // Longer than the 14.1 s the car's whole drive takes.
        vel::DelayTime::create(kHomePulseAfter),
        vel::CallFunc::create([this] { homeButton()->runAction(pulseForever()); }),
    }));
}

}  // namespace game
