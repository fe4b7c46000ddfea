// Big pixel buffers die on the release thread; waitForReleases() returns once they are gone.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/release_later.h"
#include "engine/render/texture.h"

namespace vel {
namespace {

std::atomic<int> gDestroyed{0};
std::atomic<bool> gOnCaller{false};
std::thread::id gCaller;

struct Probe {
    ~Probe() {
        if (std::this_thread::get_id() == gCaller) gOnCaller = true;
        ++gDestroyed;
    }
};

TEST(ReleaseLater, FreesOnItsOwnThreadAndWaitSeesItDone) {
    gCaller = std::this_thread::get_id();
    for (int round = 0; round < 50; ++round) {
        std::vector<Probe> probes(3);
        releaseLater(std::move(probes));
        EXPECT_TRUE(probes.empty());  // moved out: nothing left to free here
    }
    waitForReleases();
    EXPECT_EQ(gDestroyed.load(), 150);
    EXPECT_FALSE(gOnCaller.load()) << "a buffer was freed by the thread that let it go";
}

TEST(ReleaseLater, BigAndSmallTexturesComeAndGoWhileOthersAreDrawnFrom) {
    // Under the sanitizers: a buffer freed off-thread is never one still read here.
    std::vector<RefPtr<Texture2D>> keep;
    for (int i = 0; i < 40; ++i) {
        auto big = makeRef<Texture2D>(600, 600);  // 1.4 MB: handed over
        auto small = makeRef<Texture2D>(8, 8);    // freed where it dies
        big->argb()[i] = 0xFF000000u | uint32_t(i);
        EXPECT_NE(big->neighbourQuads(), nullptr);
        if (i % 4 == 0) keep.push_back(big);
    }
    waitForReleases();
    for (std::size_t k = 0; k < keep.size(); ++k)
        EXPECT_EQ(keep[k]->argb()[k * 4], 0xFF000000u | uint32_t(k * 4));
}

}  // namespace
}  // namespace vel
