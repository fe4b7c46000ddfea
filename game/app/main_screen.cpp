/*
 * Presents the screen from which play leads through LoadingScreen to the level screen, while
 * smaller buttons open other apps, share a picture or switch the sound. Two timers follow init:
 * the petal burst over the title after 1 s and touch input after 2 s. The exit popup is a child
 * found by kPopupTag: while it is there, this layer acts on no touch and the back key removes it.
 * Delays run on the title and the backdrop serve as cooldowns, since isIdle fails while they last.
 */
#include "game/app/main_screen.h"

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"
#include "game/app/exit_popup.h"
#include "game/app/loading_screen.h"
#include "game/app/volume.h"
#include "game/bridge/bridge_class.h"
#include "game/globals/globals.h"
#include "game/kit/node_state.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

struct Picture {
    const char* file;
    vel::Vec2 at;
};
const Picture kCharacter{"MS_character.png", {489, 364}};
const Picture kTable{"MS_Table.png", {174.08f, 145.84f}};
const Picture kTitle{"MS_tital.png", {402.43f, 964}};
const Picture kPlay{"MS_play.png", {115, 465.29f}};
const Picture kMoreApps{"setting_MoreApp.png", {68, 696}};
const Picture kShare{"setting_Share.png", {268, 696}};
constexpr vel::Vec2 kSoundAt{168, 596};
constexpr const char* kPlayRay = "MS_play_ray.png";

// Petals over the title: a flower burst carried along this spline.
const std::vector<vel::Vec2> kSparklePath{{74.75f, 1083.54f}, {396.29f, 926.91f}, {670.72f, 1065.91f}};
constexpr float kSparkleSweep = 0.85f;

constexpr float kTitleAfter = 1.0f;
// The burst started at 1 s sweeps for 0.85 s, so it has crossed the title before touches count at
// 2 s.
constexpr float kInputAfter = 2.0f;
constexpr float kTitleCooldown = 3.0f;
constexpr float kBackDebounce = 0.5f;
constexpr int kPopupZ = 1000;

// The file name comes from Music itself, 1 giving Setting_sound_1.png and 0 giving
// Setting_sound_0.png, so a picture is needed for both values.
std::string soundPicture() { return "Setting_sound_" + std::to_string(Music) + ".png"; }

// The scales are absolute, so a button tapped again in mid-bounce still ends at 1.0; this suits
// only buttons that rest at that scale.
void pressBounce(vel::Node* button) {
    button->runAction(vel::Sequence::create({
        vel::ScaleTo::create(0.1f, 0.9f),
        vel::ScaleTo::create(0.1f, 1.0f),
    }));
}

}  // namespace

vel::RefPtr<vel::Scene> MainScreen::createScene() { return sceneHolding(vel::create<MainScreen>()); }

bool MainScreen::init() {
    if (!vel::Layer::init()) return false;
    adjustForNarrowScreen(this);
    backdrop_ = createMirroredBackdrop(this, "MS_bg.png");
    createSprite(this, kCharacter.file, kCharacter.at, 0, 1, 1);
    createSprite(this, kTable.file, kTable.at, 0, 1, 1);
    title_ = createSprite(this, kTitle.file, kTitle.at, 0, 1, 1);
    playButton_ = createSprite(this, kPlay.file, kPlay.at, 0, 1, 1);
    vel::Size play = playButton_->getContentSize();
    // As a child of the play button the ray takes part in the pulse below; its position is the
    // button's centre in the button's own coordinates.
    createSprite(playButton_, kPlayRay, {play.width * 0.5f, play.height * 0.5f}, ~0u, 1, 1);
    playButton_->runAction(vel::RepeatForever::create(vel::Sequence::create({
        vel::ScaleTo::create(0.3f, 1.0f),
        vel::ScaleTo::create(0.2f, 0.9f),
    })));

    soundButton_ = createSprite(this, soundPicture(), kSoundAt, 0, 1, 1);
    moreAppsButton_ = createSprite(this, kMoreApps.file, kMoreApps.at, 0, 1, 1);
    shareButton_ = createSprite(this, kShare.file, kShare.at, 0, 1, 1);

    scheduleOnce([this](float) { titleAction(); }, kTitleAfter, "titleAction");
    scheduleOnce([this](float) { setTouchRegister(); }, kInputAfter, "setTouchRegister");
    return true;
}

void MainScreen::titleAction() {
    playSound("Sparkle_5.mp3");
    vel::RefPtr<vel::ParticleSystem> petals = vel::ParticleSystem::createFlower(500);
    petals->setTexture("ToolCompletion.png");
    petals->setStartColor({1, 1, 1, 1});
    petals->setEndColor({1, 1, 1, 1});
    petals->setLife(1.0f);
    petals->setAngleVar(360);
    petals->setRadialAccel(1.0f);
    petals->setStartSpinVar(180);
    // Emission lasts 1 s, a little longer than the 0.85 s sweep, so petals are thrown out along
    // the whole path.
    petals->setDuration(1.0f);
    petals->setPosition(kSparklePath.front());
    addChild(petals.get());
    petals->runAction(vel::CardinalSplineTo::create(kSparkleSweep, kSparklePath, 1.0f));
}

void MainScreen::setTouchRegister() { armInput(); }

bool MainScreen::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    storeTouch(touch);
    if (getChildByTag(kPopupTag)) return true;  // the exit popup has the screen
    vel::Vec2 p = touchLocation();
    if (hits(playButton_, p)) {
        setParticle(this, playButton_->getPosition(), false);
        fadeToScene(LoadingScreen::createScene(LoadingLayer::kToLevelScreen, true));
    } else if (hits(moreAppsButton_, p)) {
        TapButton();
        pressBounce(moreAppsButton_);
        BridgeClass::moreApps();
    } else if (hits(shareButton_, p)) {
        TapButton();
        pressBounce(shareButton_);
        share();
    } else if (hits(soundButton_, p)) {
        TapButton();
        pressBounce(soundButton_);
        switchSound();
    } else if (hits(title_, p) && isIdle(title_)) {
        // The bare delay keeps title_ busy for 3 s so that taps cannot stack bursts; the timed
        // burst from init calls titleAction directly and starts no cooldown.
        title_->runAction(vel::DelayTime::create(kTitleCooldown));
        titleAction();
    }
    return true;
}

void MainScreen::share() {
    // The shared picture shows the whole screen unsqueezed, without the three buttons. The
    // squeeze also moved the layer down, so that is undone too, or the picture would lose
    // its bottom edge.
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    vel::Vec2 position = getPosition();
    setScale(1.0f);
    setPosition(0, 0);
    vel::Sprite* buttons[] = {moreAppsButton_, shareButton_, soundButton_};
    for (vel::Sprite* b : buttons) b->setVisible(false);
    // The layer is put back as soon as this returns, so the picture has to be taken within the
    // call.
    BridgeClass::shareImage();
    for (vel::Sprite* b : buttons) b->setVisible(true);
    setScale(scaleX, scaleY);
    setPosition(position);
}

void MainScreen::switchSound() {
    Music = Music == 1 ? 0 : 1;
    setAllVolumes(Music == 1 ? 1.0f : kSilentVolume);
    // This has to follow the change of Music, since soundPicture builds the name from it.
    // GameApp::enterForeground reads the same value to decide whether the volumes return.
    soundButton_->setTexture(soundPicture());
}

void MainScreen::onKeyReleased(vel::KeyCode key, vel::Event*) {
    if (key != vel::KeyCode::Back || !isIdle(backdrop_)) return;
    // Further back presses are ignored for 0.5 s, or a quick double press would open the popup and
    // remove it again.
    backdrop_->runAction(vel::DelayTime::create(kBackDebounce));
    if (getChildByTag(kPopupTag)) {
        removeChildByTag(kPopupTag);
    } else {
        vel::RefPtr<ExitPopup> popup = vel::create<ExitPopup>();
        addChild(popup.get(), kPopupZ, kPopupTag);
    }
}

}  // namespace game
