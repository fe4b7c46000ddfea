// Where the kit's screens lead. The kit names no scene: the app hands it these destinations
// from its story table when it starts (and test fixtures do the same).
#pragma once

#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace game {

using SceneFactory = vel::RefPtr<vel::Scene> (*)();

struct SceneRoutes {
    // The home button and the back key of every activity: the loading screen to the level
    // screen, with an advertisement.
    SceneFactory toLevelScreen = nullptr;
    // The scene the next button of the activity of that class opens; null for none.
    SceneFactory (*nextAfter)(std::string_view activity) = nullptr;
    // Pushed over an activity for a rewarded video; it pops back by itself.
    SceneFactory videoScreen = nullptr;
};

void setSceneRoutes(const SceneRoutes& routes);
const SceneRoutes& sceneRoutes();

// Builds the scene a route names; null when the route is not set or leads nowhere.
vel::RefPtr<vel::Scene> levelScreenRoute();
vel::RefPtr<vel::Scene> nextSceneRoute(std::string_view activity);
vel::RefPtr<vel::Scene> videoScreenRoute();

}  // namespace game
