// Every scene class the game can show, by the class name that logs, traces and dumps use.
// The program opens one by name (--start) and the tour walks them.
#pragma once

#include <span>
#include <string_view>

#include "engine/scene/scene.h"

namespace game {

struct SceneClass {
    std::string_view name;
    vel::RefPtr<vel::Scene> (*create)();
    // Pushed over the running scene (and popped) rather than replacing it.
    bool pushed = false;
};

// In the order a player meets them.
std::span<const SceneClass> sceneClasses();
// Null when no scene class has that name.
const SceneClass* findSceneClass(std::string_view name);

}  // namespace game
