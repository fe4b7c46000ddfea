// The simulation behind a particle system, free of the scene graph so it can be tested and
// fuzzed on its own. Storage is sized once per particle count: updates never allocate.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/particles/particle_config.h"

namespace vel {

struct Particle {
    Vec2 pos;     // relative to the origin it was born at
    Vec2 origin;  // where the emitter stood at birth (space depends on the position type)
    Color4F color, deltaColor;
    float size = 0.f, deltaSize = 0.f;
    float rotation = 0.f, deltaRotation = 0.f;
    float timeToLive = 0.f;
    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0.f, tangentialAccel = 0.f;
    // Radius mode.
    Vec2 centre;
    float angle = 0.f, angularSpeed = 0.f;  // radians
    float radius = 0.f, deltaRadius = 0.f;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleConfig& config = {});

    const ParticleConfig& config() const { return config_; }
    // Changes settings for particles born from now on; a new count drops the live particles.
    void setConfig(const ParticleConfig& config);
    ParticleConfig& editConfig() { return config_; }

    // Advances by dt. origin is where the emitter stands now, in the space that its position
    // type keeps particles in; new particles remember it.
    void update(float dt, Vec2 origin);

    // Stops emitting; live particles play out.
    void stop();
    // Clears every particle and starts emitting again from the beginning.
    void reset();

    bool isActive() const { return active_; }
    int particleCount() const { return count_; }
    std::span<const Particle> particles() const { return {particles_.data(), std::size_t(count_)}; }
    float elapsed() const { return elapsed_; }

private:
    void ensureCapacity();
    void spawn(Vec2 origin);
    void advance(Particle& p, float dt) const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    int count_ = 0;
    bool active_ = true;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
};

}  // namespace vel
