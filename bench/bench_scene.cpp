// One frame of a busy scene: 5,000 nodes, 4,000 of them parked idle off the screen, 200
// running actions. Parked and idle nodes must cost nothing in the update.
#include <benchmark/benchmark.h>

#include "engine/actions/actions.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"

namespace {

void BM_SceneAdvance(benchmark::State& state) {
    const int total = int(state.range(0));
    const int parked = total * 4 / 5, running = 200;
    vel::testing::Harness h({768, 1024});
    auto scene = vel::Scene::create();
    auto layer = vel::Layer::create();
    scene->addChild(layer);
    auto texture = vel::makeRef<vel::Texture2D>(32, 64);
    for (int i = 0; i < total; ++i) {
        auto s = vel::Sprite::createWithTexture(texture.get());
        layer->addChild(s, i % 7);
        if (i < parked) {
            s->setPosition(100000, 100000);
        } else {
            s->setPosition(float(i % 768), float(i % 1024));
        }
        if (i >= total - running) {
            s->runAction(vel::RepeatForever::create(
                vel::Sequence::create({vel::MoveBy::create(0.5f, {20, 0}),
                                       vel::MoveBy::create(0.5f, {-20, 0}), vel::RotateBy::create(0.25f, 90)})
                    .get()));
        }
    }
    h.run(scene);
    h.advanceFrames(10);
    for (auto _ : state) h.advanceFrames(1);
    // A figure is only worth printing if the moving nodes really moved.
    std::size_t busy = 0;
    for (const auto& c : layer->getChildren()) busy += c->getNumberOfRunningActions();
    if (busy != std::size_t(running)) state.SkipWithError("the action nodes are not running");
    state.counters["nodes"] = double(total);
    state.counters["running"] = double(busy);
}
BENCHMARK(BM_SceneAdvance)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
