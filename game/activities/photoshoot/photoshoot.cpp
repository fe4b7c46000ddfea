/*
 * Builds the photo scene and turns touches into its actions. Pages, couple, camera parts and photo
 * buttons are all created up front, and modes mostly change by opacity instead of by adding nodes.
 * A starting touch stops the timed backdrop changes, onActivityTouch then picks at most one
 * control, and drags over the wheel go through turnWheel to zoom. The wheel's tag, wheelPoint_ and
 * the couple's scale and position carry the state from one move to the next.
 */
#include "game/activities/photoshoot/photoshoot.h"

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/scene/layer.h"
#include "game/activities/photoshoot/photoshoot_layout.h"
#include "game/bride/bride.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"

namespace game {

using namespace photoshoot;

namespace {

const FrameParams kFrame{
    .activity = "Photoshoot",
    // The pages are the backdrop; the frame's would hold the tools while the wheel clicks.
    .backdrop = nullptr,
    .topBarZ = 200,
    .inputAfter = 1.0f,
    .nextShown = true,
};

constexpr const char* kClickSound = "plucker hair pick.mp3";

vel::Sprite* place(vel::Node* parent, const NodePlace& row) {
    vel::Sprite* sprite = createSprite(parent, row.picture, row.at.here(), unsigned(row.z), 1, 1);
    sprite->setAnchorPoint(row.anchor);
    sprite->setOpacity(row.opacity);
    return sprite;
}

// The moves are relative, so each round starts where the last one ended: the rows of kFocusWander
// must add up to zero, or the mark drifts away.
vel::RefPtr<vel::Action> focusWander() {
    std::vector<vel::RefPtr<vel::FiniteTimeAction>> moves;
    for (const FocusMove& m : kFocusWander) moves.push_back(vel::MoveBy::create(m.seconds, m.by));
    return vel::RepeatForever::create(vel::Sequence::create(std::move(moves)));
}

}  // namespace

// Must name the same figure CreateCharacter builds, or the list misses pictures the scene shows.
void Photoshoot::choicePictures(std::vector<std::string>& into) { figurePictures(kFullBodyFigure, into); }

vel::RefPtr<vel::Scene> Photoshoot::createScene() { return activityScene<Photoshoot>(); }

Photoshoot::Photoshoot() : ActivityFrame(kFrame) {}

void Photoshoot::buildContent() {
    // Built like a backdrop and parked out of sight: it only paces the wheel's clicks.
    throttle_ = createMirroredBackdrop(this, kThrottlePicture);
    throttle_->setPosition(kParked);
    // Pages and couple are added without a z order, so the couple comes second to stand in front.
    buildPages();
    CreateCharacter();
    buildCameraNodes();
    buildResultNodes();
}

void Photoshoot::buildPages() {
    std::vector<vel::RefPtr<vel::Node>> pages;
    for (int n = 1; n <= kBackdrops; ++n) {
        vel::RefPtr<vel::Layer> page = vel::Layer::create();
        createSprite(page.get(), formatted(kBackdropFormat, n), kCentre.here(), 0, 1, 1);
        pages.push_back(page);
    }
    vel::RefPtr<PageScrollLayer> layer = PageScrollLayer::create(pages, 0);
    layer->setBounceEnable(false);
    addChild(layer.get());
    pages_ = layer.get();
}

// Groom and bride share one layer, so zoom can scale and move them as a pair.
void Photoshoot::CreateCharacter() {
    vel::RefPtr<vel::Layer> couple = vel::Layer::create();
    couple->setPosition(kCoupleAt);
    addChild(couple.get());
    couple_ = couple.get();
    groom_ = createSprite(couple_, kGroom, kGroomAt, 0, 1, 1);
    buildFigure(couple_, kFullBodyFigure);
}

void Photoshoot::buildCameraNodes() {
    // Slots pair with the rows of kCameraNodes by index: reordering one without the other puts
    // pictures and positions on the wrong members.
    vel::Sprite** slots[] = {&focus_, &surround_, &camera_, &shutter_, &wheel_};
    for (std::size_t i = 0; i < std::size(slots); ++i) *slots[i] = place(this, kCameraNodes[i]);
    focus_->runAction(focusWander());
    // The tag holds the number of the wheel picture on show, from 1 to kWheelFrames; turnWheel
    // counts on from it.
    wheel_->setTag(1);
    // A finger sliding onto the wheel compares its first move with the wheel, not an unset point.
    wheelPoint_ = wheel_->getPosition();
}

void Photoshoot::buildResultNodes() {
    vel::Sprite** slots[] = {&dim_, &frame_, &close_, &share_, &save_};
    for (std::size_t i = 0; i < std::size(slots); ++i) *slots[i] = place(this, kResultNodes[i]);
    dim_->setColor(vel::Color3B::BLACK);
    // The frame spins in round every photo: worth its quads although it is a big picture.
    frame_->getTexture()->setQuadsAtAnySize();
}

void Photoshoot::startState() {
    cameraView_ = place(this, kCameraViewButton);
    scheduleAutoChange();
}

// The key lets onTouchesBegan cancel the timer; tapClose schedules it again once a photo is put
// away.
void Photoshoot::scheduleAutoChange() {
    schedule([this](float) { autoChangeBG(); }, kAutoChangeSeconds, kAutoChangeKey);
}

// The remainder is 0 to 20, so pages run from 1 to 21: a draw of 43 gives page 2. The page already
// on show can be drawn again.
void Photoshoot::autoChangeBG() { pages_->moveToPage(1 + int(vel::random32() % kBackdrops)); }

// The miniature doubles as the flag: takeCameraViewPart adds it under this tag and closecameraView
// removes it.
bool Photoshoot::isCameraMode() const { return getChildByTag(kViewfinderTag) != nullptr; }

bool Photoshoot::onTouchesBegan(vel::Touch* touch, vel::Event* event) {
    wheelPoint_ = convertTouchToNodeSpace(touch);
    if (!isLeaving()) unschedule(kAutoChangeKey);
    return ActivityFrame::onTouchesBegan(touch, event);
}

void Photoshoot::pauseInput() {
    homeButton()->setOpacity(kUsedUp);
    homeButton()->runAction(vel::FadeTo::create(1.0f, kUsable));
}

void Photoshoot::onActivityTouch() {
    // The home or the next button has just taken the tap.
    if (isLeaving()) return;
    vel::Vec2 p = touchLocation();
    // cameraClick makes this button usable again before the photo spins in, so the photo check is
    // what keeps camera mode from opening underneath it.
    if (!isPhotoShown() && takesTap(cameraView_, p)) {
        tapCameraView();
    } else if (takesTap(shutter_, p)) {
        tapShutter();
    } else if (takesTap(wheel_, p)) {
        wheelPoint_ = p;
    } else if (takesTap(close_, p)) {
        tapClose();
    } else if (takesTap(share_, p)) {
        tapShare();
    } else if (takesTap(save_, p)) {
        tapSave();
    }
}

void Photoshoot::tapCameraView() {
    TapButton();
    pauseInput();
    cameraView_->runAction(pressBounce([this] { opencameraView(); }));
}

void Photoshoot::tapShutter() {
    TapButton();
    playSound("camera.mp3");
    pauseInput();
    cameraClick();
}

void Photoshoot::onTouchesMoved(vel::Touch* touch, vel::Event* event) {
    ActivityFrame::onTouchesMoved(touch, event);
    vel::Vec2 p = touchLocation();
    // Off the wheel wheelPoint_ stays put, so a finger coming back is compared with its last point
    // there or with where the touch began.
    if (!takesTap(wheel_, p)) return;
    turnWheel(p);
}

void Photoshoot::turnWheel(vel::Vec2 at) {
    // The delay on the parked node is the timer: moves that arrive while it runs still turn the
    // wheel, but silently.
    if (isIdle(throttle_)) {
        throttle_->runAction(vel::DelayTime::create(kClickThrottleSeconds));
        playSound(kClickSound);
    }
    bool up = at.y > wheelPoint_.y;
    int frame = wheel_->getTag() + (up ? 1 : -1);
    // The wheel wraps round: up from kWheelFrames gives 1, down from 1 gives kWheelFrames. Only
    // the zoom has end stops.
    if (frame > kWheelFrames) frame = 1;
    if (frame < 1) frame = kWheelFrames;
    wheel_->setTag(frame);
    wheel_->setTexture(formatted(kWheelFormat, frame));
    zoom(up);
    wheelPoint_ = at;
}

void Photoshoot::zoom(bool up) {
    float scale = couple_->getScale() + (up ? kZoomStep : -kZoomStep);
    vel::Vec2 at = couple_->getPosition() + vel::Vec2(0, up ? -kZoomShift : kZoomShift);
    // Passing a limit sets the position along with the scale, so small errors from many steps are
    // dropped at either end. At scale 1, one more step down lands on exactly 1 and kCoupleAt, the
    // same state cameraClick resets to.
    if (scale > kMaxZoom) {
        scale = kMaxZoom;
        at = kCoupleZoomedAt;
    } else if (scale < kMinZoom) {
        scale = kMinZoom;
        at = kCoupleAt;
    }
    couple_->setScale(scale);
    couple_->setPosition(at);
}

}  // namespace game
