// The harness itself: a fresh writable directory per test, finders, taps through the real
// dispatcher, the recording audio engine, screenshots.
#include "engine/testing/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/actions/actions.h"
#include "engine/audio/recording_audio_engine.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings.h"

namespace vel {
namespace {

using namespace vel::testing;

// The inner block ends the first harness's life before the second starts. Its directory has to go
// even though a file was left in it, and the second path must differ although the first is free
// again by then.
TEST(Harness, EachHarnessHasItsOwnEmptyWritableDirectory) {
    std::string first;
    {
        Harness h({768, 1024});
        first = h.writablePath();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.back(), '/');
        EXPECT_TRUE(std::filesystem::is_empty(first));
        // The temporary stream is closed at the end of this statement, so the file is on disk
        // before the harness is destroyed. Joining the name directly to the path relies on the
        // trailing slash checked above.
        std::ofstream(first + "saveImage.png") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    Harness h({768, 1024});
    EXPECT_NE(h.writablePath(), first);
    EXPECT_TRUE(std::filesystem::is_empty(h.writablePath()));
}

TEST(Harness, SettingsDoNotLeakFromOneTestToTheNext) {
    {
        Harness h({768, 1024});
        Settings::getInstance()->setInt("videoMakeup_5", 1);
        // Flushing stores the value as well as keeping it in memory, so the next harness must
        // start clean of both to read the default 0.
        EXPECT_TRUE(Settings::getInstance()->flush());
    }
    Harness h({768, 1024});
    EXPECT_EQ(Settings::getInstance()->getInt("videoMakeup_5", 0), 0);
}

TEST(Harness, FindersByTagPictureTypeAndPredicate) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    auto tex = makeRef<Texture2D>(2, 2);
    tex->setName("HV_Comb.png");
    auto comb = Sprite::createWithTexture(tex.get());
    comb->setTag(9);
    layer->addChild(comb);
    // Shares the texture with comb, so the picture finder has two matches: find gives the one
    // added first, findAll gives both.
    auto other = Sprite::createWithTexture(tex.get());
    other->setOpacity(150);
    layer->addChild(other);
    h.run(scene);
    EXPECT_EQ(h.find(byTag(9)), comb.get());
    EXPECT_EQ(h.find<Sprite>(byPicture("HV_Comb.png")), comb.get());
    EXPECT_EQ(h.find<Layer>(), layer.get());
    EXPECT_EQ(h.findAll(byPicture("HV_Comb.png")).size(), 2u);
    EXPECT_EQ(h.find(where([](const Node& n) { return n.getOpacity() == 150; })), other.get());
    EXPECT_EQ(h.find(byPicture("missing.png")), nullptr);
    // Neither sprite has tag -5; a search without a match gives null and does not fail the test by
    // itself.
    EXPECT_EQ(h.find<Sprite>(byTag(-5)), nullptr);
}

TEST(Harness, TapGoesThroughTheDispatcherAndSoundsAreRecorded) {
    Harness h({1080, 1920});
    auto scene = Scene::create();
    auto button = Node::create();
    button->setContentSize({100, 100});
    button->setPosition(384, 512);
    scene->addChild(button);
    h.run(scene);
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        return button->getBoundingBox().containsPoint(t->getLocation());
    };
    l->onTouchEnded = [](Touch*, Event*) { AudioEngine::getInstance()->playEffect("TapButton.mp3"); };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button);
    h.tap({384, 512});
    // Outside the button, so onTouchBegan returns false, the listener does not claim the touch and
    // onTouchEnded is not called for it. That leaves one recorded effect from two taps.
    h.tap({10, 10});
    auto plays = h.audio().callsOf(AudioCall::Op::PlayEffect);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "TapButton.mp3");
}

// At 60 frames a second, 0.1 s is six frames and so six moves. The starting point arrives through
// onTouchBegan, not as a move, so moves[2] is 3/6 of the way along, at x = 50, and the last move
// lands on the end point.
TEST(Harness, DragMovesOncePerFrameAlongTheLine) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto n = Node::create();
    scene->addChild(n);
    h.run(scene);
    std::vector<Vec2> moves;
    auto l = TouchListener::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { moves.push_back(t->getLocation()); };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
    h.drag({0, 0}, {100, 50}, 0.1);
    ASSERT_EQ(moves.size(), 6u);
    EXPECT_EQ(moves.back(), Vec2(100, 50));
    EXPECT_NEAR(moves[2].x, 50, 1e-3);
}

TEST(Harness, AdvanceUntilStopsOnTheFrameTheConditionHolds) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto n = Node::create();
    scene->addChild(n);
    h.run(scene);
    n->runAction(MoveTo::create(0.5f, {10, 0}));
    // The 2.0 is a limit in seconds, not a duration: the action finishes after 0.5 s and the clock
    // stops there.
    EXPECT_TRUE(h.advanceUntil([&] { return n->getNumberOfRunningActions() == 0; }, 2.0));
    EXPECT_NEAR(h.time(), 0.5, 1e-6);
    // A condition that stays false uses up the whole limit and returns false, taking the clock
    // from 0.5 to 1.5.
    EXPECT_FALSE(h.advanceUntil([] { return false; }, 1.0));
    EXPECT_NEAR(h.time(), 1.5, 1e-6);
}

TEST(Harness, ScreenshotWritesAPng) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({0, 128, 0, 255}));
    h.run(scene);
    std::string path = h.writablePath() + "shot.png";
    ASSERT_TRUE(h.screenshot(path));
    std::ifstream f(path, std::ios::binary);
    // Zeroed so that a short or failed read compares unequal instead of reading leftover memory. A
    // PNG starts with one non-text byte, which is why the letters are taken from index 1.
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    // The missing directories are not created; the failure comes back as false.
    EXPECT_FALSE(h.screenshot(h.writablePath() + "no/such/dir/shot.png"));
}

}  // namespace
}  // namespace vel
