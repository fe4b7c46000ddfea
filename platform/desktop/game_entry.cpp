#include "platform/desktop/game_entry.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/runtime/application.h"
#include "game/app/game_app.h"
#include "game/app/story.h"

namespace desktop {

void configureAllocator() {
#ifdef __GLIBC__
    // Pictures are large blocks freed at scene changes. glibc raises its mmap threshold after
    // such frees and then keeps the next ones in a heap it never shrinks: the resident size would
    // climb to the sum of every scene's pictures. A fixed threshold gives each back at once.
    // Under the raised one the heap's free top went back inside whatever free() reached it,
    // often the main thread's: 2-10 ms of kernel time in one frame.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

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
