// Frames of the bouquet catch and the photoshoot, and the photoshoot's renders: the
// viewfinder snapshot, the photo and the saved picture. A tap must not drop a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "engine/core/cpu_time.h"
#include "engine/testing/harness.h"
#include "game/activities/bouquet/bukey_view.h"
#include "game/activities/photoshoot/photoshoot.h"
#include "game/bridge/host.h"
#include "game/bridge/recording_host.h"
#include "game/kit/transition_cover.h"

namespace {

struct Bench {
    Bench() { game::setHost(host); }
    ~Bench() { game::setHost(nullptr); }
    vel::testing::Harness h{{768, 1024}};
    std::shared_ptr<game::RecordingHost> host = std::make_shared<game::RecordingHost>();

    template <class L>
    L* layer() const {
        vel::Scene* s = h.scene();
        return s && !s->getChildren().empty() ? dynamic_cast<L*>(s->getChildren().front().get()) : nullptr;
    }
};

// Camera mode with the couple at the largest zoom, after a real turn of the wheel.
game::Photoshoot* openZoomedCamera(Bench& b) {
    b.h.run(game::Photoshoot::createScene().get());
    b.h.advance(1.1);
    b.h.tap({155, 969});
    b.h.advance(1.1);
    b.h.press({484, 110});
    for (int i = 1; i <= 120; ++i) b.h.move({484, 110 + float(i)});
    b.h.release({484, 230});
    b.h.advance(0.3);
    auto* p = b.layer<game::Photoshoot>();
    return p && p->isCameraMode() && p->couple()->getScale() == 2.0f ? p : nullptr;
}

void sceneFrame(benchmark::State& state, bool onePage) {
    Bench b;
    game::Photoshoot* p = openZoomedCamera(b);
    if (!p) return state.SkipWithError("no zoomed camera mode");
    if (onePage) {
        while (p->pages()->getChildrenCount() > 1) p->pages()->getChildren().back()->removeFromParent();
    }
    // The focus mark wanders: every frame is a changed one.
    for (auto _ : state) {
        b.h.advanceFrames(1);
        b.h.renderFrame();
    }
    state.counters["pages"] = double(p->pages()->getChildrenCount());
}

void BM_SceneFrame_Photoshoot(benchmark::State& state) { sceneFrame(state, false); }
BENCHMARK(BM_SceneFrame_Photoshoot)->Name("BM_SceneFrame/Photoshoot")->Unit(benchmark::kMillisecond);

void BM_SceneFrame_PhotoshootOnePage(benchmark::State& state) { sceneFrame(state, true); }
BENCHMARK(BM_SceneFrame_PhotoshootOnePage)
    ->Name("BM_SceneFrame/Photoshoot/onePage")
    ->Unit(benchmark::kMillisecond);

void BM_PhotoshootSnapshot(benchmark::State& state) {
    Bench b;
    game::Photoshoot* p = openZoomedCamera(b);
    if (!p) return state.SkipWithError("no zoomed camera mode");
    for (auto _ : state) p->takeCameraViewPart();
    if (!p->getChildByTag(game::Photoshoot::kViewfinderTag)) state.SkipWithError("no miniature");
}
BENCHMARK(BM_PhotoshootSnapshot)->Unit(benchmark::kMillisecond);

// cameraClick's render of the scene.
void BM_PhotoshootPhoto(benchmark::State& state) {
    Bench b;
    game::Photoshoot* p = openZoomedCamera(b);
    if (!p) return state.SkipWithError("no zoomed camera mode");
    for (auto _ : state) benchmark::DoNotOptimize(p->renderWithoutTopBar());
}
BENCHMARK(BM_PhotoshootPhoto)->Unit(benchmark::kMillisecond);

// The save button's whole work: the render, the PNG and its atomic write.
void BM_PhotoshootSave(benchmark::State& state) {
    Bench b;
    game::Photoshoot* p = openZoomedCamera(b);
    if (!p) return state.SkipWithError("no zoomed camera mode");
    b.h.tap({260, 300});
    b.h.advance(2.2);
    for (auto _ : state) {
        if (!p->savePhoto()) return state.SkipWithError("the picture was not written");
    }
}
BENCHMARK(BM_PhotoshootSave)->Unit(benchmark::kMillisecond);

// The photo spinning in after the shutter: every frame of the second of its spin, the worst
// one counted (the photo and its frame turn and grow over the whole screen).
void BM_PhotoshootSpin(benchmark::State& state) {
    Bench b;
    game::Photoshoot* p = openZoomedCamera(b);
    if (!p) return state.SkipWithError("no zoomed camera mode");
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p->cameraClick();
        b.h.renderFrame();
        state.ResumeTiming();
        for (int f = 0; f < 60; ++f) {
            const double start = vel::threadCpuSeconds();
            b.h.advanceFrames(1);
            b.h.renderFrame();
            worst = std::max(worst, (vel::threadCpuSeconds() - start) * 1e3);
        }
    }
    state.counters["worstMs"] = worst;
}
BENCHMARK(BM_PhotoshootSpin)->Unit(benchmark::kMillisecond);

// A fresh scene up to a flight in the air, the panel held by a finger.
game::BukeyView* startFlight(Bench& b) {
    b.h.run(game::BukeyView::createScene().get());
    auto* v = b.layer<game::BukeyView>();
    bool flying =
        v &&
        b.h.advanceUntil(
            [v] { return v->isCatchable() && !game::hasCover(v) && v->frontView()->getPositionX() > 1000; },
            20);
    if (!flying) return nullptr;
    b.h.advance(1.0);  // the wait before the jump
    b.h.press(v->namePanel()->getPosition());
    return v;
}

// Frames of a flight while the panel is dragged (the catch test runs each frame); a new flight
// is set up, untimed, whenever one ends.
void BM_SceneFrame_BukeyView(benchmark::State& state) {
    Bench b;
    game::BukeyView* v = startFlight(b);
    if (!v) return state.SkipWithError("no flight");
    int frame = 0, flights = 1;
    for (auto _ : state) {
        if (!v->isCatchable()) {
            ++flights;
            state.PauseTiming();
            b.h.release({384, 100});
            v = startFlight(b);
            state.ResumeTiming();
            if (!v) return state.SkipWithError("no flight");
        }
        // A finger swaying under the sky, away from the bouquet's landing.
        float x = 200 + float(frame++ % 120) * 3;
        b.h.move({x, 100});
        b.h.renderFrame();
    }
    b.h.release({384, 100});
    state.counters["flights"] = double(flights);
}
BENCHMARK(BM_SceneFrame_BukeyView)->Name("BM_SceneFrame/BukeyView")->Unit(benchmark::kMillisecond);

}  // namespace
