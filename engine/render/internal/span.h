// What the rasterizer hands a span kernel, and the exact per-pixel arithmetic that both the
// SIMD kernel and its scalar twin implement. Private to engine/render (and its tests).
//
// Pixel pipeline, all in integers so the two kernels agree bit for bit:
//  1. Sample. u, v are 16.16 texel coordinates with texel centres on integers. ix = u >> 16,
//     fx = (u >> 8) & 255; neighbours ix and ix + 1 clamped to [minX, maxX] (same for y).
//     Weights w11 = (fx * fy + 128) >> 8, w10 = fx - w11, w01 = fy - w11,
//     w00 = 256 - fx - fy + w11 (they sum to 256, so a flat picture samples exactly), and per
//     channel s = (p00 * w00 + p10 * w10 + p01 * w01 + p11 * w11 + 128) >> 8.
//     A8 texels t sample as (t, t, t, t); solid quads have no texel.
//  2. Modulate by the premultiplied vertex colour m: s = mul255(texel, m) per channel
//     (solid quads: s = m). mul255(x, y) = round(x * y / 255).
//  3. Blend with destination d: out = min(255, round((s * F_src + d * F_dst) / 255)), with
//     the factors as bytes (ONE = 255, SRC_ALPHA = s.a, ...). The named modes compute the
//     same value in fewer steps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/render/draw_list.h"

namespace vel::detail {

enum class SpanSource : uint8_t { Argb, A8, Solid };

enum class BlendMode : uint8_t {
    PremultipliedOver,  // ONE, ONE_MINUS_SRC_ALPHA
    AlphaOver,          // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    Additive,           // SRC_ALPHA, ONE
    Add,                // ONE, ONE
    Erase,              // ZERO, ONE_MINUS_SRC_ALPHA
    DstAlphaMask,       // DST_ALPHA, ZERO
    Copy,               // ONE, ZERO
    General,            // any other pair: scalar path
};

BlendMode blendModeFor(BlendFunc f);

// The modes under which a zero source leaves the target as it is.
constexpr bool zeroKeepsTarget(BlendMode m) {
    return m == BlendMode::PremultipliedOver || m == BlendMode::AlphaOver || m == BlendMode::Additive ||
           m == BlendMode::Add || m == BlendMode::Erase;
}

struct SpanParams {
    SpanSource source = SpanSource::Solid;
    BlendMode mode = BlendMode::PremultipliedOver;
    BlendFunc func;  // for BlendMode::General
    const uint32_t* argb = nullptr;
    const uint8_t* a8 = nullptr;
    const uint32_t* quads = nullptr;  // Texture2D::neighbourQuads(), when the SIMD path may use it
    int stride = 0;                   // texels per row
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int32_t du = 0, dv = 0;        // per pixel step along the target row, 16.16
    uint32_t color = 0xFFFFFFFFu;  // premultiplied ARGB vertex colour
    bool grey = false;             // every texel has four equal channels: one weighing serves all
};

// n pixels at dst; the first samples at (u, v), the i-th at (u + i*du, v + i*dv).
struct Span {
    uint32_t* dst;
    int n;
    int32_t u, v;
};

// Draws a batch of spans of one command.
using SpanKernel = void (*)(const SpanParams& p, const Span* spans, int count);

void drawSpansScalar(const SpanParams& p, const Span* spans, int count);
void drawSpansSimd(const SpanParams& p, const Span* spans, int count);
// One span on the scalar path (also the SIMD kernel's path for the General mode).
void drawSpanScalar(const SpanParams& p, uint32_t* dst, int n, int32_t u, int32_t v);

// ---- scalar reference arithmetic ----

inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}
// round(x / 255) for x <= 65025.
inline uint32_t div255(uint32_t x) {
    uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}
struct BilinearWeights {
    uint32_t w00, w10, w01, w11;
};
inline BilinearWeights bilinearWeights(uint32_t fx, uint32_t fy) {
    uint32_t w11 = (fx * fy + 128) >> 8;
    return {256 - fx - fy + w11, fx - w11, fy - w11, w11};
}
inline uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 255u; }

inline uint32_t premultiply(Color4B c) {
    return uint32_t(c.a) << 24 | mul255(c.r, c.a) << 16 | mul255(c.g, c.a) << 8 | mul255(c.b, c.a);
}

}  // namespace vel::detail
