// The scalar twin of the SIMD span kernel: one pixel at a time, the arithmetic of span.h.
// It also serves the blend pairs that have no SIMD mode.
#include "engine/render/internal/span.h"

namespace vel::detail {
namespace {

// Draws spans of 32-bit pixels without vectors. For each pixel a source colour is taken, either
// the solid colour or a bilinear sample multiplied by the tint, and blended into the target one
// 8-bit channel at a time, alpha included. Named blend modes have their own formulas, while the
// general one looks up a factor from 0 to 255 for each side. The functions share no state, so
// spans are independent unless their pixels overlap.
uint32_t factor(BlendFactor f, uint32_t s, uint32_t d, uint32_t sc, uint32_t dc) {
    uint32_t sa = s >> 24, da = d >> 24;
    switch (f) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SrcColor:
            return sc;
        case BlendFactor::OneMinusSrcColor:
            return 255 - sc;
        case BlendFactor::SrcAlpha:
            return sa;
        case BlendFactor::OneMinusSrcAlpha:
            return 255 - sa;
        case BlendFactor::DstAlpha:
            return da;
        case BlendFactor::OneMinusDstAlpha:
            return 255 - da;
        case BlendFactor::DstColor:
            return dc;
        case BlendFactor::OneMinusDstColor:
            return 255 - dc;
    }
    return 0;
}

uint32_t blendChannel(BlendMode mode, BlendFunc func, uint32_t s, uint32_t d, int shift) {
    uint32_t sc = channel(s, shift), dc = channel(d, shift);
    uint32_t sa = s >> 24, da = d >> 24;
    switch (mode) {
        case BlendMode::PremultipliedOver:
            // The clamp matters when a source colour exceeds its alpha; the sum could then pass
            // 255 and spill into the next channel. AlphaOver needs none, as its two weights add up
            // to 255.
            return std::min(255u, sc + mul255(dc, 255 - sa));
        case BlendMode::AlphaOver:
            return div255(sc * sa + dc * (255 - sa));
        case BlendMode::Additive:
            return std::min(255u, dc + mul255(sc, sa));
        case BlendMode::Add:
            return std::min(255u, sc + dc);
        case BlendMode::Erase:
            return mul255(dc, 255 - sa);
        case BlendMode::DstAlphaMask:
            return mul255(sc, da);
        case BlendMode::Copy:
            return sc;
        case BlendMode::General: {
            // Both products are summed before the one rounding division. With One and One, 200
            // over 100 gives x = 76500, which divides to 300 and is clamped to 255.
            uint32_t x = sc * factor(func.src, s, d, sc, dc) + dc * factor(func.dst, s, d, sc, dc);
            return std::min(255u, (x + 127) / 255);
        }
    }
    return dc;
}

uint32_t texel(const SpanParams& p, int x, int y) {
    // The multiplication copies the mask byte into all four channels: 0x80 becomes 0x80808080, a
    // premultiplied white.
    if (p.source == SpanSource::A8) return p.a8[y * p.stride + x] * 0x01010101u;
    return p.argb[y * p.stride + x];
}

uint32_t sample(const SpanParams& p, int32_t u, int32_t v) {
    // The shift rounds down, so u = -32768 (half a texel left of zero) gives ix = -1 and fx = 128.
    // With minX = 0 both columns then clamp to 0 and the edge texel is repeated.
    int ix = u >> 16, iy = v >> 16;
    uint32_t fx = uint32_t(u >> 8) & 255u, fy = uint32_t(v >> 8) & 255u;
    int x0 = std::clamp(ix, p.minX, p.maxX), x1 = std::clamp(ix + 1, p.minX, p.maxX);
    int y0 = std::clamp(iy, p.minY, p.maxY), y1 = std::clamp(iy + 1, p.minY, p.maxY);
    uint32_t p00 = texel(p, x0, y0), p10 = texel(p, x1, y0);
    uint32_t p01 = texel(p, x0, y1), p11 = texel(p, x1, y1);
    const BilinearWeights w = bilinearWeights(fx, fy);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = channel(p00, shift) * w.w00 + channel(p10, shift) * w.w10 +
                       channel(p01, shift) * w.w01 + channel(p11, shift) * w.w11;
        out |= ((sum + 128) >> 8) << shift;
    }
    return out;
}

uint32_t modulate(uint32_t t, uint32_t m) {
    if (m == 0xFFFFFFFFu) return t;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) out |= mul255(channel(t, shift), channel(m, shift)) << shift;
    return out;
}

}  // namespace

void drawSpanScalar(const SpanParams& p, uint32_t* dst, int n, int32_t u, int32_t v) {
    for (int i = 0; i < n; ++i) {
        // The product is taken in 64 bits, as i * du can overflow 32; narrowing the sum then wraps
        // like the vector stepper's additions.
        int32_t ui = int32_t(u + int64_t(i) * p.du), vi = int32_t(v + int64_t(i) * p.dv);
        uint32_t s = p.source == SpanSource::Solid ? p.color : modulate(sample(p, ui, vi), p.color);
        // The old pixel is kept whole until all four channels are done, since each may depend on
        // its alpha.
        uint32_t d = dst[i], out = 0;
        for (int shift = 0; shift < 32; shift += 8) out |= blendChannel(p.mode, p.func, s, d, shift) << shift;
        dst[i] = out;
    }
}

void drawSpansScalar(const SpanParams& p, const Span* spans, int count) {
    for (int i = 0; i < count; ++i) drawSpanScalar(p, spans[i].dst, spans[i].n, spans[i].u, spans[i].v);
}

// Pairs are matched exactly. Any other, such as DstColor with Zero, becomes General, which the
// SIMD kernel hands back to drawSpansScalar.
BlendMode blendModeFor(BlendFunc f) {
    using F = BlendFactor;
    if (f == BlendFunc{F::One, F::OneMinusSrcAlpha}) return BlendMode::PremultipliedOver;
    if (f == BlendFunc{F::SrcAlpha, F::OneMinusSrcAlpha}) return BlendMode::AlphaOver;
    if (f == BlendFunc{F::SrcAlpha, F::One}) return BlendMode::Additive;
    if (f == BlendFunc{F::One, F::One}) return BlendMode::Add;
    if (f == BlendFunc{F::Zero, F::OneMinusSrcAlpha}) return BlendMode::Erase;
    if (f == BlendFunc{F::DstAlpha, F::Zero}) return BlendMode::DstAlphaMask;
    if (f == BlendFunc{F::One, F::Zero}) return BlendMode::Copy;
    return BlendMode::General;
}

}  // namespace vel::detail
