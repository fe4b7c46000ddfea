#include "game/app/scene_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game_world.h"

namespace {

// Logs, traces and dumps name a scene by its layer's class: that must be the table's name.
TEST(SceneTable, EveryEntryBuildsASceneThatReportsItsName) {
    std::set<std::string> names;
    for (const game::SceneClass& entry : game::sceneClasses()) {
        apptest::GameWorld w;
        w.h.run(entry.create());
        EXPECT_EQ(w.sceneName(), entry.name);
        EXPECT_EQ(game::findSceneClass(entry.name), &entry);
        names.insert(std::string(entry.name));
    }
    EXPECT_EQ(names.size(), game::sceneClasses().size());
    for (const char* name : {"LoadingScreen", "MainScreen", "LevelScreen", "CarDecoration"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(game::findSceneClass("LoadingVideo"), nullptr);
    EXPECT_EQ(game::findSceneClass("mainscreen"), nullptr);
}

}  // namespace
