/*
 * Runs a particle emitter in fixed frames of a sixtieth of a second and checks how many particles
 * live, when emission ends and how they move. runUntil() advances the emitter together with a
 * clock held by the test, so a clock belongs to one emitter and goes back to 0 for the next.
 * Calling update() directly moves the emitter but not that clock. The tests adjust a shared base
 * configuration, and most expected values allow for a frame of error.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/particles/particle_emitter.h"

namespace vel {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Runs whole frames up to the given time.
void runUntil(ParticleEmitter& e, float& clock, float until, Vec2 origin = {}) {
    // The half frame of slack absorbs rounding in the summed clock. Up to 0.1 s this runs six
    // frames, even if six steps add up to slightly less than 0.1.
    while (clock + kFrame * 0.5f < until) {
        e.update(kFrame, origin);
        clock += kFrame;
    }
}

// Up to 50 particles, each living a second, with the emission rate left at its automatic default.
ParticleConfig steadyConfig() {
    ParticleConfig c;
    c.totalParticles = 50;
    c.life = 1.f;
    return c;
}

TEST(ParticleEmitter, BurstWithADurationShowsItsCountThenDiesOut) {
    seedRandom(7);
    ParticleConfig c = steadyConfig();
    c.duration = 0.3f;  // automatic rate: all 50 within the 0.3 s
    ParticleEmitter e(c);
    struct Sample {
        float time;
        int minCount, maxCount;
        bool active;
    };
    // At 50 / 0.3 = 167 per second, 0.1 s gives about 17. By 1.2 s those born before 0.2 s have
    // died, leaving roughly a third, and by 1.35 s the last ones, born at about 0.3 s, are gone
    // too.
    const Sample samples[] = {
        {0.1f, 15, 18, true},    // about 166 per second
        {0.3f, 49, 50, false},   // the duration ends emission on the frame that reaches it
        {0.95f, 49, 50, false},  // each lives a second
        {1.2f, 1, 40, false},   {1.35f, 0, 0, false},
    };
    float clock = 0.f;
    for (const Sample& s : samples) {
        runUntil(e, clock, s.time);
        EXPECT_GE(e.particleCount(), s.minCount) << "at " << s.time;
        EXPECT_LE(e.particleCount(), s.maxCount) << "at " << s.time;
        EXPECT_EQ(e.isActive(), s.active) << "at " << s.time;
    }
}

TEST(ParticleEmitter, EndlessEmitterNeverExceedsItsCount) {
    ParticleConfig c = steadyConfig();
    // 500 per second with a life of one second would keep about 500 alive, so the limit of 50 is
    // what holds the count.
    c.emissionRate = 500.f;  // far more than fit
    ParticleEmitter e(c);
    float clock = 0.f;
    runUntil(e, clock, 5.f);
    EXPECT_EQ(e.particleCount(), 50);
    EXPECT_TRUE(e.isActive());
}

TEST(ParticleEmitter, ExplicitRateIsKept) {
    ParticleConfig c = steadyConfig();
    c.emissionRate = 10.f;
    c.life = 5.f;
    ParticleEmitter e(c);
    float clock = 0.f;
    runUntil(e, clock, 1.f);
    // With a life of 5 s none has died yet, so the count equals the number emitted: 10 per second
    // for one second.
    EXPECT_NEAR(e.particleCount(), 10, 1);

    c.emissionRate = 0.f;  // a rate of nothing, unlike the automatic one
    ParticleEmitter none(c);
    clock = 0.f;
    runUntil(none, clock, 1.f);
    EXPECT_EQ(none.particleCount(), 0);
}

TEST(ParticleEmitter, StopLetsParticlesPlayOutAndResetStartsAgain) {
    ParticleEmitter e(steadyConfig());
    float clock = 0.f;
    runUntil(e, clock, 0.5f);
    int before = e.particleCount();
    ASSERT_GT(before, 0);
    e.stop();
    e.update(kFrame, {});
    EXPECT_LE(e.particleCount(), before);
    EXPECT_GT(e.particleCount(), 0);
    // At 2 s even the youngest particle is well past its one-second life.
    runUntil(e, clock, 2.f);
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.isActive());

    e.reset();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.particleCount(), 0);
    // The clock wasn't reset with the emitter and stands near 2 s, so this runs only about 0.2 s
    // more.
    runUntil(e, clock, 2.2f);
    EXPECT_GT(e.particleCount(), 0);
}

TEST(ParticleEmitter, GravityAndRadiusMotion) {
    ParticleConfig g = steadyConfig();
    g.totalParticles = 1;
    // About 16 are due per frame, so the single particle exists from the first frame and its age
    // matches the clock.
    g.emissionRate = 1000.f;
    g.life = 10.f;
    g.gravity = {0.f, -100.f};
    ParticleEmitter fall(g);
    float clock = 0.f;
    runUntil(fall, clock, 1.f);
    ASSERT_EQ(fall.particleCount(), 1);
    // Falls a + a/2 per second squared, give or take the frame steps.
    EXPECT_NEAR(fall.particles()[0].pos.y, -50.f, 2.f);
    EXPECT_NEAR(fall.particles()[0].pos.x, 0.f, 1e-3f);

    // The copy keeps the gravity of -100, but the positions expected below leave no room for it in
    // Radius mode.
    ParticleConfig r = g;
    r.mode = ParticleConfig::Mode::Radius;
    r.startRadius = 100.f;
    r.endRadius = 0.f;
    r.life = 2.f;
    r.rotatePerSecond = 90.f;
    ParticleEmitter orbit(r);
    clock = 0.f;
    // This frame isn't on the clock, so the orbit runs one frame ahead. The radius shrinks by 50
    // per second, or 0.83 per frame, which the tolerance of 2 covers.
    orbit.update(kFrame, {});
    EXPECT_NEAR(orbit.particles()[0].pos.length(), 100.f, 1.f);
    runUntil(orbit, clock, 1.f);
    EXPECT_NEAR(orbit.particles()[0].pos.length(), 50.f, 2.f);  // halfway through its life
    EXPECT_NEAR(orbit.particles()[0].pos.y, 50.f, 2.f);         // and a quarter turn on, from +x to +y
}

TEST(ParticleEmitter, SizeAndColourMoveFromStartToEnd) {
    ParticleConfig c = steadyConfig();
    c.totalParticles = 1;
    c.emissionRate = 1000.f;
    c.startSize = 10.f;
    c.endSize = 30.f;
    c.startColor = {1.f, 0.f, 0.f, 1.f};
    c.endColor = {0.f, 0.f, 1.f, 0.f};
    ParticleEmitter e(c);
    float clock = 0.f;
    runUntil(e, clock, 0.5f);
    const Particle& p = e.particles()[0];
    // Halfway from 10 to 30. One frame changes the size by 20 / 60 = 0.33, within the tolerance of
    // 0.5.
    EXPECT_NEAR(p.size, 20.f, 0.5f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.03f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.03f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.03f);
}

TEST(ParticleEmitter, CountsAreClampedBeforeAnythingIsAllocated) {
    for (auto [asked, kept] : {std::pair{-5, 0}, std::pair{kMaxParticles * 100, kMaxParticles}}) {
        ParticleConfig c = steadyConfig();
        c.totalParticles = asked;
        // The rate is high enough for one update to fill whatever room the clamped count leaves.
        c.emissionRate = 1e9f;
        ParticleEmitter e(c);
        e.update(kFrame, {});
        EXPECT_EQ(e.particleCount(), kept);
    }
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    ParticleConfig c = steadyConfig();
    c.angleVar = 360.f;
    c.speed = 50.f;
    c.speedVar = 20.f;
    c.posVar = {30.f, 30.f};
    auto run = [&] {
        // Seeding inside the lambda makes both runs draw the same random sequence.
        seedRandom(42);
        ParticleEmitter e(c);
        float clock = 0.f;
        runUntil(e, clock, 0.5f);
        std::vector<Vec2> out;
        // The positions are copied out because the emitter is destroyed when the lambda returns.
        for (const Particle& p : e.particles()) out.push_back(p.pos);
        return out;
    };
    std::vector<Vec2> first = run();
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace vel
