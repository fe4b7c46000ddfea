/*
 * Holds the player on a picture while an advertisement is fetched, then moves on to the
 * destination. createScene fills in the destination and the wish for an advertisement after init
 * has run; from 2 s on, tick asks the host once and polls it every 0.1 s. startLeaving runs when
 * the host is ready, when nothing was wanted or when the 10 s limit has cleared both flags, and
 * leave follows 1 s later. The two subclasses share all of this and differ in their host call
 * table and their createScene.
 */
#include "game/app/loading_screen.h"

#include "engine/actions/actions.h"
#include "engine/platform/alert.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings.h"
#include "engine/text/label.h"
#include "game/app/level_screen.h"
#include "game/app/main_screen.h"
#include "game/bridge/bridge_class.h"
#include "game/globals/globals.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

const OrientedPoint kLabelAt{{512, 252}, {384, 316}};
const OrientedPoint kLoadingTextAt{{487, 192}, {359, 256}};

// Each dot hides, waits `hidden`, shows, waits `shown`: they appear one per second and vanish
// together every 4 s.
struct Dot {
    OrientedPoint at;
    float hidden;
    float shown;
};
// hidden and shown add up to 4 s in each row, which keeps the endless loops in step: the dots
// appear at 1, 2 and 3 s and all hide at 4 s.
const Dot kDots[] = {
    {{{577, 179}, {449, 243}}, 1.f, 3.f},
    {{{592, 179}, {464, 243}}, 2.f, 2.f},
    {{{607, 179}, {479, 243}}, 3.f, 1.f},
};

// Other screens are moved down by this much besides the narrow-screen squeeze.
constexpr float kWideScreenDrop = -50.f;
constexpr float kFirstTick = 2.0f;
constexpr float kTickInterval = 0.1f;
constexpr float kGiveUpSeconds = 10.f;
constexpr float kLeaveDelay = 1.0f;
constexpr const char* kTickKey = "removeLoading";
constexpr const char* kPermissionKey = "isPermission";

// LoadingLayer keeps a reference to its table, not a copy, so the tables must outlive the layers;
// at namespace scope they do.
const LoadingHostCalls kFullScreenAd{
    &BridgeClass::requestFullScreenAd,
    &BridgeClass::checkFullScreenAdStatus,
    &BridgeClass::showFullScreenAd,
    true,
    false,
};
const LoadingHostCalls kRewardedVideo{
    &BridgeClass::requestRewardedVideo,
    &BridgeClass::checkRewardedVideoAdStatus,
    &BridgeClass::showRewardedVideo,
    false,
    true,
};

vel::RefPtr<vel::Action> blinkForever(const Dot& dot) {
    return vel::RepeatForever::create(vel::Sequence::create({
        vel::FadeOut::create(0),
        vel::DelayTime::create(dot.hidden),
        vel::FadeIn::create(0),
        vel::DelayTime::create(dot.shown),
    }));
}

}  // namespace

bool LoadingLayer::init() {
    if (!vel::Layer::init()) return false;
    buildPicture();
    destination_ = kNotConfigured;
    adWanted_ = adRequested_ = false;
    schedule([this](float) { tick(); }, kTickInterval, vel::kRepeatForever, kFirstTick, kTickKey);
    // The host may never report an advertisement: give up waiting after 10 s.
    runAction(vel::Sequence::create({
        vel::DelayTime::create(kGiveUpSeconds),
        vel::CallFunc::create([this] { adWanted_ = adRequested_ = false; }),
    }));
    return true;
}

void LoadingLayer::buildPicture() {
    adjustForNarrowScreen(this);
    if (!isIphone5) setPositionY(kWideScreenDrop);
    createMirroredBackdrop(this, "LoadingScreen.png");

    vel::RefPtr<vel::Label> label = vel::Label::createWithSystemFont("", "arial", 50);
    label->setAlignment(vel::TextHAlignment::CENTER, vel::TextVAlignment::CENTER);
    label->enableShadow(vel::Color4B{0, 0, 0, 255}, vel::Size(2, -2), 0);
    label->setPosition(kLabelAt.here());
    addChild(label.get());
    label_ = label.get();

    createSprite(this, "LoadingText.png", kLoadingTextAt.here(), 0, 1, 1);
    for (const Dot& dot : kDots) {
        vel::Sprite* sprite = createSprite(this, "LoadingTextDot.png", dot.at.here(), 0, 1, 1);
        sprite->runAction(blinkForever(dot));
    }
}

void LoadingLayer::tick() {
    if (destination_ == kNotConfigured) return;
    if (adWanted_ && !adRequested_) {
        adRequested_ = true;
        host_.request();
    }
    // The second test covers both ways to go on without an advertisement. With none wanted, the
    // first tick at 2 s leaves; once the 10 s limit has cleared the flags, the next tick does.
    if (host_.isReady() || !adRequested_) startLeaving();
}

void LoadingLayer::startLeaving() {
    if (host_.asksPermission) {
        vel::Settings* settings = vel::Settings::getInstance();
        if (!settings->getBool(kPermissionKey, false)) {
            settings->setBool(kPermissionKey, true);
            settings->flush();
            BridgeClass::requestTrakingPermission();
        }
    }
    label_->runAction(vel::ScaleTo::create(1.0f, 0.0f));
    // The tick has to stop here, or the next one 0.1 s later would start leaving again and show
    // the advertisement twice.
    unschedule(kTickKey);
    // After the 10 s limit adWanted_ is false, so an advertisement that was given up on is not
    // shown.
    if (adWanted_) host_.show();
    runAction(vel::Sequence::create({
        vel::DelayTime::create(kLeaveDelay),
        vel::CallFunc::create([this] { leave(); }),
    }));
}

void LoadingLayer::leave() {
    BridgeClass::showBannerAd();
    switch (destination_) {
        case kToLevelScreen:
            fadeToScene(LevelScreen::createScene());
            break;
        case kToMainScreen:
            fadeToScene(MainScreen::createScene());
            break;
        case kBackToActivity:
            // LoadingScreen's table has popsBack false, so destination 11 changes no scene there;
            // LoadingVideo is pushed, so popping uncovers the activity beneath.
            if (host_.popsBack) vel::Director::getInstance()->popScene();
            break;
        default:
            break;  // not a destination: the screen stays with its dots blinking
    }
}

LoadingScreen::LoadingScreen() : LoadingLayer(kFullScreenAd) {}

vel::RefPtr<vel::Scene> LoadingScreen::createScene(int target, bool withAd) {
    vel::RefPtr<LoadingScreen> layer = vel::create<LoadingScreen>();
    vel::RefPtr<vel::Scene> scene = sceneHolding(layer);
    // Being offline counts as wanting no advertisement: the screen then leaves at the first tick
    // instead of waiting up to 10 s.
    if (withAd && isConnectedToInternet()) {
        layer->label_->setString("Ad is");
        layer->adWanted_ = true;
    } else {
        layer->label_->setString("Resources are");
    }
    // Set after creation because init puts destination_ back to kNotConfigured, on which tick does
    // nothing.
    layer->destination_ = target;
    return scene;
}

LoadingVideo::LoadingVideo() : LoadingLayer(kRewardedVideo) {}

vel::RefPtr<vel::Scene> LoadingVideo::createScene(int target, bool withVideo) {
    vel::RefPtr<LoadingVideo> layer = vel::create<LoadingVideo>();
    vel::RefPtr<vel::Scene> scene = sceneHolding(layer);
    if (withVideo) {
        layer->label_->setString("Video Ad is");
        // When offline, adWanted_ stays false, so the layer starts leaving at the first tick and
        // shows no video.
        if (isConnectedToInternet()) {
            layer->adWanted_ = true;
        } else {
            // Ask for a video for next time and tell the player why there is none now.
            BridgeClass::requestRewardedVideo();
            vel::showAlert("Whoops!", "SLOW or NO INTERNET\nPlease check your connection and Try again...");
        }
    } else {
        layer->label_->setString("Resources are");
    }
    layer->destination_ = target;
    return scene;
}

}  // namespace game
