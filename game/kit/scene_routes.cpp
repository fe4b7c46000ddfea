/*
 * Keeps one table of scene factories that setSceneRoutes overwrites whole. The routes read it at
 * each call, so a new table takes effect at once.
 */
#include "game/kit/scene_routes.h"

namespace game {
namespace {

SceneRoutes& routes() {
    static SceneRoutes r;
    return r;
}

}  // namespace

void setSceneRoutes(const SceneRoutes& r) { routes() = r; }

const SceneRoutes& sceneRoutes() { return routes(); }

vel::RefPtr<vel::Scene> levelScreenRoute() {
    SceneFactory to = routes().toLevelScreen;
    return to ? to() : nullptr;
}

vel::RefPtr<vel::Scene> videoScreenRoute() {
    SceneFactory to = routes().videoScreen;
    return to ? to() : nullptr;
}

vel::RefPtr<vel::Scene> nextSceneRoute(std::string_view activity) {
    // Both the lookup and the factory it returns may be null, so each is tested before its call.
    SceneFactory (*nextAfter)(std::string_view) = routes().nextAfter;
    SceneFactory to = nextAfter ? nextAfter(activity) : nullptr;
    return to ? to() : nullptr;
}

}  // namespace game
