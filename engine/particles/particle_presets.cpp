/*
 * Builds the ready-made emitter settings and paints their pictures in code, so neither needs an
 * asset file. Both presets start from allDirectionsBase() and add their own look and motion. The
 * two textures go through paint(), which samples an alpha function at every pixel of a small
 * square; each is painted on first use and then shared by later callers.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/particles/internal/presets.h"

namespace vel {

namespace {

// Both presets: an endless gravity emitter throwing particles in every direction.
ParticleConfig allDirectionsBase(int totalParticles) {
    ParticleConfig c;
    c.totalParticles = std::clamp(totalParticles, 0, kMaxParticles);
    c.duration = -1.f;
    c.mode = ParticleConfig::Mode::Gravity;
    c.angle = 90.f;
    // Rolls run from -270 to 450 degrees, two whole turns, so directions come out evenly spread.
    c.angleVar = 360.f;
    return c;
}

}  // namespace

ParticleConfig sunPreset(int totalParticles) {
    ParticleConfig c = allDirectionsBase(totalParticles);
    c.speed = 30.f;
    c.speedVar = 10.f;
    c.life = 0.8f;
    c.lifeVar = 0.3f;
    c.startSize = 36.f;
    c.startSizeVar = 12.f;
    c.endSize = 8.f;
    c.endSizeVar = 4.f;
    c.startColor = {1.f, 0.85f, 0.4f, 1.f};
    c.startColorVar = {0.f, 0.1f, 0.1f, 0.f};
    c.endColor = {1.f, 0.45f, 0.1f, 0.f};
    c.blend = BlendFunc::ADDITIVE;
    return c;
}

ParticleConfig flowerPreset(int totalParticles) {
    ParticleConfig c = allDirectionsBase(totalParticles);
    c.speed = 140.f;
    c.speedVar = 40.f;
    c.radialAccel = -40.f;  // thrown out fast, slowing as they drift
    c.gravity = {0.f, -20.f};
    c.life = 2.f;
    c.lifeVar = 0.6f;
    c.startSize = 28.f;
    c.startSizeVar = 8.f;
    c.endSize = ParticleConfig::kSameAsStart;
    c.startSpinVar = 180.f;
    c.endSpinVar = 360.f;
    c.startColor = {1.f, 0.75f, 0.85f, 1.f};
    c.startColorVar = {0.f, 0.25f, 0.15f, 0.f};
    c.endColor = {1.f, 1.f, 1.f, 0.f};
    c.blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    return c;
}

namespace {

constexpr int kBuiltinSide = 64;

// Packs alpha in the top byte, then red, green and blue scaled by it: white at alpha 0.5 gives
// 0x80808080.
uint32_t premultiplied(float r, float g, float b, float a) {
    auto q = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return q(a) << 24 | q(r * a) << 16 | q(g * a) << 8 | q(b * a);
}

// Fills a square texture from a function of the centred coordinates in [-1, 1].
template <class F>
RefPtr<Texture2D> paint(const char* name, F&& alphaAt, float r, float g, float b) {
    RefPtr<Texture2D> t = makeRef<Texture2D>(kBuiltinSide, kBuiltinSide);
    for (int y = 0; y < kBuiltinSide; ++y) {
        for (int x = 0; x < kBuiltinSide; ++x) {
            // The added 0.5 samples pixel centres, which keeps the picture symmetric: u runs from
            // -0.984375 to 0.984375.
            float u = (float(x) + 0.5f) / kBuiltinSide * 2.f - 1.f;
            float v = (float(y) + 0.5f) / kBuiltinSide * 2.f - 1.f;
            t->argb()[y * kBuiltinSide + x] = premultiplied(r, g, b, alphaAt(u, v));
        }
    }
    t->setName(name);
    t->markChanged();
    return t;
}

}  // namespace

RefPtr<Texture2D> builtinGlowTexture() {
    static RefPtr<Texture2D> tex = paint(
        "builtin-glow",
        [](float u, float v) {
            // Corners lie farther than 1 from the centre; without the cap, the squaring below
            // would make them brighten again.
            float d = std::min(1.f, std::sqrt(u * u + v * v));
            return (1.f - d) * (1.f - d);  // soft, bright centre
        },
        1.f, 1.f, 1.f);
    return tex;
}

RefPtr<Texture2D> builtinPetalTexture() {
    static RefPtr<Texture2D> tex = paint(
        "builtin-petal",
        [](float u, float v) {
            // Five rounded petals: the edge radius swings with the angle.
            float d = std::sqrt(u * u + v * v);
            // The absolute cosine of 2.5 times the angle repeats every 72 degrees, which makes
            // five petals whose edge swings between 0.55 and 0.95.
            float edge = 0.55f + 0.4f * std::fabs(std::cos(2.5f * std::atan2(v, u)));
            // The factor 12 fades alpha over 1/12 of a unit, nearly three pixels, to smooth the
            // outline.
            return std::clamp((edge - d) * 12.f, 0.f, 1.f);
        },
        1.f, 1.f, 1.f);
    return tex;
}

}  // namespace vel
