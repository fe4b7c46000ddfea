#include "game/app/standin_activity.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/sprite.h"
#include "game/app/activities.h"
#include "game/app/loading_screen.h"
#include "game/kit/scene_helpers.h"
#include "game/kit/screen.h"

namespace game {
namespace {

const OrientedPoint kHomeAt{{55, 713}, {55, 969}};
constexpr int kTopBarZ = 100;
constexpr float kInputAfter = 2.0f;
// The home button's opacity is the busy mark while the scene leaves.
constexpr uint8_t kAccepting = 255;
constexpr uint8_t kBusy = 254;

}  // namespace

template <class A>
vel::RefPtr<vel::Scene> StandinActivity::sceneFor(const char* backdrop) {
    return sceneHolding(vel::create<A>(backdrop));
}

// Each activity's backdrop; a definition goes when the activity's own scene replaces it.
vel::RefPtr<vel::Scene> hairSalon::createScene() { return sceneFor<hairSalon>("Spa_Bg.png"); }
vel::RefPtr<vel::Scene> SpaView::createScene() { return sceneFor<SpaView>("Spa_Bg.png"); }
vel::RefPtr<vel::Scene> MakeupView::createScene() { return sceneFor<MakeupView>("MV_Bg.png"); }
vel::RefPtr<vel::Scene> DressupView::createScene() { return sceneFor<DressupView>("DV_Bg.png"); }
vel::RefPtr<vel::Scene> WeddingView::createScene() { return sceneFor<WeddingView>("WV_Bg.png"); }
vel::RefPtr<vel::Scene> BukeyView::createScene() { return sceneFor<BukeyView>("BVB_Bg.png"); }
vel::RefPtr<vel::Scene> Photoshoot::createScene() { return sceneFor<Photoshoot>("PSV_Bg_1.jpg"); }

bool StandinActivity::init() {
    if (!vel::Layer::init()) return false;
    adjustForNarrowScreen(this);
    createMirroredBackdrop(this, backdropFile_);
    homeButton_ = createSprite(this, "setting_Menu.png", kHomeAt.here(), kTopBarZ, 1, 1);
    scheduleOnce([this](float) { registerTouch(); }, kInputAfter, "registerTouch");
    return true;
}

void StandinActivity::registerTouch() {
    listeners_ = registerLayerInput(this);
}

bool StandinActivity::onTouchesBegan(vel::Touch* touch, vel::Event*) {
    vel::Vec2 p = convertTouchToNodeSpace(touch);
    if (homeButton_->getOpacity() != kAccepting) return true;
    if (homeButton_->getBoundingBox().containsPoint(p)) {
        TapButton();
        homeButton_->setOpacity(kBusy);
        homeButton_->runAction(vel::Sequence::create({
            vel::ScaleTo::create(0.2f, 0.9f),
            vel::ScaleTo::create(0.2f, 1.0f),
            vel::CallFunc::create([this] { leave(); }),
        }).get());
    }
    return true;
}

void StandinActivity::onKeyReleased(vel::KeyCode key, vel::Event*) {
    if (key != vel::KeyCode::Back) return;
    // Both listeners go off at once, so a second press cannot leave twice.
    listeners_.touches->setEnabled(false);
    listeners_.keys->setEnabled(false);
    vel::AudioEngine::getInstance()->stopAllEffects();
    leave();
}

void StandinActivity::leave() {
    fadeToScene(LoadingScreen::createScene(LoadingLayer::kToLevelScreen, true));
}

}  // namespace game
