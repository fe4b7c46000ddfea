// What every app test starts from: the headless harness at a window size, a recording host
// that the game's bridge calls, and the program-wide globals at their launch values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/recording_audio_engine.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/scene_dump.h"
#include "game/app/story.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"
#include "game/globals/globals.h"

namespace apptest {

inline void resetGlobals() {
    game::resetForLaunch();
    // The host's flag outlives a launch; each test starts from a fresh process's value.
    game::isAmazonApp = false;
}

struct GameWorld {
    explicit GameWorld(vel::Size window = {768, 1024}) : h(window) {
        resetGlobals();
        game::installStoryRoutes();
        game::setHost(host);
    }
    ~GameWorld() {
        game::setHost(nullptr);
        resetGlobals();
    }

    void setOnline(bool online) { host->setResult("isConnectedToInternet", online); }

    // The running scene's class, as logs and dumps name it.
    std::string sceneName() const {
        vel::Scene* s = h.scene();
        return s ? vel::testing::sceneClassName(*s) : std::string();
    }
    // The layer of the running scene, as its class.
    template <class L>
    L* layer() const {
        vel::Scene* s = h.scene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<L*>(s->getChildren().front().get());
    }

    std::vector<std::string> hostMethods() const { return host->methods(); }
    int hostCalls(const std::string& method) const {
        std::vector<std::string> m = host->methods();
        return int(std::count(m.begin(), m.end(), method));
    }
    // Pictures the main thread has decoded itself or waited for so far: what a frame that
    // should find its pictures prefetched must not add to.
    static uint64_t mainThreadDecodes() {
        const vel::TextureCache::Counters& c = vel::TextureCache::getInstance()->counters();
        return c.decodedOnRequest + c.tookOverQueued + c.waitedForWorker;
    }
    int effectsPlayed(const std::string& file) const {
        int n = 0;
        for (const vel::AudioCall& c : h.audio().callsOf(vel::AudioCall::Op::PlayEffect)) n += c.file == file;
        return n;
    }

    vel::testing::Harness h;
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();
};

// Uses items 1 to count of the running scene twice over, each shown first and the workers let
// finish: every use of the second round must find its pictures decoded ahead. The first round
// also brings in what any use shows and teaches the book.
template <class Show, class Use>
void expectSecondRoundUsesDecodedAhead(int count, const char* item, Show show, Use use) {
    for (int round = 0; round < 2; ++round) {
        for (int n = 1; n <= count; ++n) {
            show(n);
            vel::TextureCache::getInstance()->waitForPrefetches();
            const uint64_t before = GameWorld::mainThreadDecodes();
            use(n);
            if (round == 1) {
                EXPECT_EQ(GameWorld::mainThreadDecodes(), before) << item << " " << n;
            }
        }
    }
}

}  // namespace apptest
