// Everything an emitter needs to know, as plain data: presets and plist files both produce one.
#pragma once

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace vel {

// Most particles one system may hold, whatever a file or a caller asks for.
inline constexpr int kMaxParticles = 10000;

struct ParticleConfig {
    enum class Mode : uint8_t { Gravity = 0, Radius = 1 };
    // Free: particles stay where they were born in the world, so a moving emitter leaves a trail.
    // Relative: they stay where they were born in the parent, following the parent's motion.
    // Grouped: they move with the emitter.
    enum class PositionType : uint8_t { Free = 0, Relative = 1, Grouped = 2 };

    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;

    int totalParticles = 0;
    float duration = -1.f;  // seconds; negative: endless
    // Per second. kAutomaticRate: the whole count over one life, or over the duration when that
    // is shorter, so a short burst still shows all of its particles.
    float emissionRate = -1.f;

    float life = 1.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;  // degrees, 0 = +x, counter-clockwise
    Vec2 sourcePosition;                // spawn centre relative to the node
    Vec2 posVar;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;

    // Radius mode; an end radius of kSameAsStart keeps the start radius.
    float startRadius = 0.f, startRadiusVar = 0.f;
    float endRadius = 0.f, endRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;  // degrees, counter-clockwise

    // An end size of kSameAsStart keeps the start size.
    float startSize = 10.f, startSizeVar = 0.f;
    float endSize = -1.f, endSizeVar = 0.f;
    // Spin in degrees, clockwise like node rotation.
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;

    Color4F startColor{1.f, 1.f, 1.f, 1.f}, startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F endColor{1.f, 1.f, 1.f, 0.f}, endColorVar{0.f, 0.f, 0.f, 0.f};

    // As a file states it, for straight-alpha pictures; drawing maps it for premultiplied ones.
    BlendFunc blend = BlendFunc::ADDITIVE;

    static constexpr float kSameAsStart = -1.f;
    static constexpr float kAutomaticRate = -1.f;

    // The rate the emitter actually uses.
    float effectiveEmissionRate() const;
};

}  // namespace vel
