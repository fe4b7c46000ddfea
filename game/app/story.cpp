/*
 * Keeps the scenes in one constant table and answers lookups on it by name and by level-screen
 * slot. Rows link to one another by name, so renaming a scene means changing the next field of the
 * row that leads to it as well. launchPath() and pickLevelSlot() supply the steps that lead from
 * the launch to a chosen activity. The scene routes and picture planners read the same table, but
 * take effect only once installStoryRoutes() has run.
 */
#include "game/app/story.h"

#include "engine/runtime/scene_pictures.h"
#include "game/activities/bouquet/bukey_play.h"
#include "game/activities/bouquet/bukey_view.h"
#include "game/activities/car/car_decoration.h"
#include "game/activities/car/car_play.h"
#include "game/activities/car/car_view.h"
#include "game/activities/dress_up/dressup_play.h"
#include "game/activities/dress_up/dressup_view.h"
#include "game/activities/hair_salon/hair_play.h"
#include "game/activities/hair_salon/hair_salon.h"
#include "game/activities/makeup/makeup_play.h"
#include "game/activities/makeup/makeup_view.h"
#include "game/activities/photoshoot/photoshoot.h"
#include "game/activities/photoshoot/photoshoot_play.h"
#include "game/activities/spa/spa_play.h"
#include "game/activities/spa/spa_view.h"
#include "game/activities/wedding/wedding_play.h"
#include "game/activities/wedding/wedding_view.h"
#include "game/app/level_screen.h"
#include "game/app/loading_screen.h"
#include "game/app/main_screen.h"

namespace game {
namespace {

// The loading screen as the game first meets it, on the way to the title screen.
vel::RefPtr<vel::Scene> firstLoadingScreen() {
    return LoadingScreen::createScene(LoadingLayer::kToMainScreen, false);
}

// The route is stored as a function's address, so the loading screen's arguments have to be fixed
// here.
vel::RefPtr<vel::Scene> loadingToLevelScreen() {
    return LoadingScreen::createScene(LoadingLayer::kToLevelScreen, true);
}

vel::RefPtr<vel::Scene> rewardedVideo() {
    return LoadingVideo::createScene(LoadingLayer::kBackToActivity, true);
}

// LoadingVideo is not here: it only ever stands over an activity, and popping back from a
// scene of its own would end the program.
const StoryRow kStory[] = {
    {"LoadingScreen", &firstLoadingScreen},
    {"MainScreen", &MainScreen::createScene},
    {"LevelScreen", &LevelScreen::createScene},
    {"hairSalon", &hairSalon::createScene, 1, "LS_level_1.png", "SpaView", hairSalonPlay()},
    {"SpaView", &SpaView::createScene, 2, "LS_level_2.png", "MakeupView", spaPlay(),
     &SpaView::choicePictures},
    {"MakeupView", &MakeupView::createScene, 3, "LS_level_3.png", "DressupView", makeupPlay(),
     &MakeupView::choicePictures, &MakeupView::nextTapPictures},
    {"DressupView", &DressupView::createScene, 4, "LS_level_4.png", "WeddingView", dressupPlay(),
     &DressupView::choicePictures, &DressupView::nextTapPictures},
    {"WeddingView", &WeddingView::createScene, 5, "LS_level_5.png", "BukeyView", weddingPlay(),
     &WeddingView::choicePictures},
    {"BukeyView", &BukeyView::createScene, 6, "LS_level_6.png", "Photoshoot", bukeyPlay(),
     &BukeyView::choicePictures},
    {"Photoshoot", &Photoshoot::createScene, 7, "LS_level_7.png", "CarDecoration", photoshootPlay(),
     &Photoshoot::choicePictures},
    {"CarDecoration", &CarDecoration::createScene, 8, "LS_level_8.png", "CarView", carDecorationPlay()},
    // The story ends with the show: its next button never comes up.
    {"CarView", &CarView::createScene},
};

// The title screen takes input 2 s after it is built.
const PlayStep kLaunch[] = {
    {.scene = "LoadingScreen", .settle = 1.0, .shot = "LoadingScreen"},
    {.scene = "MainScreen", .settle = 2.2, .shot = "MainScreen"},
    {.act = PlayStep::Do::Back, .scene = "MainScreen", .settle = 0.7, .shot = "ExitPopup"},
    {.act = PlayStep::Do::Back, .scene = "MainScreen", .settle = 0.7},
    {.act = PlayStep::Do::TapPicture,
     .picture = "MS_play.png",
     .scene = "LoadingScreen",
     .settle = 0.5,
     .shot = "LoadingScreen_ad"},
    {.scene = "LevelScreen", .settle = 0.5, .shot = "LevelScreen"},
};

// The level screen's arrow bounce lasts 0.55 s; a tap during it is ignored.
constexpr double kArrowPause = 0.7;

// Goes through the table twice: the activity's row gives a name, and that name's row gives the
// factory. "SpaView" leads to "MakeupView" and so to MakeupView::createScene. An unknown activity,
// an empty next and a next that matches no row all give null, so a misspelt name shows up as a
// missing destination, not as an error.
SceneFactory nextAfter(std::string_view activity) {
    const StoryRow* row = storyRow(activity);
    const StoryRow* next = row && !row->next.empty() ? storyRow(row->next) : nullptr;
    return next ? next->create : nullptr;
}

}  // namespace

std::span<const StoryRow> story() { return kStory; }

const StoryRow* storyRow(std::string_view name) {
    for (const StoryRow& row : kStory) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

const StoryRow* levelSlotRow(int slot) {
    for (const StoryRow& row : kStory) {
        // Rows off the level screen carry slot 0, so without the first test a lookup of slot 0
        // would return the LoadingScreen row instead of null.
        if (row.levelSlot > 0 && row.levelSlot == slot) return &row;
    }
    return nullptr;
}

int levelSlotCount() {
    int n = 0;
    // Each comparison adds 1 or 0, which gives 8 with this table. The count equals the highest
    // slot only while slots run from 1 without gaps or repeats.
    for (const StoryRow& row : kStory) n += row.levelSlot > 0;
    return n;
}

PlayPath launchPath() { return kLaunch; }

// Writes why only on failure; on success it keeps what it held.
bool pickLevelSlot(PlayDriver& d, int slot, std::string& why) {
    // Slot 1 needs no arrow tap and slot 4 needs three, so the level screen must be showing its
    // first slot when this starts.
    for (int i = 1; i < slot; ++i) {
        if (!d.tapPicture("LS_Next.png", true)) {
            why = "no next arrow on the level screen";
            return false;
        }
        // The wait follows the last arrow tap too, so the preview tap below does not fall into the
        // bounce.
        d.wait(kArrowPause);
    }
    // The name is only the common start of the preview pictures and carries no slot number: the
    // paging above decides which preview is tapped.
    if (d.tapPicture("LS_level_")) return true;
    why = "no preview on the level screen";
    return false;
}

void installStoryRoutes() {
    setSceneRoutes(
        {.toLevelScreen = &loadingToLevelScreen, .nextAfter = &nextAfter, .videoScreen = &rewardedVideo});
    vel::ScenePictures* book = vel::ScenePictures::getInstance();
    // Both planners look the row up each time they are called. A scene without a row, or whose row
    // has a null function, leaves the list as it was.
    book->setPlanner([](std::string_view scene, std::vector<std::string>& into) {
        if (const StoryRow* row = storyRow(scene); row && row->choicePictures) row->choicePictures(into);
    });
    book->setNextInputPlanner([](std::string_view scene, std::vector<std::string>& into) {
        if (const StoryRow* row = storyRow(scene); row && row->nextTapPictures) row->nextTapPictures(into);
    });
}

}  // namespace game
