// With a single decode worker (a two-core phone), big pictures decoded in strips and quad
// builds still finish: no thread waits for a strip that nobody has started. A program of its
// own, so that the pool starts with one worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

TEST(OneDecodeWorker, BigPicturesInStripsFinishWithoutADeadlock) {
    ASSERT_TRUE(TextureCache::setDecodeWorkers(1));
    static std::atomic<bool> finished{false};
    std::thread([] {
        for (int i = 0; i < 600 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) {
            std::fputs("decoding with one worker hangs\n", stderr);
            std::abort();
        }
    }).detach();

    FileUtils::getInstance()->setSearchPaths({std::string(VEL_TEST_ASSETS) + "/"});
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> names = {"LS_bg.png", "LS_level_1.png", "MS_bg.png", "BVB_BgLight.png",
                                            "PSV_Frame.png"};
    for (int round = 0; round < 6; ++round) {
        cache->removeAllTextures();
        cache->prefetch(names);
        // A request mid-decode (helping or waiting), a cancel, and the rest waited for.
        if (round % 3 == 1) {
            EXPECT_FALSE(cache->addImage(names[2])->isPlaceholder());
        }
        if (round % 3 == 2) cache->forgetPrefetches();
        cache->waitForPrefetches();
        // Quad builds queue among the decodes of the next round (their pictures let go of there).
        for (const std::string& name : names) {
            RefPtr<Texture2D> t = cache->addImage(name);
            EXPECT_FALSE(t->isPlaceholder()) << name;
            t->neighbourQuads();
        }
    }
    cache->waitForPrefetches();
    EXPECT_NE(cache->addImage("LS_level_1.png")->neighbourQuads(), nullptr);
    EXPECT_EQ(cache->workerLoad().peakParallel, 1);
    finished = true;
    EXPECT_FALSE(TextureCache::setDecodeWorkers(2)) << "the pool has started";
}

}  // namespace
}  // namespace vel
