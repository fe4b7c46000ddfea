// Scene entries, for every scene of the story: the pictures its build asks for, decoded on the
// caller alone and on the texture cache's workers (BM_DecodeScene/<class>/1 and /4), and the
// frame that builds the scene (build, first update, first composite) with those pictures
// prefetched, as a loading screen or the scene before leaves them (BM_SceneEntryFrame/<class>).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/runtime/director.h"
#include "engine/runtime/scene_pictures.h"
#include "engine/runtime/view.h"
#include "engine/testing/harness.h"
#include "game/app/story.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"
#include "late_registration.h"
#include "platform/desktop/session.h"
#include "platform/desktop/tour.h"
#include "platform/desktop/trace.h"

namespace {

struct Game {
    Game() {
        game::installStoryRoutes();
        game::setHost(host);
    }
    ~Game() { game::setHost(nullptr); }
    vel::testing::Harness h{{768, 1024}};
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();
};

// What the scene's build asks for, learned the way the game learns it: by building it once
// and drawing its first frame (which also shows what it draws scaled).
const std::vector<std::string>& buildPictures(const game::StoryRow& row) {
    static std::map<std::string, std::vector<std::string>, std::less<>> built;
    auto it = built.find(row.name);
    if (it != built.end()) return it->second;
    {
        Game g;
        g.h.run(row.create().get());
        g.h.advanceFrames(1);
        g.h.renderFrame();
    }
    return built[std::string(row.name)] = vel::ScenePictures::getInstance()->buildOf(row.name);
}

// A PNG whose strip table ("stRP", before the first IDAT) lets the workers share it.
bool isStripPng(const std::vector<uint8_t>& bytes) {
    for (std::size_t pos = 8; pos + 8 <= bytes.size();) {
        std::string_view type(reinterpret_cast<const char*>(bytes.data()) + pos + 4, 4);
        if (type == "stRP") return true;
        if (type == "IDAT") return false;
        pos += 12 + (std::size_t(bytes[pos]) << 24 | std::size_t(bytes[pos + 1]) << 16 |
                     std::size_t(bytes[pos + 2]) << 8 | bytes[pos + 3]);
    }
    return false;
}

void decodeScene(benchmark::State& state, const game::StoryRow* row) {
    const auto& names = buildPictures(*row);
    vel::TextureCache* cache = vel::TextureCache::getInstance();
    const bool workers = state.range(0) > 1;
    // On one thread, what each picture took: the slowest one that cannot split bounds what any
    // number of workers can reach. A PNG with a strip table splits over the workers.
    std::vector<double> seconds(names.size(), 0.0);
    std::vector<bool> splits(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto bytes = vel::FileUtils::getInstance()->getDataFromFile(names[i], vel::kMaxPictureFileBytes);
        splits[i] = bytes && isStripPng(*bytes);
    }
    const vel::TextureCache::WorkerLoad load0 = cache->workerLoad();
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache->removeAllTextures();
        state.ResumeTiming();
        if (workers) {
            auto start = std::chrono::steady_clock::now();
            cache->prefetch(names);
            cache->waitForPrefetches();
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } else {
            for (std::size_t i = 0; i < names.size(); ++i) {
                auto start = std::chrono::steady_clock::now();
                cache->addImage(names[i]);
                seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
    }
    if (workers && wall > 0) {
        // Decodes that ran at once: the pool's peak, and the workers' busy time over the wall time.
        const vel::TextureCache::WorkerLoad load1 = cache->workerLoad();
        state.counters["peak"] = load1.peakParallel;
        state.counters["parallel"] = (load1.busySeconds - load0.busySeconds) / wall;
    }
    if (!workers && !names.empty()) {
        double total = 0, slowest = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            total += seconds[i];
            if (!splits[i]) slowest = std::max(slowest, seconds[i]);
        }
        // The best 4-worker time as a share of this one: the slowest whole picture or a quarter of all.
        state.counters["best4"] = total > 0 ? std::max(slowest / total, 0.25) : 0;
    }
    double pixels = 0;
    for (const std::string& n : names)
        pixels += double(cache->getTextureForKey(n)->width()) * cache->getTextureForKey(n)->height();
    state.counters["pictures"] = double(names.size());
    state.counters["Mpx"] = pixels / 1e6;
    cache->removeAllTextures();
}

void sceneEntryFrame(benchmark::State& state, const game::StoryRow* row) {
    const auto& names = buildPictures(*row);
    vel::TextureCache* cache = vel::TextureCache::getInstance();
    Game g;
    const uint64_t decodedBefore = cache->counters().decodedOnRequest;
    for (auto _ : state) {
        state.PauseTiming();
        g.h.run(vel::Scene::create().get());
        g.h.advanceFrames(2);  // the last entry is gone
        cache->removeAllTextures();
        cache->prefetch(names, vel::ScenePictures::getInstance()->scaledOf(row->name));
        cache->waitForPrefetches();
        state.ResumeTiming();
        g.h.run(row->create().get());
        g.h.advanceFrames(1);
        g.h.renderFrame();
    }
    // A build can ask for a picture its first build did not (a random choice): decoded here.
    state.counters["decodedHere"] = benchmark::Counter(
        double(cache->counters().decodedOnRequest - decodedBefore), benchmark::Counter::kAvgIterations);
    state.counters["pictures"] = double(names.size());
    state.counters["scaled"] = double(vel::ScenePictures::getInstance()->scaledOf(row->name).size());
}

// A whole pass through the game (the tour), every frame drawn as a window would: the worst
// frame of each scene and the worst of its entry frames (ms of CPU time, the "@entry"
// counters), with the picture book prefetching and without. Minutes long: run it by name.
// The timed pass leaves the rest of each frame's 1/60 s to the picture workers, as a loop
// paced to the display does (VEL_UNPACED=1: it does not). VEL_SLOW_FRAME_MS=N prints each
// timed frame over N ms, split into draw list and composite.
void BM_GamePass(benchmark::State& state) {
    const bool prefetch = state.range(0) != 0;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "velmoranth-bench-pass";
    fs::create_directories(dir / "tour");
    for (auto _ : state) {
        vel::TextureCache::getInstance()->removeAllTextures();
        vel::ScenePictures::getInstance()->setPrefetching(prefetch);
        for (int pass = 0; pass < 2; ++pass) {  // the first pass teaches the book
            desktop::Options o;
            o.headless = true;
            o.writable = (dir / "w").string();
            std::string error;
            auto s = desktop::Session::create(o, nullptr, error);
            if (!s) return state.SkipWithError(error.c_str());
            if (auto* view = dynamic_cast<vel::HeadlessView*>(vel::Director::getInstance()->getView()))
                view->setDrawsEveryFrame(true);
            if (pass == 1) {
                s->timeFrames();
                if (!std::getenv("VEL_UNPACED")) s->paceFrames();
                if (const char* ms = std::getenv("VEL_SLOW_FRAME_MS"))
                    s->logSlowFrames(std::atof(ms) / 1e3, stderr);
            }
            const vel::TextureCache::Counters before = vel::TextureCache::getInstance()->counters();
            if (desktop::runTour(*s, (dir / "tour").string()) != 0)
                return state.SkipWithError("the tour failed");
            if (pass == 0) continue;
            // Decodes the main thread did or waited for in the timed pass: where prefetching
            // came late.
            const vel::TextureCache::Counters after = vel::TextureCache::getInstance()->counters();
            state.counters["~decodedOnRequest"] = double(after.decodedOnRequest - before.decodedOnRequest);
            state.counters["~tookOverQueued"] = double(after.tookOverQueued - before.tookOverQueued);
            state.counters["~waitedForWorker"] = double(after.waitedForWorker - before.waitedForWorker);
            for (const auto& [scene, seconds] : s->worstFrames()) state.counters[scene] = seconds * 1e3;
            for (const auto& [scene, seconds] : s->worstEntryFrames())
                state.counters[scene + "@entry"] = seconds * 1e3;
        }
    }
    vel::ScenePictures::getInstance()->setPrefetching(true);
}

// One registration per story row, so a new scene is measured without touching this file.
const bool registered = bench::registerLate([] {
    static std::deque<std::string> names;  // the library keeps the pointers
    for (const game::StoryRow& row : game::story()) {
        const std::string& decode = names.emplace_back("BM_DecodeScene/" + std::string(row.name));
        const std::string& entry = names.emplace_back("BM_SceneEntryFrame/" + std::string(row.name));
        benchmark::RegisterBenchmark(decode.c_str(), decodeScene, &row)
            ->ArgName("threads")
            ->Arg(1)
            ->Arg(4)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(entry.c_str(), sceneEntryFrame, &row)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_GamePass", BM_GamePass)
        ->ArgName("prefetch")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
});

}  // namespace
