#include "game/app/scene_table.h"

#include "game/app/activities.h"
#include "game/app/level_screen.h"
#include "game/app/loading_screen.h"
#include "game/app/main_screen.h"

namespace game {
namespace {

// The loading screens as the game first meets them: on the way to the title screen, and the
// video wait over an activity.
vel::RefPtr<vel::Scene> firstLoadingScreen() {
    return LoadingScreen::createScene(LoadingLayer::kToMainScreen, false);
}
vel::RefPtr<vel::Scene> videoLoadingScreen() {
    return LoadingVideo::createScene(LoadingLayer::kBackToActivity, true);
}

constexpr SceneClass kScenes[] = {
    {"LoadingScreen", &firstLoadingScreen},
    {"MainScreen", &MainScreen::createScene},
    {"LevelScreen", &LevelScreen::createScene},
    {"hairSalon", &hairSalon::createScene},
    {"SpaView", &SpaView::createScene},
    {"MakeupView", &MakeupView::createScene},
    {"DressupView", &DressupView::createScene},
    {"WeddingView", &WeddingView::createScene},
    {"BukeyView", &BukeyView::createScene},
    {"Photoshoot", &Photoshoot::createScene},
    {"CarDecoration", &CarDecoration::createScene},
    {"CarView", &CarView::createScene},
    {"LoadingVideo", &videoLoadingScreen, true},
};

}  // namespace

std::span<const SceneClass> sceneClasses() { return kScenes; }

const SceneClass* findSceneClass(std::string_view name) {
    for (const SceneClass& s : kScenes) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace game
