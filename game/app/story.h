// The story table: every scene that can be opened by its class name, in the order a player
// meets them. The level screen, the next buttons, --start, the tour and the monkey all read it.
//
// How to add a scene:
// 1. Write the scene (game/activities/<name>/): a layer class whose name is the scene's name,
//    with a static createScene(); an activity derives from ActivityFrame and puts that same
//    name in its FrameParams::activity.
// 2. Give it a row in story.cpp: name, &Class::createScene, level-screen slot and preview (0 and
//    null when the level screen does not show it), the name its next button opens, its play path,
//    and, when its build shows the bride (or other choices made in other scenes), a function that
//    names those pictures (see figurePictures in game/bride) so they decode ahead; when its taps
//    change her look, one that names what the next tap shows (nextLookPictures).
// 3. Write its play path beside the scene (e.g. car_play.cpp): the taps and drags that play it
//    through, with the shots the tour takes. The path starts once the scene takes input.
// 4. Link the scene's library into game_app (game/app/CMakeLists.txt).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/kit/play_path.h"
#include "game/kit/scene_routes.h"

namespace game {

struct StoryRow {
    // The layer's class: the scene's name in logs, traces, dumps and --start.
    std::string_view name;
    SceneFactory create;
    // 1 to 8 on the level screen; 0: not shown there.
    int levelSlot = 0;
    const char* preview = nullptr;
    // The scene the next button opens; empty: none.
    std::string_view next;
    // How the tour plays it once it takes input; empty: it is only visited.
    PlayPath play;
    // Appends what its build shows of choices made in other scenes (the bride's look), so that
    // those pictures decode ahead too; null: it shows nothing of them.
    void (*choicePictures)(std::vector<std::string>& into) = nullptr;
    // Appends what its next tap can show of those choices (a tool's next look), so that the
    // tap decodes nothing; null: its taps change none of them.
    void (*nextTapPictures)(std::vector<std::string>& into) = nullptr;
};

std::span<const StoryRow> story();
// Null when no row has that name.
const StoryRow* storyRow(std::string_view name);
// The row in level-screen slot 1 to levelSlotCount(); null outside.
const StoryRow* levelSlotRow(int slot);
int levelSlotCount();

// The path from the launch to the level screen: loading screen, title screen with its exit
// popup, play, the loading screen with an advertisement.
PlayPath launchPath();
// On the level screen: pages to the slot and taps its preview.
bool pickLevelSlot(PlayDriver& driver, int slot, std::string& why);

// Hands the kit its destinations from this table; the launch and test fixtures call it.
void installStoryRoutes();

}  // namespace game
