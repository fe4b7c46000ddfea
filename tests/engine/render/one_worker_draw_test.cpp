// Render textures drawn in the background with a single decode worker (a two-core phone): the
// pictures a scene drops while the drawing waits stay alive until it is done, and joining a
// drawing that the busy worker has not started does not hang. A program of its own, so that
// the pool starts with one worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/render/compositor.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "render_test_util.h"

namespace vel {
namespace {

constexpr int kW = 200, kH = 150;

// Sprites of pictures only they hold, small enough to be freed at once when dropped.
RefPtr<Node> sceneOfOwnPictures() {
    std::mt19937 rng(11);
    auto root = Node::create();
    for (int i = 0; i < 8; ++i) {
        auto s = Sprite::createWithTexture(test::randomTexture(rng, 48, 32).get());
        s->setPosition(float(25 * i), float(20 * i));
        s->setScale(1.0f + 0.3f * float(i % 3), 1.4f);
        s->setRotation(float(23 * i));
        root->addChild(s.get());
    }
    return root;
}

RefPtr<Texture2D> drawn(Node* scene, bool background) {
    auto rt = RenderTexture::create(kW, kH);
    rt->beginWithClear(0.2f, 0.2f, 0.2f, 1);
    rt->drawNode(scene);
    if (background)
        rt->endInBackground();
    else
        rt->end();
    return rt->getTexture();
}

bool samePixels(const Texture2D& a, const Texture2D& b) {
    return std::equal(a.argb(), a.argb() + std::size_t(a.width()) * a.height(), b.argb());
}

// Keeps the one worker busy until opened.
class Gate {
public:
    Gate() {
        work_ = TextureCache::runOnWorkers([this] {
            started_ = true;
            opened_.wait();
        });
        while (!started_) std::this_thread::yield();
    }
    ~Gate() { open(); }
    void open() {
        if (open_) return;
        open_ = true;
        opening_.set_value();
        work_.finish();
    }

private:
    std::promise<void> opening_;
    std::shared_future<void> opened_ = opening_.get_future().share();
    std::atomic<bool> started_{false};
    bool open_ = false;
    TextureCache::Work work_;
};

class OneWorkerDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(TextureCache::setDecodeWorkers(1));
        // A hang fails the run instead of stalling it.
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::fputs("a background drawing with one worker hangs\n", stderr);
            std::abort();
        }).detach();
    }
    void TearDown() override { Compositor::joinAll(); }
};

TEST_F(OneWorkerDraw, IdlingForTheWorkersEndsAtItsTimeOrWhenTheirWorkIsDone) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point since) {
        return std::chrono::duration<double>(Clock::now() - since).count();
    };
    std::atomic<bool> ran{false};
    Gate gate;
    TextureCache::Work queued = TextureCache::runOnWorkers([&] { ran = true; });
    Clock::time_point start = Clock::now();
    TextureCache::idleWorkers(0.05);
    EXPECT_GE(seconds(start), 0.04);
    EXPECT_FALSE(ran) << "the worker is still held";
    gate.open();
    start = Clock::now();
    TextureCache::idleWorkers(30);
    EXPECT_TRUE(ran);
    EXPECT_LT(seconds(start), 10) << "it returns once nothing is queued or running";
    queued.finish();
}

TEST_F(OneWorkerDraw, PicturesTheSceneDropsStayAliveUntilTheDrawingIsDone) {
    RefPtr<Node> scene = sceneOfOwnPictures();
    RefPtr<Texture2D> expected = drawn(scene.get(), false);
    Gate gate;
    auto rt = RenderTexture::create(kW, kH);
    rt->beginWithClear(0.2f, 0.2f, 0.2f, 1);
    rt->drawNode(scene.get());
    rt->endInBackground();  // queued behind the gate
    RefPtr<Texture2D> target = rt->getTexture();
    std::shared_future<void> pixels = rt->drawn();
    // Every sprite and picture of the scene goes, and the picture itself: the drawing still
    // reads and writes them.
    scene = nullptr;
    rt = nullptr;
    gate.open();
    pixels.wait();  // drawn by the worker
    EXPECT_TRUE(samePixels(*expected, *target));
}

TEST_F(OneWorkerDraw, JoiningWhileTheWorkerIsBusyDrawsOnTheCaller) {
    RefPtr<Node> scene = sceneOfOwnPictures();
    RefPtr<Texture2D> expected = drawn(scene.get(), false);
    Gate gate;
    auto rt = RenderTexture::create(kW, kH);
    rt->beginWithClear(0.2f, 0.2f, 0.2f, 1);
    rt->drawNode(scene.get());
    rt->endInBackground();
    // A thread waiting for the pixels (a picture's encoder) hears of them once they are in.
    std::shared_future<void> pixels = rt->drawn();
    auto waiter = std::async(std::launch::async, [pixels] { pixels.wait(); });
    Compositor::joinAll();  // the gate is still shut: the join draws it here
    waiter.wait();
    EXPECT_TRUE(samePixels(*expected, *rt->getTexture()));
}

TEST_F(OneWorkerDraw, DrawingsAndDecodesShareTheWorker) {
    FileUtils::getInstance()->setSearchPaths({std::string(VEL_TEST_ASSETS) + "/"});
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> names = {"LS_bg.png", "MS_bg.png", "BVB_BgLight.png", "PSV_Frame.png"};
    RefPtr<Node> scene = sceneOfOwnPictures();
    RefPtr<Texture2D> expected = drawn(scene.get(), false);
    for (int round = 0; round < 4; ++round) {
        cache->removeAllTextures();
        cache->prefetch(names);
        RefPtr<Texture2D> target = drawn(scene.get(), true);
        if (round % 2 == 0) Compositor::join(*target);  // at once, or as the next frame starts
        cache->waitForPrefetches();
        Compositor::joinAll();
        EXPECT_TRUE(samePixels(*expected, *target)) << "round " << round;
    }
    for (const std::string& name : names) EXPECT_FALSE(cache->addImage(name)->isPlaceholder()) << name;
}

}  // namespace
}  // namespace vel
