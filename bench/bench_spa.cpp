// The spa's paint surface and shower: erasing along a finger's move, the snapshot of the
// face, and a frame of showering with the drops in flight.
#include <benchmark/benchmark.h>

#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "game/activities/spa/paint_surface.h"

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

}  // namespace
