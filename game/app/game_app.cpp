#include "game/app/game_app.h"

#include <memory>
#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/core/log.h"
#include "engine/runtime/director.h"
#include "engine/runtime/scene_pictures.h"
#include "engine/runtime/view.h"
#include "engine/storage/settings.h"
#include "game/app/loading_screen.h"
#include "game/app/story.h"
#include "game/app/volume.h"
#include "game/globals/globals.h"
#include "game/kit/scene_helpers.h"

namespace game {
namespace {

// Video-locked items are locked again at every launch, so unlocks last one run.
struct LockedKey {
    const char* format;
    int number;
};
constexpr LockedKey kRelockedItems[] = {
    {"videoMakeup_%d", 5},   {"videoMakeup_%d", 6},   {"videoMakeup_%d", 7},  {"videoMakeup_%d", 8},
    {"videoMakeup_%d", 9},   {"videoDressup_%d", 3},  {"videoDressup_%d", 4}, {"videoDressup_%d", 5},
    {"videoCarDecor_%d", 1}, {"videoCarDecor_%d", 2},
};

std::unique_ptr<GameApp>& appOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}

void resetRunSettings() {
    vel::Settings* settings = vel::Settings::getInstance();
    settings->setFloat("AdScaleRatio", 1.0f);
    settings->flush();
    settings->setBool("isPermission", false);
    settings->flush();
}

void relockVideoItems() {
    vel::Settings* settings = vel::Settings::getInstance();
    for (const LockedKey& item : kRelockedItems) {
        settings->setInt(formatted(item.format, item.number), 0);
        settings->flush();
    }
}

}  // namespace

ScreenRule screenRuleFor(float windowWidth, float windowHeight) {
    // The quotient is formed in single precision and compared in double precision, so an
    // exact 0.6 (600 x 1000) rounds just above and is not narrow.
    if (windowWidth > windowHeight) {
        float quotient = windowHeight / windowWidth;
        return {1024, 768, static_cast<double>(quotient) < 0.6};
    }
    float quotient = windowWidth / windowHeight;
    return {768, 1024, static_cast<double>(quotient) < 0.6};
}

ScreenRule applyScreenRule(vel::View& view) {
    vel::Size window = view.getFrameSize();
    ScreenRule rule = screenRuleFor(window.width, window.height);
    if (rule.narrow) isIphone5 = true;
    view.setDesignResolutionSize(rule.designWidth, rule.designHeight, vel::ResolutionPolicy::ExactFit);
    return rule;
}

GameApp::~GameApp() { vel::AudioEngine::getInstance()->end(); }

bool GameApp::launch() {
    vel::Director* director = vel::Director::getInstance();
    if (!director->getView()) {
        vel::RefPtr<vel::View> view = vel::createView("Velmoranth");
        director->setView(view.get());
    }
    // No frame statistics or projection to choose here: the compositor draws 2D only.
    director->setAnimationInterval(1.0 / 60.0);

    resetForLaunch();
    applyScreenRule(*director->getView());

    vel::logLine(isIphone5 ? "device is iphone or phone" : "device is ipad or tab");
    resetRunSettings();
    vel::AudioEngine::getInstance()->playMusic("music.mp3", true);
    relockVideoItems();
    installStoryRoutes();
    // Once a process: a relaunch keeps what the book learned since.
    static bool bookLoaded = false;
    if (!std::exchange(bookLoaded, true)) vel::ScenePictures::getInstance()->loadBooks();
    director->runWithScene(LoadingScreen::createScene(0, false));
    return true;
}

void GameApp::enterBackground() {
    vel::Director::getInstance()->pause();
    vel::AudioEngine* audio = vel::AudioEngine::getInstance();
    audio->pauseMusic();
    audio->pauseAllEffects();
    setAllVolumes(kSilentVolume);
    // A phone may end a game in the background without a word: what was learned is kept now.
    vel::ScenePictures::getInstance()->saveLearned();
}

void GameApp::enterForeground() {
    vel::Director::getInstance()->resume();
    vel::AudioEngine* audio = vel::AudioEngine::getInstance();
    audio->resumeMusic();
    audio->resumeAllEffects();
    // A muted game stays silent after coming back.
    if (Music == 1) setAllVolumes(1.0f);
}

void GameApp::initContextAttributes() {
    vel::ContextAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisamplingCount = 0;
    vel::Application::setContextAttributes(attributes);
}

void appStartHook() {
    vel::logLine("main: appStartHook");
    std::unique_ptr<GameApp>& owner = appOwner();
    owner.reset();  // one application object at a time: the old one goes first
    owner = std::make_unique<GameApp>();
}

GameApp* startedApp() { return appOwner().get(); }

void destroyStartedApp() { appOwner().reset(); }

}  // namespace game
