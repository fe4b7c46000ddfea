#include "platform/desktop/game_entry.h"

#include "engine/runtime/application.h"
#include "game/app/game_app.h"
#include "game/app/story.h"

namespace desktop {

bool startGame() {
    game::appStartHook();
    vel::Application* app = vel::Application::getInstance();
    return app && app->start();
}

std::vector<std::string> startableScenes() {
    std::vector<std::string> names;
    for (const game::StoryRow& row : game::story()) names.emplace_back(row.name);
    return names;
}

bool isStartableScene(std::string_view name) { return game::storyRow(name) != nullptr; }

vel::RefPtr<vel::Scene> createSceneByName(std::string_view name) {
    const game::StoryRow* row = game::storyRow(name);
    return row ? row->create() : nullptr;
}

}  // namespace desktop
