/*
 * Runs the shared life of an activity layer, from building to leaving. init() builds the backdrop,
 * content and top bar in that order, then starts the activity and schedules registerTouch(). A new
 * touch is tried on the top bar first and otherwise reaches onActivityTouch() while the backdrop
 * is idle. Both buttons and the back key call onLeave() before fading to another scene, and
 * cleanup() calls it once more.
 */
#include "game/kit/activity_frame.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/runtime/event_listener.h"

namespace game {
namespace {

constexpr const char* kHomePicture = "setting_Menu.png";
constexpr const char* kNextPicture = "setting_Back.png";
constexpr const char* kRegisterKey = "registerTouch";
constexpr const char* kDoneShowKey = "viewDone";

}  // namespace

vel::RefPtr<vel::Action> pressBounce(std::function<void()> then) {
    return vel::Sequence::create({
        vel::ScaleTo::create(0.2f, 0.9f),
        vel::ScaleTo::create(0.2f, 1.0f),
        vel::CallFunc::create(std::move(then)),
    });
}

bool ActivityFrame::init() {
    if (!vel::Layer::init()) return false;
    adjustForNarrowScreen(this);
    if (params_.backdrop) backdrop_ = createMirroredBackdrop(this, params_.backdrop);
    buildContent();
    buildTopBar();
    // Wipes anything buildContent() marked as done; startState() runs after this, so steps it
    // marks are kept.
    done_.fill(0);
    startState();
    scheduleOnce([this](float) { registerTouch(); }, params_.inputAfter, kRegisterKey);
    return true;
}

void ActivityFrame::buildTopBar() {
    homeButton_ = createSprite(this, kHomePicture, kHomeButtonAt.here(), unsigned(params_.topBarZ), 1, 1);
    nextButton_ = createSprite(this, kNextPicture, params_.nextAt.here(), unsigned(params_.topBarZ), 1, 1);
    if (!params_.nextShown) nextButton_->setScale(0);
}

bool ActivityFrame::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (isLeaving()) return true;
    // A popup of the activity may hold the top bar; the tap then goes to its tools.
    bool topBar = topBarTakesTaps();
    if (topBar && hits(homeButton_, touchLocation())) {
        leaveThrough(homeButton_, &ActivityFrame::levelScreen);
    } else if (topBar && hits(nextButton_, touchLocation())) {
        leaveThrough(nextButton_, &ActivityFrame::nextScene);
    }
    // The tap that leaves acts on nothing else.
    if (!isLeaving() && (!backdrop_ || isIdle(backdrop_))) onActivityTouch();
    return true;
}

void ActivityFrame::leaveThrough(vel::Sprite* button,
                                 vel::RefPtr<vel::Scene> (ActivityFrame::*destination)()) {
    TapButton();
    // It is the home button that is marked even when next was tapped, because isLeaving() reads
    // only that button. From here on, further touches are claimed but do nothing.
    homeButton_->setOpacity(kUsedUp);
    onLeave();
    // The destination scene is built in the follow-up, after the 0.4 s bounce, while onLeave() has
    // already run at the tap.
    button->runAction(pressBounce([this, destination] { fadeToScene((this->*destination)()); }));
}

void ActivityFrame::onTouchesMoved(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (!heldTool_ || !heldTool_->getParent()) return;
    // The touch is in layer coordinates and the tool may hang under another node, so the point
    // goes through world space into that parent's space.
    vel::Vec2 world = convertToWorldSpace(touchLocation());
    heldTool_->setPosition(heldTool_->getParent()->convertToNodeSpace(world));
}

void ActivityFrame::onTouchesEnded(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (heldTool_ && heldTool_->getParent()) {
        // After a release with a held tool, touchLocation() is in the tool's parent's coordinates,
        // the same space as the tool's position, and no longer in the layer's.
        setTouchLocation(heldTool_->getParent()->convertToNodeSpace(convertToWorldSpace(touchLocation())));
    }
}

void ActivityFrame::onKeyReleased(vel::KeyCode key, vel::Event*) {
    if (key != vel::KeyCode::Back) return;
    // Both off at once, so a second press cannot leave twice.
    listeners().touches->setEnabled(false);
    listeners().keys->setEnabled(false);
    onLeave();
    vel::AudioEngine::getInstance()->stopAllEffects();
    fadeToScene(levelScreen());
}

void ActivityFrame::setDone(int index) {
    if (index < 0 || index >= kDoneFlags) return;
    // Setting rather than counting up makes a repeated step harmless: its flag stays 1 and the sum
    // does not grow.
    done_[std::size_t(index)] = 1;
    checkViewDone();
}

void ActivityFrame::checkViewDone() {
    if (params_.stepCount <= 0) return;
    int sum = 0;
    for (uint8_t flag : done_) sum += flag;
    // The match must be exact. With stepCount 3 and steps 0 to 2, the third step gives 3 and
    // passes; the latch makes it 4, so repeating a step stops here.
    if (sum != params_.stepCount) return;
    // The last flag latches the done state so the sum cannot come back to N.
    done_[kDoneFlags - 1] = 1;
    scheduleOnce(
        [this](float) {
            setParticle(this, screenCentre(), true);
            nextButton_->runAction(pulseForever());
        },
        kDoneShowDelay, kDoneShowKey);
}

vel::RefPtr<vel::Scene> ActivityFrame::nextScene() { return nextSceneRoute(params_.activity); }

vel::RefPtr<vel::Scene> ActivityFrame::levelScreen() { return levelScreenRoute(); }

// Pushing the video screen only exits the layer for a while; cleanup is the layer's end.
void ActivityFrame::cleanup() {
    onLeave();
    vel::Layer::cleanup();
}

}  // namespace game
