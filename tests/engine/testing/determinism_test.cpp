// Replays must be exact: the same seed and the same script give the same scene, down to the
// last particle, and a different seed gives a different one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "engine/testing/scene_dump.h"

namespace vel {
namespace {

using testing::Harness;
using testing::HarnessOptions;

float randomIn(float lo, float hi) { return lo + float(randomFraction()) * (hi - lo); }

struct RunResult {
    uint64_t nodeHash = 0;
    std::vector<float> particles;  // position, size and alpha of every live particle
    int particleCount = 0;
    bool tapLanded = false;
};

// A small scene in the game's manner: sprites placed and moved by random numbers, a sun burst
// that follows a spline in free mode, a timer that drops new sprites, a tap and a drag.
RunResult scriptedRun(uint64_t seed) {
    HarnessOptions options;
    options.seed = seed;
    Harness h({768, 1024}, options);
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    h.run(scene);
    auto texture = makeRef<Texture2D>(8, 16);

    auto spawnSprite = [&] {
        // Drawn in declaration order: the order of function arguments is up to the compiler.
        const float x = randomIn(0, 768), y = randomIn(0, 1024), turn = randomIn(-30, 30);
        const int z = int(random32() % 3);
        const float moveTime = randomIn(0.2f, 0.8f), dx = randomIn(-50, 50), dy = randomIn(-50, 50);
        const float jumpTime = randomIn(0.3f, 0.6f), jumpX = randomIn(-20, 20), height = randomIn(10, 40);
        const auto fadeTo = uint8_t(random32() % 256);
        auto s = Sprite::createWithTexture(texture.get());
        s->setPosition(x, y);
        s->setRotation(turn);
        layer->addChild(s, z);
        s->runAction(Sequence::create({
            EaseBounceOut::create(MoveBy::create(moveTime, {dx, dy})),
            JumpBy::create(jumpTime, {jumpX, 0}, height, 2),
            FadeTo::create(0.25f, fadeTo),
        }));
    };
    for (int i = 0; i < 12; ++i) spawnSprite();
    layer->schedule([&](float) { spawnSprite(); }, 0.3f, 5, 0.1f, "drop");

    auto sun = ParticleSystem::createSun(120);
    sun->setPositionType(ParticleConfig::PositionType::Free);
    sun->setPosition(100, 100);
    layer->addChild(sun);
    sun->runAction(EaseElasticOut::create(
        CardinalSplineTo::create(1.5f, {{100, 100}, {400, 700}, {650, 200}, {300, 300}}, 0.5f), 0.4f));

    auto button = Sprite::createWithTexture(texture.get());
    button->setContentSize({200, 200});
    button->setPosition(384, 512);
    layer->addChild(button);
    auto touch = TouchListener::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        return button->getBoundingBox().containsPoint(t->getLocation());
    };
    touch->onTouchEnded = [&](Touch*, Event*) {
        const float time = randomIn(0.1f, 0.5f), angle = randomIn(90, 270);
        button->runAction(RotateBy::create(time, angle));
    };
    h.director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, button);

    h.advance(0.5);
    h.tap({384, 512});
    h.drag({300, 450}, {450, 560}, 0.4);
    h.advance(1.5);

    RunResult r;
    r.nodeHash = testing::hashNodeState(*scene);
    r.particleCount = sun->getParticleCount();
    r.tapLanded = button->getRotation() != 0.f;
    for (const Particle& p : sun->particles()) {
        Vec2 at = sun->particlePositionInNode(p);
        r.particles.insert(r.particles.end(), {at.x, at.y, p.size, p.color.a});
    }
    return r;
}

TEST(Determinism, SameSeedSameSceneAndParticles) {
    const RunResult first = scriptedRun(20261222);
    const RunResult second = scriptedRun(20261222);
    ASSERT_GT(first.particleCount, 0);
    ASSERT_TRUE(first.tapLanded);  // the script's input reached the scene
    EXPECT_EQ(first.nodeHash, second.nodeHash);
    EXPECT_EQ(first.particleCount, second.particleCount);
    ASSERT_EQ(first.particles.size(), second.particles.size());
    // Bitwise: a replay is the same run, not a close one.
    EXPECT_EQ(
        std::memcmp(first.particles.data(), second.particles.data(), first.particles.size() * sizeof(float)),
        0);

    const RunResult other = scriptedRun(7);
    EXPECT_NE(other.nodeHash, first.nodeHash);
    EXPECT_NE(other.particles, first.particles);
}

}  // namespace
}  // namespace vel
