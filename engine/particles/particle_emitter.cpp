/*
 * Simulates a fixed pool of particles: update() spawns at the configured rate, then ages, moves
 * and removes them. Live particles fill the first count_ slots of particles_, so a birth takes the
 * next slot and a death refills its own from the end. spawn() rolls the random values once and
 * turns start and end values into per-second rates, which advance() then integrates. update()
 * calls ensureCapacity() first because editConfig() lets the particle count change without
 * setConfig().
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/random.h"

namespace vel {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
// Shortest life a particle can get. spawn() divides by life, so a zero or negative roll must not
// get through.
constexpr float kMinLife = 1e-4f;

// Uniform in [-1, 1], from the game's one generator so seeded runs repeat.
float spread() { return float(randomFraction() * 2.0 - 1.0); }

float vary(float base, float var) { return base + var * spread(); }

// Each channel takes its own draw in a fixed r, g, b, a order; reordering would change what a
// given seed produces.
Color4F varyColor(const Color4F& c, const Color4F& v) {
    auto ch = [](float b, float d) { return std::clamp(b + d * spread(), 0.f, 1.f); };
    Color4F out;
    out.r = ch(c.r, v.r);
    out.g = ch(c.g, v.g);
    out.b = ch(c.b, v.b);
    out.a = ch(c.a, v.a);
    return out;
}

int clampedTotal(int total) { return std::clamp(total, 0, kMaxParticles); }

}  // namespace

float ParticleConfig::effectiveEmissionRate() const {
    // NaN fails this test and falls through to the derived rate; infinity gives 0, which emits
    // nothing.
    if (emissionRate >= 0.f) return std::isfinite(emissionRate) ? emissionRate : 0.f;
    float span = life;
    // A burst shorter than a life must fit the whole count into its duration: 100 particles, life
    // 2 and duration 0.5 give 200 per second.
    if (duration > 0.f && duration < span) span = duration;
    return span > 0.f ? float(clampedTotal(totalParticles)) / span : 0.f;
}

ParticleEmitter::ParticleEmitter(const ParticleConfig& config) : config_(config) { ensureCapacity(); }

void ParticleEmitter::setConfig(const ParticleConfig& config) {
    config_ = config;
    ensureCapacity();
}

void ParticleEmitter::ensureCapacity() {
    std::size_t want = std::size_t(clampedTotal(config_.totalParticles));
    // An unchanged count keeps the live particles; any other count replaces the pool and drops
    // them.
    if (particles_.size() == want) return;
    particles_.assign(want, Particle{});
    count_ = 0;
    emitCounter_ = 0.f;
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0.f;
}

void ParticleEmitter::reset() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    count_ = 0;
}

void ParticleEmitter::spawn(Vec2 origin) {
    const ParticleConfig& c = config_;
    // The caller must have checked that count_ is below the pool size.
    Particle& p = particles_[std::size_t(count_++)];
    float life = std::max(kMinLife, vary(c.life, c.lifeVar));
    p.timeToLive = life;
    p.origin = origin;
    p.pos = {c.sourcePosition.x + c.posVar.x * spread(), c.sourcePosition.y + c.posVar.y * spread()};

    Color4F start = varyColor(c.startColor, c.startColorVar);
    Color4F end = varyColor(c.endColor, c.endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    float startSize = std::max(0.f, vary(c.startSize, c.startSizeVar));
    // The sentinel needs an exact match; it reuses the rolled start size, so the size rate is 0.
    float endSize =
        c.endSize == ParticleConfig::kSameAsStart ? startSize : std::max(0.f, vary(c.endSize, c.endSizeVar));
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    float startSpin = vary(c.startSpin, c.startSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (vary(c.endSpin, c.endSpinVar) - startSpin) / life;

    float angle = vary(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = vary(c.speed, c.speedVar);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.centre = p.pos;
        p.radius = vary(c.startRadius, c.startRadiusVar);
        float endRadius =
            c.endRadius == ParticleConfig::kSameAsStart ? p.radius : vary(c.endRadius, c.endRadiusVar);
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        p.angularSpeed = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        p.pos = p.centre + Vec2(std::cos(angle), std::sin(angle)) * p.radius;
    }
}

void ParticleEmitter::advance(Particle& p, float dt) const {
    if (config_.mode == ParticleConfig::Mode::Gravity) {
        Vec2 radial;
        // Radial and tangential pulls are measured from the birth origin, where pos is zero; no
        // direction exists there, so the division is skipped.
        if (float len = p.pos.length(); len > 0.f) radial = p.pos / len;
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
    } else {
        p.angle += p.angularSpeed * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = p.centre + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleEmitter::update(float dt, Vec2 origin) {
    // Written as a negated test so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    ensureCapacity();
    const int capacity = int(particles_.size());

    if (active_) {
        float rate = config_.effectiveEmissionRate();
        if (rate > 0.f && count_ < capacity) {
            const float interval = 1.f / rate;
            emitCounter_ += dt;
            // At 10 per second the interval is 0.1, so a step of 0.25 spawns two and carries 0.05
            // over.
            while (count_ < capacity && emitCounter_ >= interval) {
                spawn(origin);
                emitCounter_ -= interval;
            }
            if (count_ == capacity) emitCounter_ = 0.f;  // no catch-up burst once room frees up
        }
        elapsed_ += dt;
        // Like timed actions, a duration ends on the frame that reaches it despite float error.
        if (config_.duration >= 0.f && elapsed_ + 1e-5f >= config_.duration) stop();
    }

    // This includes the frame's newborns, which age by the full dt at once.
    for (int i = 0; i < count_;) {
        Particle& p = particles_[std::size_t(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.f) {
            advance(p, dt);
            ++i;
        } else {
            // i stays put so that the particle moved in from the end gets its own step next.
            p = particles_[std::size_t(--count_)];  // keep the live ones packed
        }
    }
}

}  // namespace vel
