// Steady-state frames allocate nothing: updating actions and timers and filling the draw list.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "tests/support/allocations.h"

namespace vel {
namespace {

// Builds a busy scene, runs it until its buffers have grown, then counts heap allocations over 120
// further frames and expects none. Each frame advances the harness, clears the draw list and
// visits the scene, so the list is refilled within the storage it already has.
TEST(Allocations, SteadyStateFramesAllocateNothing) {
    testing::Harness h({768, 1024});
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    auto texture = makeRef<Texture2D>(16, 16);
    for (int i = 0; i < 300; ++i) {
        auto s = Sprite::createWithTexture(texture.get());
        layer->addChild(s, i % 3);
        s->setPosition(float(i), float(i));
        // Odd sprites are parked far off screen, which leaves 150 to draw and exercises culling
        // too.
        if (i % 2) s->setPosition(100000, 100000);
        if (i % 10 == 0)
            s->runAction(
                RepeatForever::create(Sequence::create({MoveBy::create(0.1f, {5, 0}),
                                                        DelayTime::create(0.05f), RotateBy::create(0.1f, 30)})
                                          .get()));
    }
    int ticks = 0;
    layer->schedule([&](float) { ++ticks; }, 0.05f, "tick");
    h.run(scene);
    DrawList list;
    RenderContext ctx{&list, {0, 0, 768, 1024}};
    auto frame = [&] {
        h.advanceFrames(1);
        list.clear();
        scene->visit(ctx, h.director().getRootTransform());
    };
    // 30 frames are two full rounds of the 0.25 s action sequence, so its restart is warmed up as
    // well.
    for (int i = 0; i < 30; ++i) frame();  // warm up: lists reach their sizes
    const long allocations = testsupport::allocationsDuring([&] {
        for (int i = 0; i < 120; ++i) frame();
    });
    EXPECT_EQ(allocations, 0);
    // These two show that the measured frames did real work: a tick every 3 frames gives about 50
    // in 150 frames.
    EXPECT_GT(ticks, 30);
    EXPECT_GT(list.size(), 100u);
}

}  // namespace
}  // namespace vel
