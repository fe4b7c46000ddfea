// The spa's paint surface and shower: erasing along a finger's move, the snapshot of the
// face, and a frame of showering with the drops in flight.
#include <benchmark/benchmark.h>

#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "game/activities/spa/paint_surface.h"
#include "game/activities/spa/spa_view.h"

namespace {

// A full-screen surface holding a snapshot, so every stamp has something to erase.
struct SnapshotSurface {
    SnapshotSurface() {
        owner = vel::Node::create();
        picture = vel::makeRef<vel::Texture2D>(768, 1024);
        for (int i = 0; i < 768 * 1024; ++i) picture->argb()[i] = 0xFFC08040;
        picture->markChanged();
        face = vel::Sprite::createWithTexture(picture.get());
        face->setPosition(384, 512);
        owner->addChild(face.get());
        surface.create(owner.get(), {768, 1024}, 5);
        snapshot();
    }
    void snapshot() {
        vel::Node* nodes[] = {face.get()};
        surface.snapshot(nodes);
    }
    vel::testing::Harness h{{768, 1024}};
    vel::RefPtr<vel::Node> owner;
    vel::RefPtr<vel::Texture2D> picture;
    vel::RefPtr<vel::Sprite> face;
    game::PaintSurface surface;
};

// A mask stroke: a move of range(0) units in one event, brush at scale (2, 2).
void BM_SpaErase(benchmark::State& state) {
    SnapshotSurface s;
    const float d = float(state.range(0));
    int stamps = 0, rounds = 0;
    for (auto _ : state) {
        // Across the face and back, so the band keeps finding snapshot to erase.
        float y = 200.f + float(rounds++ % 600);
        stamps = s.surface.eraseStroke({384 + d / 2, y}, {384 - d / 2, y}, {0, 80}, {2, 2});
        if (rounds % 600 == 0) {
            state.PauseTiming();
            s.snapshot();
            state.ResumeTiming();
        }
    }
    if (stamps != int(d)) state.SkipWithError("the stroke did not stamp once a unit");
    state.counters["stamps"] = stamps;
}
BENCHMARK(BM_SpaErase)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// The spa open and taking input, on a fresh harness.
struct OpenSpa {
    OpenSpa() {
        h.run(game::SpaView::createScene().get());
        h.advance(2.1);
        spa = dynamic_cast<game::SpaView*>(h.scene()->getChildren().front().get());
    }
    vel::Vec2 toolAt(int i) const {
        vel::Rect box = spa->panelTools()[std::size_t(i)]->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    vel::testing::Harness h{{768, 1024}};
    game::SpaView* spa = nullptr;
};

// The face, its soil, hairs, pimples and masks onto the cleared surface.
void BM_SpaSnapshot(benchmark::State& state) {
    OpenSpa s;
    if (!s.spa) return state.SkipWithError("no spa");
    for (auto _ : state) {
        // A stroke in between, as in play: an unchanged surface redrawn the same could be skipped.
        state.PauseTiming();
        s.spa->WaterDraw({400, 560});
        state.ResumeTiming();
        s.spa->reSetDraw();
    }
    if (s.spa->paintSurface().isCleared()) state.SkipWithError("nothing was drawn");
}
BENCHMARK(BM_SpaSnapshot)->Unit(benchmark::kMillisecond);

// One frame while the shower is held over the face: three new drops, every drop in flight
// moved, the splashes erased, then the whole frame composited.
void BM_SpaShowerFrame(benchmark::State& state) {
    OpenSpa s;
    if (!s.spa) return state.SkipWithError("no spa");
    // The mask on first: the shower is dimmed until then.
    s.h.press(s.toolAt(0));
    for (vel::Vec2 at : game::spa::kCheckPointsAt) s.h.move(at - game::spa::kLift);
    s.h.release(game::spa::kCheckPointsAt.back() - game::spa::kLift);
    s.h.advance(0.6);
    // Held over the right cheek only, so the left never gets wet and the shower goes on.
    s.h.press(s.toolAt(1));
    s.h.move({640, 560});
    s.h.advance(1.0);
    for (auto _ : state) {
        s.h.advanceFrames(1);
        s.h.renderFrame();
    }
    if (s.spa->selectedTool() != 1) state.SkipWithError("the shower is not carried");
    state.counters["drops"] = s.spa->dropsInFlight();
}
BENCHMARK(BM_SpaShowerFrame)->Unit(benchmark::kMillisecond);

}  // namespace
