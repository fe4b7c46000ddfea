// The director: scene stack, fades, pause on push and resume on pop, end through the hook,
// the main loop's pause, posted work, window and design sizes, drawing the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/scene_pictures.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// A scene whose destruction a test can see.
struct Watched : Scene {
    bool* destroyed;
    explicit Watched(bool* d) : destroyed(d) {}
    ~Watched() override { *destroyed = true; }
};

TEST(Director, ReplaceWithAFade) {
    Harness h({768, 1024});
    bool oldGone = false;
    auto first = vel::create<Watched>(&oldGone);
    auto dots = Node::create();
    first->addChild(dots);
    h.run(first);
    dots->runAction(MoveBy::create(10, {600, 0}));
    h.advance(1.0);
    auto second = Scene::create();
    auto mover = Node::create();
    second->addChild(mover);
    mover->runAction(MoveBy::create(1, {60, 0}));
    Scene* firstRaw = first.get();
    first.reset();

    h.director().replaceScene(second, 1.0f);
    EXPECT_EQ(h.scene(), second.get());
    EXPECT_TRUE(h.director().isInTransition());
    h.advance(0.5);
    // The outgoing scene stands still; the incoming one runs from the start of the fade.
    EXPECT_NEAR(dots->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(mover->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(firstRaw->isRunning());
    h.advanceFrames(29);
    EXPECT_TRUE(h.director().isInTransition());
    EXPECT_FALSE(oldGone);
    h.advanceFrames(1);
    EXPECT_FALSE(h.director().isInTransition());
    h.advanceFrames(1);  // released at the start of the next frame
    EXPECT_TRUE(oldGone);
}

TEST(Director, FadeDrawsTheOutgoingThenTheIncomingSceneUnderAColour) {
    Harness h({768, 1024});
    auto first = Scene::create();
    first->addChild(LayerColor::create({255, 0, 0, 255}));
    h.run(first);
    auto second = Scene::create();
    second->addChild(LayerColor::create({0, 0, 255, 255}));
    h.director().replaceScene(second, 1.0f);
    struct Step {
        int frames;
        Color4B scene;
        int cover;  // opacity of the black on top
    };
    const Step steps[] = {
        {15, {255, 0, 0, 255}, 128}, {15, {0, 0, 255, 255}, 255}, {15, {0, 0, 255, 255}, 128}};
    for (const Step& s : steps) {
        h.advanceFrames(s.frames);
        const Texture2D& frame = h.renderFrame();
        const auto& cmds = h.director().getDrawList().commands();
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_EQ(cmds[0].color, s.scene);
        EXPECT_NEAR(cmds[1].color.a, s.cover, 1);
        // On screen: the scene's colour darkened by the cover.
        uint32_t px = frame.argb()[1000];
        int expected = (255 - s.cover) * std::max(s.scene.r, s.scene.b) / 255;
        EXPECT_NEAR(int(std::max((px >> 16) & 0xff, px & 0xff)), expected, 2);
    }
    h.advanceFrames(15);
    h.renderFrame();
    EXPECT_EQ(h.director().getDrawList().size(), 1u);
}

// What a scene leaves is freed over the next frames, a share a frame: handing back 100 MB at
// once would take one frame past its budget. Pictures the new scene shows stay.
TEST(Director, PicturesALeavingSceneFreesGoOverSeveralFrames) {
    Harness h({768, 1024});
    TextureCache* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    // Both scenes are of one class: the book would keep the pictures wanted for a return.
    ScenePictures::getInstance()->setPrefetching(false);
    const std::string first = h.writablePath() + "big_0.png";
    ASSERT_TRUE(saveTextureAsPng(Texture2D(1024, 1024), first));
    auto leaving = Scene::create();
    auto staying = Scene::create();
    staying->addChild(Sprite::create(first));
    for (int i = 1; i <= 10; ++i) {
        const std::string name = h.writablePath() + "big_" + std::to_string(i) + ".png";
        std::filesystem::copy_file(first, name);
        leaving->addChild(Sprite::create(name));
    }
    const std::size_t picture = cache->getTextureForKey(first)->byteSize();
    h.run(leaving);
    h.advanceFrames(1);
    h.run(staying);
    leaving.reset();

    // Biggest first, so each frame may go past its share by one picture.
    std::size_t kept = 10 * picture;
    int frames = 0;
    do {
        h.advanceFrames(1);
        ++frames;
        const std::size_t now = cache->usage().kept;
        ASSERT_LE(now, kept) << "frame " << frames;
        EXPECT_LE(kept - now, kTrimStepBytes + picture) << "frame " << frames;
        kept = now;
    } while (kept > cache->keptBudget() && frames < 10);
    EXPECT_LE(cache->usage().kept, cache->keptBudget());
    EXPECT_GT(frames, 1) << "freed all at once";
    EXPECT_NE(cache->getTextureForKey(first), nullptr);
    h.advanceFrames(3);
    EXPECT_EQ(cache->usage().kept, kept) << "nothing more once within the budget";
    cache->removeAllTextures();
    ScenePictures::getInstance()->setPrefetching(true);
}

TEST(Director, PushPausesTheSceneUnderneathAndPopResumesIt) {
    Harness h({768, 1024});
    auto activity = Scene::create();
    auto tool = Node::create();
    activity->addChild(tool);
    h.run(activity);
    int ticks = 0;
    tool->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    tool->runAction(MoveBy::create(2, {120, 0}));
    h.advance(1.0);
    auto video = Scene::create();
    h.director().pushScene(video);
    EXPECT_EQ(h.scene(), video.get());
    EXPECT_EQ(h.director().getSceneCount(), 2u);
    h.advance(3.0);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(tool->getPositionX(), 60, 1e-3);
    h.director().popScene();
    EXPECT_EQ(h.scene(), activity.get());
    h.advance(1.0);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(tool->getPositionX(), 120.f);
}

TEST(Director, EndGoesThroughTheProcessEndHookAtTheNextFrame) {
    Harness h({768, 1024});
    h.run(Scene::create());
    h.director().end();
    EXPECT_FALSE(h.ended());
    h.advanceFrames(1);
    EXPECT_TRUE(h.ended());
    EXPECT_EQ(h.endStatus(), 0);
    EXPECT_EQ(h.scene(), nullptr);
    h.advance(1.0);  // nothing left to run; no crash
}

TEST(Director, PoppingTheLastSceneEndsTheProgram) {
    Harness h({768, 1024});
    h.run(Scene::create());
    h.director().popScene();
    h.advanceFrames(1);
    EXPECT_TRUE(h.ended());
}

TEST(Director, PausedLoopStopsTime) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto n = Node::create();
    scene->addChild(n);
    h.run(scene);
    n->runAction(MoveBy::create(1, {60, 0}));
    h.advance(0.5);
    h.enterBackground();
    double t = h.time();
    h.advance(5.0);
    EXPECT_EQ(h.time(), t);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    h.returnToForeground();
    h.advance(0.5);
    EXPECT_EQ(n->getPositionX(), 60.f);
}

// The rule every screen shares: a frame reaches the screen only when it changed or the screen
// lost it. A still scene presents once and then costs no upload at all.
TEST(Director, PresentsOnlyFramesThatChangedOrWereLost) {
    Harness h({768, 1024});
    auto* view = dynamic_cast<HeadlessView*>(h.director().getView());
    ASSERT_NE(view, nullptr);
    view->setDrawsEveryFrame(true);
    auto scene = Scene::create();
    auto block = LayerColor::create({200, 40, 40, 255}, 100, 100);
    scene->addChild(block);
    h.run(scene);
    h.advanceFrames(30);
    EXPECT_EQ(view->presentedCount(), 1) << "a still scene is shown once";

    block->runAction(MoveBy::create(0.5f, {300, 0}));
    h.advanceFrames(30);
    EXPECT_EQ(view->presentedCount(), 31) << "every frame of the move is shown";
    h.advanceFrames(30);
    EXPECT_EQ(view->presentedCount(), 31);

    // A paused game shows nothing new; an exposed or resized window is drawn again.
    h.enterBackground();
    h.advanceFrames(30);
    EXPECT_EQ(view->presentedCount(), 31);
    view->invalidatePresented();
    h.advanceFrames(5);
    EXPECT_EQ(view->presentedCount(), 32);
    view->setFrameSize({384, 512});
    h.advanceFrames(5);
    EXPECT_EQ(view->presentedCount(), 33);
}

TEST(Director, WorkPostedFromOtherThreadsRunsOnTheMainThreadNextFrame) {
    Harness h({768, 1024});
    h.run(Scene::create());
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> ran{0}, offMain{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                Director::getInstance()->postToMainThread([&] {
                    ++ran;
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                });
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    h.advanceFrames(1);
    EXPECT_EQ(ran, 400);
    EXPECT_EQ(offMain, 0);
}

TEST(Director, WindowAndDesignSizes) {
    struct Case {
        Size window;
        Size design;
    };
    const Case cases[] = {{{768, 1024}, {768, 1024}},
                          {{1080, 1920}, {768, 1024}},
                          {{1920, 1080}, {1024, 768}},
                          {{1536, 2048}, {768, 1024}}};
    for (const Case& c : cases) {
        Harness h(c.window);
        EXPECT_EQ(h.director().getFrameSize(), c.window);
        EXPECT_EQ(h.director().getWinSize(), c.design);
        EXPECT_EQ(Scene::create()->getContentSize(), c.design);
        // Exact fit: window corners map to design corners; row 0 is the top.
        View* v = h.director().getView();
        EXPECT_EQ(v->windowToDesign({0, 0}), Vec2(0, c.design.height));
        EXPECT_EQ(v->windowToDesign({c.window.width, c.window.height}), Vec2(c.design.width, 0));
        EXPECT_EQ(h.renderFrame().width(), int(c.design.width));
        h.director().setRenderAtWindowSize(true);
        EXPECT_EQ(h.renderFrame().height(), int(c.window.height));
    }
}

TEST(Director, FramePixelsAreUpright) {
    // A strip along the bottom of the design area lands on the frame's last rows.
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto strip = LayerColor::create({255, 255, 255, 255}, 768, 100);
    scene->addChild(strip);
    h.run(scene);
    const Texture2D& f = h.renderFrame();
    const uint32_t* px = f.argb();
    EXPECT_EQ(px[size_t(1000) * 768 + 10], 0xffffffffu);
    EXPECT_EQ(px[size_t(10) * 768 + 10], 0xff000000u);
}

}  // namespace
}  // namespace vel
