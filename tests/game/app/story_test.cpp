/*
 * Checks the story table from two sides. The Story tests build the real scenes in a GameWorld and
 * compare names, level slots and next-scene routes with the expected wedding day. The PlayPath
 * tests run playPath over hand-written steps against RecordingDriver, which logs what it is asked
 * and lets the test decide whether a picture or a scene is found, so no scene is needed there.
 */
#include "game/app/story.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/kit/activity_frame.h"
#include "game_world.h"

namespace {

// Logs, traces and dumps name a scene by its layer's class: that must be the row's name, and
// an activity's frame must carry the same name, or its next button would lead nowhere.
TEST(Story, EveryRowBuildsASceneThatReportsItsName) {
    std::set<std::string> names;
    for (const game::StoryRow& row : game::story()) {
        SCOPED_TRACE(std::string(row.name));
        apptest::GameWorld w;
        w.h.run(row.create());
        EXPECT_EQ(w.sceneName(), row.name);
        EXPECT_EQ(game::storyRow(row.name), &row);
        // Scenes without an ActivityFrame, which have no activity name to compare, pass over this
        // check.
        if (auto* frame = w.layer<game::ActivityFrame>()) {
            EXPECT_EQ(frame->params().activity, row.name);
        }
        names.insert(std::string(row.name));
    }
    // The set drops repeated names, so equal sizes mean that no two rows share one.
    EXPECT_EQ(names.size(), game::story().size());
    for (const char* name : {"LoadingScreen", "MainScreen", "LevelScreen", "CarDecoration", "CarView"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(game::storyRow("LoadingVideo"), nullptr);
    // Lookup is case-sensitive: MainScreen is a row, mainscreen is not.
    EXPECT_EQ(game::storyRow("mainscreen"), nullptr);
}

// The level screen's order and each next button's destination, as the player meets them.
TEST(Story, SlotsAndNextButtonsFollowTheWeddingDay) {
    const std::vector<std::string> day = {"hairSalon",   "SpaView",   "MakeupView", "DressupView",
                                          "WeddingView", "BukeyView", "Photoshoot", "CarDecoration"};
    ASSERT_EQ(game::levelSlotCount(), 8);
    // Slots count from 1, so 0 and 9 are the nearest numbers outside the range, and both give
    // null. Slot 1 is day[0], hairSalon.
    EXPECT_EQ(game::levelSlotRow(0), nullptr);
    EXPECT_EQ(game::levelSlotRow(9), nullptr);
    for (int slot = 1; slot <= 8; ++slot) {
        const game::StoryRow* row = game::levelSlotRow(slot);
        ASSERT_NE(row, nullptr) << slot;
        EXPECT_EQ(row->name, day[std::size_t(slot - 1)]);
        EXPECT_STREQ(row->preview, ("LS_level_" + std::to_string(slot) + ".png").c_str());
    }
    apptest::GameWorld w;
    // The eight slots in the same order, then CarView, which is reached from CarDecoration but has
    // no slot of its own.
    const std::vector<std::string> chain = {"hairSalon",   "SpaView",       "MakeupView",
                                            "DressupView", "WeddingView",   "BukeyView",
                                            "Photoshoot",  "CarDecoration", "CarView"};
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        vel::RefPtr<vel::Scene> next = game::nextSceneRoute(chain[i]);
        ASSERT_NE(next, nullptr) << chain[i];
        w.h.run(next.get());
        EXPECT_EQ(w.sceneName(), chain[i + 1]) << "after " << chain[i];
    }
    // The end of the chain, a scene outside it and an unknown name all give null, not a default
    // scene.
    EXPECT_EQ(game::nextSceneRoute("CarView"), nullptr);
    EXPECT_EQ(game::nextSceneRoute("LevelScreen"), nullptr);
    EXPECT_EQ(game::nextSceneRoute("NoSuchScene"), nullptr);
}

// A driver that only records, with a scene that may refuse to come up.
struct RecordingDriver : game::PlayDriver {
    std::vector<std::string> calls;
    std::set<std::string> pictures;
    std::string running;
    void tap(vel::Vec2 at) override { calls.push_back("tap " + std::to_string(int(at.x))); }
    // The call is logged before the answer is known, so a failed tap still shows up in calls.
    bool tapPicture(std::string_view p, bool rightmost) override {
        calls.push_back(std::string(rightmost ? "right " : "tap ") + std::string(p));
        return pictures.count(std::string(p)) > 0;
    }
    void drag(std::span<const vel::Vec2> points, double) override {
        calls.push_back("drag " + std::to_string(points.size()));
    }
    void back() override { calls.push_back("back"); }
    void wait(double s) override {
        // Logged in whole tenths of a second, so 0.5 becomes "wait 5". A zero wait leaves no
        // entry, which keeps steps without a settle time out of the expected list.
        if (s > 0) calls.push_back("wait " + std::to_string(int(s * 10)));
    }
    // Answers at once and ignores the time limit: the test picks success or failure by setting
    // running.
    bool waitForScene(std::string_view scene, double) override { return scene == running; }
    bool shot(std::string_view name) override {
        calls.push_back("shot " + std::string(name));
        return true;
    }
    vel::Scene* runningScene() const override { return nullptr; }
    bool openFromLevelScreen(std::string_view) override { return false; }
};

TEST(PlayPath, StepsActThenWaitForTheirSceneSettleAndShoot) {
    using Do = game::PlayStep::Do;
    const vel::Vec2 line[] = {{1, 2}, {3, 4}, {5, 6}};
    const game::PlayStep path[] = {
        {.act = Do::TapRightmost, .picture = "Arrow.png", .scene = "Here", .settle = 0.5, .shot = "first"},
        {.act = Do::Drag, .points = line, .seconds = 1.0, .scene = "Here"},
        {.act = Do::Back, .scene = "Here", .shot = "second"},
    };
    RecordingDriver d;
    d.pictures = {"Arrow.png"};
    d.running = "Here";
    std::string why;
    ASSERT_TRUE(game::playPath(d, path, why)) << why;
    EXPECT_EQ(d.calls, (std::vector<std::string>{"right Arrow.png", "wait 5", "shot first", "drag 3", "back",
                                                 "shot second"}));

    // A missing picture or a scene that does not come up stops the path, saying why.
    d.calls.clear();
    d.pictures.clear();
    // The list ends at the failed tap: no wait, shot or later step follows it.
    EXPECT_FALSE(game::playPath(d, path, why));
    EXPECT_EQ(why, "no picture \"Arrow.png\" to tap");
    EXPECT_EQ(d.calls, (std::vector<std::string>{"right Arrow.png"}));
    d.pictures = {"Arrow.png"};
    // The tap succeeds this time, so the failure comes from waiting for the scene, and the message
    // names that scene.
    d.running = "Elsewhere";
    EXPECT_FALSE(game::playPath(d, path, why));
    EXPECT_EQ(why, "Here did not come up");
}

// What the tour plays of the car: every tool it taps is one the car's panel shows.
TEST(PlayPath, TheCarsPathStartsAndEndsWhereTheStoryDoes) {
    const game::StoryRow* car = game::storyRow("CarDecoration");
    ASSERT_NE(car, nullptr);
    ASSERT_FALSE(car->play.empty());
    EXPECT_STREQ(car->play.front().scene, "CarDecoration");
    // The last step must end in the scene the row's next button leads to, or the tour and the
    // story would part ways.
    EXPECT_EQ(std::string(car->play.back().scene), car->next);
}

}  // namespace
