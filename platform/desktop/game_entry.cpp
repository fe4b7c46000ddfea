#include "platform/desktop/game_entry.h"

#include "engine/runtime/application.h"
#include "game/app/game_app.h"
#include "game/app/scene_table.h"

namespace desktop {

bool startGame() {
    game::appStartHook();
    vel::Application* app = vel::Application::getInstance();
    return app && app->start();
}

std::vector<std::string> startableScenes() {
    std::vector<std::string> names;
    for (const game::SceneClass& c : game::sceneClasses()) names.emplace_back(c.name);
    return names;
}

bool isStartableScene(std::string_view name) { return game::findSceneClass(name) != nullptr; }

vel::RefPtr<vel::Scene> createSceneByName(std::string_view name) {
    const game::SceneClass* c = game::findSceneClass(name);
    return c ? c->create() : nullptr;
}

}  // namespace desktop
