// Every scene class that can be opened by the class name that logs, traces and dumps use.
// The program opens one by name (--start) and the tour walks them. LoadingVideo is not here:
// it only ever stands over an activity, and popping back from a scene of its own would end
// the program.
#pragma once

#include <span>
#include <string_view>

#include "engine/scene/scene.h"

namespace game {

struct SceneClass {
    std::string_view name;
    vel::RefPtr<vel::Scene> (*create)();
};

// In the order a player meets them.
std::span<const SceneClass> sceneClasses();
// Null when no scene class has that name.
const SceneClass* findSceneClass(std::string_view name);

}  // namespace game
