/*
 * Steps particle systems by hand, one fixed frame at a time, and checks what can be seen from
 * outside: where particles are in world space, how many are alive, when a finished system leaves
 * its parent, and what it adds to a draw list. No test waits for real time; update is the only
 * thing that advances a system, so moving a node or visiting it between updates shows the effect
 * of that step alone.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/particles/particle_system.h"

namespace vel {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Emits one particle a frame. At 60 a second with a life of 2 seconds at most about 120 are alive,
// so the pool of 200 never holds emission back.
RefPtr<ParticleSystem> steadySystem(ParticleConfig::PositionType type) {
    ParticleConfig c;
    c.totalParticles = 200;
    c.life = 2.f;
    c.emissionRate = 60.f;
    c.positionType = type;
    return ParticleSystem::createWithConfig(c);
}

// Width of the cloud along x, with each particle taken from emitter space through world space into
// the given node. With no particles the result is hugely negative, so a minimum of 0 fails rather
// than passes.
float spreadX(const ParticleSystem& ps, const Node& world) {
    float lo = 1e9f, hi = -1e9f;
    for (const Particle& p : ps.particles()) {
        float x = world.convertToNodeSpace(ps.convertToWorldSpace(ps.particlePositionInNode(p))).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return hi - lo;
}

TEST(ParticleSystem, FreeParticlesStayBehindAMovingEmitterAndGroupedOnesFollow) {
    struct Case {
        ParticleConfig::PositionType type;
        float minSpread, maxSpread;
    };
    // The emitter travels 60 steps of 5, which is 300 units. Relative behaves like Free here
    // because the parent stays still; the next test tells the two apart.
    const Case cases[] = {{ParticleConfig::PositionType::Free, 250.f, 301.f},
                          {ParticleConfig::PositionType::Relative, 250.f, 301.f},
                          {ParticleConfig::PositionType::Grouped, 0.f, 1.f}};
    for (const Case& c : cases) {
        RefPtr<Node> root = Node::create();
        RefPtr<ParticleSystem> ps = steadySystem(c.type);
        root->addChild(ps);
        for (int i = 0; i <= 60; ++i) {  // sweep from x 0 to 300 in a second
            ps->setPosition(5.f * float(i), 100.f);
            ps->update(kFrame);
        }
        // There are 61 updates at one particle each, and rounding in the accumulated time can move
        // the count by one. None has died yet, as a life lasts 120 frames.
        EXPECT_NEAR(ps->getParticleCount(), 60, 1);
        float spread = spreadX(*ps, *root);
        EXPECT_GE(spread, c.minSpread) << int(c.type);
        EXPECT_LE(spread, c.maxSpread) << int(c.type);
    }
}

TEST(ParticleSystem, RelativeParticlesFollowTheParentFreeOnesDoNot) {
    for (auto type : {ParticleConfig::PositionType::Free, ParticleConfig::PositionType::Relative}) {
        RefPtr<Node> world = Node::create();
        RefPtr<Node> parent = Node::create();
        world->addChild(parent);
        RefPtr<ParticleSystem> ps = steadySystem(type);
        parent->addChild(ps);
        for (int i = 0; i < 10; ++i) ps->update(kFrame);
        ASSERT_GT(ps->getParticleCount(), 0);
        // The reference is used again after the parent moves. No update runs in between, so the
        // same particle is measured twice and the difference comes from the move alone.
        const Particle& first = ps->particles()[0];
        Vec2 before = ps->convertToWorldSpace(ps->particlePositionInNode(first));
        parent->setPosition(400.f, 0.f);
        Vec2 after = ps->convertToWorldSpace(ps->particlePositionInNode(first));
        float moved = after.x - before.x;
        EXPECT_NEAR(moved, type == ParticleConfig::PositionType::Relative ? 400.f : 0.f, 1e-2f) << int(type);
    }
}

TEST(ParticleSystem, AutoRemoveLeavesTheParentWhenTheLastParticleDies) {
    RefPtr<Node> parent = Node::create();
    RefPtr<ParticleSystem> ps = ParticleSystem::createSun(30);
    ps->setDuration(0.2f);
    ps->setAutoRemoveOnFinish(true);
    parent->addChild(ps);
    int frames = 0;
    // The cap of 600 frames, 10 seconds, ends the loop if the system never leaves. The RefPtr
    // keeps it alive after its parent lets go of it.
    while (ps->getParent() && frames < 600) {
        ps->update(kFrame);
        ++frames;
    }
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_GT(frames, 12);  // not before the burst is over

    // Without the flag the stopped system stays as an idle child.
    RefPtr<ParticleSystem> idle = ParticleSystem::createSun(30);
    idle->setDuration(0.2f);
    parent->addChild(idle);
    for (int i = 0; i < 300; ++i) idle->update(kFrame);
    EXPECT_EQ(idle->getParent(), parent.get());
    EXPECT_FALSE(idle->isActive());
}

TEST(ParticleSystem, DrawsOneQuadPerVisibleParticleWithPremultipliedBlend) {
    // Fixes the random sequence, so the same particles are produced on every run.
    seedRandom(3);
    RefPtr<ParticleSystem> ps = ParticleSystem::createSun(40);
    ps->setPosition(100.f, 100.f);
    for (int i = 0; i < 30; ++i) ps->update(kFrame);
    ASSERT_GT(ps->getParticleCount(), 0);

    DrawList list;
    RenderContext ctx{&list, Rect(0, 0, 768, 1024)};
    ps->visit(ctx, AffineTransform::identity());
    // Equality requires every particle to lie within the 768 by 1024 target.
    EXPECT_EQ(int(list.size()), ps->getParticleCount());
    for (const DrawCommand& c : list.commands()) {
        EXPECT_EQ(c.kind, DrawCommand::Kind::TexturedQuad);
        EXPECT_EQ(c.texture, ps->getTexture());
        // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
        EXPECT_EQ(c.blend, (BlendFunc{BlendFactor::One, BlendFactor::One}));  // additive on premultiplied
    }

    // Far off the target, nothing is emitted.
    list.clear();
    // No update has run since the first visit, so the particles are still alive and the empty list
    // is due to the offset alone.
    ps->visit(ctx, AffineTransform::translation(100000.f, 100000.f));
    EXPECT_TRUE(list.empty());
}

TEST(ParticleSystem, PresetsEmitWithTheirOwnPictures) {
    for (RefPtr<ParticleSystem> ps : {ParticleSystem::createSun(100), ParticleSystem::createFlower(500)}) {
        ASSERT_TRUE(ps);
        ASSERT_TRUE(ps->getTexture());
        EXPECT_GT(ps->getTexture()->width(), 0);
        for (int i = 0; i < 30; ++i) ps->update(kFrame);
        EXPECT_GT(ps->getParticleCount(), 0);
        EXPECT_TRUE(ps->isActive());
    }
    EXPECT_NE(ParticleSystem::createSun()->getTexture(), ParticleSystem::createFlower()->getTexture());
}

TEST(ParticleSystem, NewCountTakesEffectAtOnce) {
    RefPtr<ParticleSystem> ps = ParticleSystem::createSun(20);
    // About 83 particles a frame, more than the pool of 20, so a single update fills it. After the
    // count is raised, 30 frames offer about 2500, enough for 150.
    ps->setEmissionRate(5000.f);
    ps->update(kFrame);
    EXPECT_EQ(ps->getParticleCount(), 20);
    ps->setTotalParticles(150);
    for (int i = 0; i < 30; ++i) ps->update(kFrame);
    EXPECT_EQ(ps->getParticleCount(), 150);
    // A negative count acts as zero, and the particles already alive go with it.
    ps->setTotalParticles(-3);
    ps->update(kFrame);
    EXPECT_EQ(ps->getParticleCount(), 0);
}

}  // namespace
}  // namespace vel
