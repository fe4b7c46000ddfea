// What the program needs from the game: its start, and scenes by class name for --start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace desktop {

// How freed pictures go back to the system (glibc: a fixed mmap threshold). First thing in
// main, and in whatever measures the program (the benchmarks), which would otherwise measure
// another allocator's behaviour.
void configureAllocator();
// The start hook and the launch sequence; false when the launch fails.
bool startGame();
// Class names --start accepts, and their scenes (null for an unknown name).
std::vector<std::string> startableScenes();
bool isStartableScene(std::string_view name);
vel::RefPtr<vel::Scene> createSceneByName(std::string_view name);

}  // namespace desktop
