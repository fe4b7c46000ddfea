/*
 * Maps class-name strings to the functions that build those scenes, in one constant table.
 * sceneClasses() hands out the whole table for walking in order and findSceneClass() searches it
 * by name, so a row added here reaches both. No scene is built until a caller runs a row's create.
 */
#include "game/app/scene_table.h"

#include "game/app/activities.h"
#include "game/app/level_screen.h"
#include "game/app/loading_screen.h"
#include "game/app/main_screen.h"

namespace game {
namespace {

// The loading screen as the game first meets it, on the way to the title screen.
vel::RefPtr<vel::Scene> firstLoadingScreen() {
    return LoadingScreen::createScene(LoadingLayer::kToMainScreen, false);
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
};

}  // namespace

std::span<const SceneClass> sceneClasses() { return kScenes; }

const SceneClass* findSceneClass(std::string_view name) {
    for (const SceneClass& s : kScenes) {
        // The match is exact and case-sensitive: "hairSalon" finds its row, "HairSalon" does not.
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace game
