// The SIMD span kernel (Google Highway, dynamic dispatch: the build sets no -march flags, so
// this file is compiled for each x86 level and the best one is picked at run time; NEON on
// phones). It follows the arithmetic of span.h exactly; channel pairs (b, r) and (g, a) ride in
// the two 16-bit halves of each 32-bit pixel lane. Texels come from one of four samplers:
// rows (unscaled, unrotated), neighbour quads (any transform), texel pairs (any transform,
// large pictures), gathers (A8 masks under any transform) or a solid colour.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/render/span_simd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <utility>

#include "engine/render/internal/quad_layout.h"
#include "engine/render/internal/span.h"

// Forced inlining of the span walk pays in release builds only; in sanitizer builds it made
// this file take compilers many minutes, once per target.
#if defined(__SANITIZE_ADDRESS__)
#define VEL_SPAN_INLINE inline
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEL_SPAN_INLINE inline
#endif
#endif
#ifndef VEL_SPAN_INLINE
#define VEL_SPAN_INLINE HWY_INLINE
#endif

HWY_BEFORE_NAMESPACE();
namespace vel::detail::HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// One-lane vectors cannot hold channel pairs; the scalar twin is this target's kernel.
void DrawSpans(const SpanParams& p, const Span* spans, int count) { drawSpansScalar(p, spans, count); }
#else
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<uint32_t>;
using DI = hn::RebindToSigned<D32>;
using D16 = hn::Repartition<uint16_t, D32>;
using V32 = hn::Vec<D32>;
using VI = hn::Vec<DI>;
using V16 = hn::Vec<D16>;

struct Pair {
    V16 rb, ag;
};

HWY_INLINE Pair split(V32 p) {
    const D32 d;
    const D16 d16;
    // A 16-bit shift drops b and r from the pairs and leaves (g, a) in place.
    return {hn::BitCast(d16, hn::And(p, hn::Set(d, 0x00FF00FFu))), hn::ShiftRight<8>(hn::BitCast(d16, p))};
}

HWY_INLINE V32 join(Pair q) {
    const D32 d;
    return hn::Or(hn::BitCast(d, q.rb), hn::ShiftLeft<8>(hn::BitCast(d, q.ag)));
}

// (t + (t >> 8)) >> 8 equals (t * 257) >> 16 for every t below 2^16: one multiply for two
// shifts and an add.
HWY_INLINE V16 div255v(V16 x) {
    const D16 d16;
    return hn::MulHigh(hn::Add(x, hn::Set(d16, uint16_t{128})), hn::Set(d16, uint16_t{257}));
}

HWY_INLINE V16 mul255v(V16 x, V16 y) { return div255v(hn::Mul(x, y)); }

// Byte k of every 32-bit lane into both 16-bit halves of that lane, high bytes cleared.
template <int k>
HWY_INLINE V16 bytePairs(V32 v) {
    const D16 d16;
    const hn::Repartition<uint8_t, D32> d8;
    alignas(16) static constexpr uint8_t kIndex[16] = {k,     0x80, k,     0x80, k + 4,  0x80, k + 4,  0x80,
                                                       k + 8, 0x80, k + 8, 0x80, k + 12, 0x80, k + 12, 0x80};
    return hn::BitCast(d16, hn::TableLookupBytesOr0(hn::BitCast(d8, v), hn::LoadDup128(d8, kIndex)));
}

// Each pixel's alpha in both halves of its lane.
HWY_INLINE V16 alphaPairs(V16 ag) { return bytePairs<2>(hn::BitCast(D32(), ag)); }

HWY_INLINE V16 weightPairs(V32 f) {
    const D16 d16;
    return hn::BitCast(d16, hn::Or(f, hn::ShiftLeft<16>(f)));
}

// The four weights of span.h, each in both halves of a pixel's lane.
struct Weights {
    V16 w00, w10, w01, w11;
};

HWY_INLINE Weights weights(V16 fx, V16 fy) {
    const D16 d16;
    V16 w11 = hn::ShiftRight<8>(hn::Add(hn::Mul(fx, fy), hn::Set(d16, uint16_t{128})));
    // 256 - fx - fy + w11 wraps modulo 2^16 on the way and ends in [0, 256].
    V16 w00 = hn::Add(hn::Sub(hn::Sub(hn::Set(d16, uint16_t{256}), fx), fy), w11);
    return {w00, hn::Sub(fx, w11), hn::Sub(fy, w11), w11};
}

HWY_INLINE V16 weigh(V16 a, V16 b, V16 c, V16 e, const Weights& w) {
    const D16 d16;
    V16 sum =
        hn::Add(hn::Add(hn::Mul(a, w.w00), hn::Mul(b, w.w10)), hn::Add(hn::Mul(c, w.w01), hn::Mul(e, w.w11)));
    return hn::ShiftRight<8>(hn::Add(sum, hn::Set(d16, uint16_t{128})));
}

HWY_INLINE Pair bilinear(V32 p00, V32 p10, V32 p01, V32 p11, const Weights& w) {
    Pair a = split(p00), b = split(p10), c = split(p01), e = split(p11);
    return {weigh(a.rb, b.rb, c.rb, e.rb, w), weigh(a.ag, b.ag, c.ag, e.ag, w)};
}

template <BlendMode M>
HWY_INLINE V32 blend(Pair s, V32 dst) {
    const D16 d16;
    const V16 k255 = hn::Set(d16, uint16_t{255});
    Pair d = split(dst);
    V16 sa = alphaPairs(s.ag), inv = hn::Sub(k255, sa);
    auto each = [&](auto f) { return join({f(s.rb, d.rb), f(s.ag, d.ag)}); };
    // min(255, x + y) of two bytes is their saturated byte sum: add packed pixels.
    const hn::Repartition<uint8_t, D32> d8;
    auto addBytes = [&](V32 x, V32 y) {
        return hn::BitCast(D32(), hn::SaturatedAdd(hn::BitCast(d8, x), hn::BitCast(d8, y)));
    };
    if constexpr (M == BlendMode::PremultipliedOver) {
        return addBytes(join(s), each([&](V16, V16 dc) { return mul255v(dc, inv); }));
    } else if constexpr (M == BlendMode::AlphaOver) {
        return each([&](V16 sc, V16 dc) { return div255v(hn::Add(hn::Mul(sc, sa), hn::Mul(dc, inv))); });
    } else if constexpr (M == BlendMode::Additive) {
        return addBytes(dst, join({mul255v(s.rb, sa), mul255v(s.ag, sa)}));
    } else if constexpr (M == BlendMode::Add) {
        return addBytes(dst, join(s));
    } else if constexpr (M == BlendMode::Erase) {
        return each([&](V16, V16 dc) { return mul255v(dc, inv); });
    } else if constexpr (M == BlendMode::DstAlphaMask) {
        V16 da = alphaPairs(d.ag);
        return each([&](V16 sc, V16) { return mul255v(sc, da); });
    } else {
        return join(s);
    }
}

// The texel coordinates of a vector of pixels along a span. Made once per batch of spans;
// start() moves it to the beginning of each span.
class CoordinateStepper {
public:
    explicit CoordinateStepper(const SpanParams& p) {
        const D32 d;
        V32 iota = hn::Iota(d, 0u);
        offsetU_ = hn::Mul(iota, hn::Set(d, uint32_t(p.du)));
        offsetV_ = hn::Mul(iota, hn::Set(d, uint32_t(p.dv)));
        uint32_t n = uint32_t(hn::Lanes(d));
        incU_ = hn::Set(d, uint32_t(p.du) * n);
        incV_ = hn::Set(d, uint32_t(p.dv) * n);
        uu_ = offsetU_;
        vv_ = offsetV_;
    }
    void start(int32_t u, int32_t v) {
        const D32 d;
        uu_ = hn::Add(hn::Set(d, uint32_t(u)), offsetU_);
        vv_ = hn::Add(hn::Set(d, uint32_t(v)), offsetV_);
    }

protected:
    void step() {
        uu_ = hn::Add(uu_, incU_);
        vv_ = hn::Add(vv_, incV_);
    }
    V32 uu_, vv_;

private:
    V32 offsetU_, offsetV_, incU_, incV_;
};

// A stepper whose coordinates are clamped to the window's first and last texel centres:
// clamping the coordinate there is the same as clamping both texels (the per-texel clamp of
// span.h), because past an edge the right-hand or lower neighbour weighs nothing. That
// neighbour may then be read outside the window, which the walkers allow for.
class ClampedStepper : public CoordinateStepper {
protected:
    explicit ClampedStepper(const SpanParams& p)
        : CoordinateStepper(p),
          loU_(hn::Set(DI(), p.minX * 65536)),
          hiU_(hn::Set(DI(), p.maxX * 65536)),
          loV_(hn::Set(DI(), p.minY * 65536)),
          hiV_(hn::Set(DI(), p.maxY * 65536)),
          maxY_(hn::Set(DI(), p.maxY)),
          stride_(hn::Set(DI(), p.stride)) {}

    // Each pixel's first texel and the fractions towards its neighbours.
    struct Footprint {
        VI x, y;
        V16 fx, fy;
    };
    // The footprints at the current coordinates; steps past them.
    HWY_INLINE Footprint clampedStep() {
        const D32 d;
        const DI di;
        const VI u = hn::Min(hn::Max(hn::BitCast(di, uu_), loU_), hiU_);
        const VI v = hn::Min(hn::Max(hn::BitCast(di, vv_), loV_), hiV_);
        step();
        // Byte 1 of a 16.16 coordinate is its fraction (u, v are not negative here).
        return {hn::ShiftRight<16>(u), hn::ShiftRight<16>(v), bytePairs<1>(hn::BitCast(d, u)),
                bytePairs<1>(hn::BitCast(d, v))};
    }
    // Texel index of (x, y), and of (x, y + 1) with the row clamped.
    VI indexOf(VI x, VI y) const { return hn::Add(hn::Mul(y, stride_), x); }
    VI belowIndexOf(VI x, VI y) const { return indexOf(x, hn::Min(hn::Add(y, hn::Set(DI(), 1)), maxY_)); }

private:
    VI loU_, hiU_, loV_, hiV_, maxY_, stride_;
};

// A8 masks at any step: one 4-byte gather per row holds a texel and its right-hand neighbour
// (the buffer has slack).
class GatherSampler : public ClampedStepper {
public:
    static constexpr bool kSkipsBlends = true;
    explicit GatherSampler(const SpanParams& p)
        : ClampedStepper(p), bytes_(reinterpret_cast<const uint32_t*>(p.a8)) {}

    HWY_INLINE Pair next() {
        const D32 d;
        const Footprint f = clampedStep();
        const V32 top = hn::GatherOffset(d, bytes_, indexOf(f.x, f.y));
        const V32 bottom = hn::GatherOffset(d, bytes_, belowIndexOf(f.x, f.y));
        // A white texel's four channels weigh alike: one weighing serves both channel pairs.
        const V16 s = weigh(halves(top), halves(hn::ShiftRight<8>(top)), halves(bottom),
                            halves(hn::ShiftRight<8>(bottom)), weights(f.fx, f.fy));
        return {s, s};
    }

private:
    // The lowest byte of each lane in both of its 16-bit halves.
    static V16 halves(V32 bytes) {
        const V32 t = hn::And(bytes, hn::Set(D32(), 255u));
        return hn::BitCast(D16(), hn::Or(t, hn::ShiftLeft<16>(t)));
    }

    const uint32_t* bytes_;
};

// ARGB pictures too large for neighbour quads, at any step: each pixel's footprint is two
// 8-byte reads, a texel and its right-hand neighbour in two rows, gathered as 64-bit lanes
// (half the elements of four texel gathers; the buffer has a texel of slack after the last row).
class PairSampler : public ClampedStepper {
public:
    static constexpr bool kSkipsBlends = false;
    explicit PairSampler(const SpanParams& p)
        : ClampedStepper(p), texels_(reinterpret_cast<const uint64_t*>(p.argb)) {}

    HWY_INLINE Pair next() {
        const Footprint f = clampedStep();
        V32 p00, p10, p01, p11;
        fetch(hn::ShiftLeft<2>(indexOf(f.x, f.y)), p00, p10);
        fetch(hn::ShiftLeft<2>(belowIndexOf(f.x, f.y)), p01, p11);
        return bilinear(p00, p10, p01, p11, weights(f.fx, f.fy));
    }

private:
    // Texels (left) and their right-hand neighbours (right) at byte offsets, in pixel order.
    HWY_INLINE void fetch(VI offsets, V32& left, V32& right) const {
        const D32 d;
        const hn::Repartition<uint64_t, D32> d64;
        const hn::RebindToSigned<decltype(d64)> di64;
        const hn::Half<DI> dh;
        const V32 lo =
            hn::BitCast(d, hn::GatherOffset(d64, texels_, hn::PromoteTo(di64, hn::LowerHalf(dh, offsets))));
        const V32 hi =
            hn::BitCast(d, hn::GatherOffset(d64, texels_, hn::PromoteTo(di64, hn::UpperHalf(dh, offsets))));
        left = hn::ConcatEven(d, hi, lo);
        right = hn::ConcatOdd(d, hi, lo);
    }

    const uint64_t* texels_;
};

// Loads vector j of a 4x4 transpose: block k gets the quad of pixel 4k + j.
template <class D>
HWY_INLINE hn::Vec<D> loadQuadBlocks(D d, const uint32_t* quads, const int32_t* index, int j) {
    if constexpr (hn::MaxLanes(D()) == 4) {
        return hn::LoadU(d, quads + index[j]);
    } else {
        const hn::Half<D> dh;
        constexpr int kHalfBlocks = int(hn::MaxLanes(dh)) / 4;
        return hn::Combine(d, loadQuadBlocks(dh, quads, index + 4 * kHalfBlocks, j),
                           loadQuadBlocks(dh, quads, index, j));
    }
}

// Any step, ARGB: one 16-byte load per pixel from the neighbour quads (the footprint of the
// clamped texel) instead of four gathers. kGrey: the picture's texels have four equal
// channels, so the (b, r) pair's weighing is the (g, a) pair's too. kClear: a vector whose
// texels all lie in the picture's clear window samples zero without a load (the middle of a
// frame is most of its memory); pictures without one walk without the test.
template <bool kGrey, bool kClear>
class QuadSampler : public ClampedStepper {
public:
    static constexpr bool kSkipsBlends = false;
    static constexpr bool kSkipsClear = kClear;
    explicit QuadSampler(const SpanParams& p) : ClampedStepper(p), quads_(p.quads) {
        const ClearWindow w = p.quads ? clearWindowOf(p.quads) : ClearWindow{};
        const DI di;
        // Strict comparisons: one below the first texel, one past the last.
        clearLoX_ = hn::Set(di, w.x0 - 1);
        clearHiX_ = hn::Set(di, w.x1 + 1);
        clearLoY_ = hn::Set(di, w.y0 - 1);
        clearHiY_ = hn::Set(di, w.y1 + 1);
    }

    void start(int32_t u, int32_t v) {
        ClampedStepper::start(u, v);
        prepare();
    }

    // The next vector samples zero: under a blend that keeps the target for a zero source
    // the caller may skip() it.
    bool nextIsClear() const { return clear_; }
    HWY_INLINE void skip() { prepare(); }

    HWY_INLINE Pair next() {
        const D32 d;
        if (kClear && HWY_UNLIKELY(clear_)) {
            prepare();
            const V16 zero = hn::Zero(D16());
            return {zero, zero};
        }
        // The addresses were made one vector ahead: these loads need not wait for the
        // coordinate arithmetic, which now runs for the next vector while they are in flight.
#if HWY_TARGET == HWY_AVX2
        const uint32_t* q = quads_;
        auto blocks = [&](uint64_t lower, uint64_t upper, int shift) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + uint32_t(lower >> shift)));
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + uint32_t(upper >> shift)));
            return V32{_mm256_inserti128_si256(_mm256_castsi128_si256(l), h, 1)};
        };
        V32 a = blocks(pairs_[0], pairs_[2], 0), b = blocks(pairs_[0], pairs_[2], 32);
        V32 c = blocks(pairs_[1], pairs_[3], 0), e = blocks(pairs_[1], pairs_[3], 32);
#else
        V32 a = loadQuadBlocks(d, quads_, lanes_, 0), b = loadQuadBlocks(d, quads_, lanes_, 1);
        V32 c = loadQuadBlocks(d, quads_, lanes_, 2), e = loadQuadBlocks(d, quads_, lanes_, 3);
#endif
        const Weights w = weights(fx_, fy_);
        prepare();
        const hn::Repartition<uint64_t, D32> d64;
        auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, a, b)),
             t1 = hn::BitCast(d64, hn::InterleaveUpper(d, a, b));
        auto t2 = hn::BitCast(d64, hn::InterleaveLower(d, c, e)),
             t3 = hn::BitCast(d64, hn::InterleaveUpper(d, c, e));
        V32 p00 = hn::BitCast(d, hn::InterleaveLower(d64, t0, t2)),
            p10 = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t2));
        V32 p01 = hn::BitCast(d, hn::InterleaveLower(d64, t1, t3)),
            p11 = hn::BitCast(d, hn::InterleaveUpper(d64, t1, t3));
        if constexpr (kGrey) {
            const V16 s = weigh(split(p00).rb, split(p10).rb, split(p01).rb, split(p11).rb, w);
            return {s, s};
        }
        return bilinear(p00, p10, p01, p11, w);
    }

    static bool usable(const SpanParams& p) { return p.quads != nullptr; }

private:
    // Fractions and quad offsets of the vector at the current coordinates; steps past it.
    HWY_INLINE void prepare() {
        const Footprint f = clampedStep();
        fx_ = f.fx;
        fy_ = f.fy;
        if constexpr (kClear) {
            const auto inX = hn::And(hn::Gt(f.x, clearLoX_), hn::Lt(f.x, clearHiX_));
            const auto inY = hn::And(hn::Gt(f.y, clearLoY_), hn::Lt(f.y, clearHiY_));
            clear_ = hn::AllTrue(DI(), hn::And(inX, inY));
        }
        const VI index = hn::ShiftLeft<2>(indexOf(f.x, f.y));  // in words: four per quad
#if HWY_TARGET == HWY_AVX2
        // Two offsets per general register: fewer transfers out of the vector unit than one
        // per lane (offsets are not negative).
        const __m128i lo = _mm256_castsi256_si128(index.raw), hi = _mm256_extracti128_si256(index.raw, 1);
        pairs_[0] = uint64_t(_mm_cvtsi128_si64(lo));
        pairs_[1] = uint64_t(_mm_extract_epi64(lo, 1));
        pairs_[2] = uint64_t(_mm_cvtsi128_si64(hi));
        pairs_[3] = uint64_t(_mm_extract_epi64(hi, 1));
#else
        hn::Store(index, DI(), lanes_);
#endif
    }

    const uint32_t* quads_;
    V16 fx_, fy_;
    VI clearLoX_, clearHiX_, clearLoY_, clearHiY_;
    bool clear_ = false;  // of the vector prepared
#if HWY_TARGET == HWY_AVX2
    uint64_t pairs_[4];
#else
    alignas(64) int32_t lanes_[HWY_MAX_BYTES / sizeof(int32_t)];
#endif
};

// A vector of consecutive texels from a row: ARGB words, or A8 bytes as white texels.
HWY_INLINE V32 loadTexels(const uint32_t* at) { return hn::LoadU(D32(), at); }
HWY_INLINE V32 loadTexels(const uint8_t* at) {
    const D32 d;
    const hn::Rebind<uint8_t, D32> d8;
    const V32 t = hn::PromoteTo(d, hn::LoadU(d8, at));
    const V32 t2 = hn::Or(t, hn::ShiftLeft<8>(t));
    return hn::Or(t2, hn::ShiftLeft<16>(t2));
}

// Unrotated, unscaled pictures (ARGB words or A8 bytes): every pixel of the span shares the
// fractions, and a vector's texels are consecutive in a row. Inside the clamp window they are
// plain loads; at its edges one load from inside the window and a lane permutation repeat the
// edge texel, which is the per-texel clamp of span.h. Needs a window wider than a vector.
template <typename Texel>
class RowSampler {
public:
    static constexpr bool kSkipsBlends = false;
    // w: the weights of the fractions of (u, v) (see RowWeights).
    RowSampler(const Texel* texels, const SpanParams& p, int32_t u, int32_t v, const Weights& w)
        : ix_(u >> 16),
          minX_(p.minX),
          maxX_(p.maxX),
          aligned_((u & 0xFF00) == 0 && (v & 0xFF00) == 0),
          w_(w) {
        const int iy = v >> 16;
        r0_ = texels + std::clamp(iy, p.minY, p.maxY) * p.stride;
        r1_ = texels + std::clamp(iy + 1, p.minY, p.maxY) * p.stride;
    }

    // The window is wider than a vector, so a whole vector and its right-hand neighbours can
    // lie inside it.
    static bool usable(const SpanParams& p) { return p.maxX - p.minX >= int(hn::Lanes(D32())); }

    HWY_INLINE Pair next() {
        const int lanes = int(hn::Lanes(D32()));
        const int x = ix_;
        ix_ += lanes;
        // On texel centres the right-hand texels weigh nothing: p00 is the sample.
        if (aligned_) return split(HWY_LIKELY(inside(x, lanes - 1)) ? loadTexels(r0_ + x) : clamped(x).p00);
        if (HWY_LIKELY(inside(x, lanes)))
            return bilinear(loadTexels(r0_ + x), loadTexels(r0_ + x + 1), loadTexels(r1_ + x),
                            loadTexels(r1_ + x + 1), w_);
        const Footprint f = clamped(x);
        return bilinear(f.p00, f.p10, f.p01, f.p11, w_);
    }

private:
    // Texels x ... x + last lie inside the window.
    bool inside(int x, int last) const { return unsigned(x - minX_) <= unsigned(maxX_ - minX_ - last); }

    struct Footprint {
        V32 p00, p10, p01, p11;
    };
    // Texels x, x + 1, ... and x + 1, x + 2, ... of both rows, each clamped to the window: a
    // permutation of a vector from inside it, the same for both rows. Out of line: the edge
    // vectors are few, and the loop keeps its registers.
    HWY_NOINLINE Footprint clamped(int x) const {
        const D32 d;
        const DI di;
        const int lanes = int(hn::Lanes(d));
        auto at = [&](const Texel* row, int from) {
            const int start = std::clamp(from, minX_, maxX_ - lanes + 1);
            VI index = hn::Min(hn::Max(hn::Iota(di, from), hn::Set(di, minX_)), hn::Set(di, maxX_));
            const auto indices = hn::IndicesFromVec(d, hn::Sub(index, hn::Set(di, start)));
            return std::pair{hn::TableLookupLanes(loadTexels(row + start), indices),
                             hn::TableLookupLanes(loadTexels(row + start + (r1_ - r0_)), indices)};
        };
        const auto [p00, p01] = at(r0_, x);
        const auto [p10, p11] = at(r0_, x + 1);
        return {p00, p10, p01, p11};
    }

    int ix_, minX_, maxX_;
    bool aligned_;
    const Texel* r0_;
    const Texel* r1_;
    Weights w_;
};

class SolidSampler {
public:
    static constexpr bool kSkipsBlends = true;
    explicit SolidSampler(uint32_t color) : s_(split(hn::Set(D32(), color))) {}
    Pair next() const { return s_; }

private:
    Pair s_;
};

// Where a vector of pixels is read from and written to: a whole vector, or the first lanes only.
struct WholeVector {
    uint32_t* dst;
    V32 load() const { return hn::LoadU(D32(), dst); }
    void store(V32 v) const { hn::StoreU(v, D32(), dst); }
};

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
// Masked lanes are neither read nor written (and cannot fault): no copy through a buffer.
struct FirstLanes {
    uint32_t* dst;
    hn::Mask<D32> mask;
    V32 load() const { return hn::MaskedLoad(mask, D32(), dst); }
    void store(V32 v) const { hn::BlendedStore(v, mask, D32(), dst); }
};
#endif

template <class Sampler>
constexpr bool skipsClear() {
    if constexpr (requires { Sampler::kSkipsClear; }) return Sampler::kSkipsClear;
    return false;
}

template <BlendMode M, class Sampler, class Target>
HWY_INLINE void processVector(Sampler& sampler, bool modulate, const Pair& m, const Target& dst) {
    const D16 d16;
    if constexpr (zeroKeepsTarget(M) && skipsClear<Sampler>()) {
        if (sampler.nextIsClear()) {
            sampler.skip();
            return;
        }
    }
    Pair s = sampler.next();
    if (modulate) s = {mul255v(s.rb, m.rb), mul255v(s.ag, m.ag)};
    if constexpr (M == BlendMode::Copy) {
        dst.store(join(s));
        return;
    }
    // Blending a clear or opaque vector gives the same pixels as skipping it; for pictures read
    // by rows or quads the tests and their mispredictions cost more than the blend they save.
    if constexpr (!Sampler::kSkipsBlends) {
        dst.store(blend<M>(s, dst.load()));
        return;
    }
    // Whole vectors that leave the target as it is, or simply replace it, skip the blend.
    const V16 zero = hn::Zero(d16);
    if constexpr (M == BlendMode::PremultipliedOver || M == BlendMode::AlphaOver ||
                  M == BlendMode::Additive || M == BlendMode::Add) {
        if (hn::AllTrue(d16, hn::Eq(hn::Or(s.rb, s.ag), zero))) return;
    }
    if constexpr (M == BlendMode::Erase) {
        if (hn::AllTrue(d16, hn::Eq(alphaPairs(s.ag), zero))) return;
    }
    if constexpr (M == BlendMode::PremultipliedOver) {
        if (hn::AllTrue(d16, hn::Eq(alphaPairs(s.ag), hn::Set(d16, uint16_t{255})))) {
            dst.store(join(s));
            return;
        }
    }
    dst.store(blend<M>(s, dst.load()));
}

// Inlined down to drawModeSpans, so the samplers stay local to it and their state in
// registers (through a reference, every store to the target might overwrite it).
template <BlendMode M, class Sampler>
VEL_SPAN_INLINE void runSpan(const SpanParams& p, uint32_t* dst, int n, Sampler& sampler) {
    const D32 d;
    const int lanes = int(hn::Lanes(d));
    const bool modulate = p.source != SpanSource::Solid && p.color != 0xFFFFFFFFu;
    const Pair m = split(hn::Set(d, p.color));
    int i = 0;
    for (; i + lanes <= n; i += lanes) processVector<M>(sampler, modulate, m, WholeVector{dst + i});
    if (i < n) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
        processVector<M>(sampler, modulate, m, FirstLanes{dst + i, hn::FirstN(d, size_t(n - i))});
#else
        // The tail goes through a whole-vector buffer: no read or write past the span.
        alignas(64) uint32_t buf[HWY_MAX_BYTES / sizeof(uint32_t)] = {};
        for (int k = i; k < n; ++k) buf[k - i] = dst[k];
        processVector<M>(sampler, modulate, m, WholeVector{buf});
        for (int k = i; k < n; ++k) dst[k] = buf[k - i];
#endif
    }
}

// The bilinear weights of the row sampler, made again only when the fractions change: the
// rows of an unrotated picture all share them.
class RowWeights {
public:
    const Weights& of(int32_t u, int32_t v) {
        const uint32_t key = (uint32_t(u) >> 8 & 255u) | (uint32_t(v) & 0xFF00u);
        if (key != key_) {
            const D32 d;
            w_ = weights(weightPairs(hn::Set(d, key & 255u)), weightPairs(hn::Set(d, key >> 8)));
            key_ = key;
        }
        return w_;
    }

private:
    uint32_t key_ = ~0u;
    Weights w_;
};

// The samplers that walk arbitrary steps, made once per batch of spans.
struct Walkers {
    VEL_SPAN_INLINE explicit Walkers(const SpanParams& p)
        : clear(p.quads && !clearWindowOf(p.quads).empty()),
          quads(p),
          greyQuads(p),
          clearQuads(p),
          greyClearQuads(p),
          pairs(p),
          gather(p) {}
    RowWeights rowWeights;
    bool clear;  // the picture has a clear window
    QuadSampler<false, false> quads;
    QuadSampler<true, false> greyQuads;
    QuadSampler<false, true> clearQuads;
    QuadSampler<true, true> greyClearQuads;
    PairSampler pairs;
    GatherSampler gather;
};

template <BlendMode M>
VEL_SPAN_INLINE void walkSpan(const SpanParams& p, uint32_t* dst, int n, int32_t u, int32_t v, Walkers& w) {
    if (n <= 0) return;
    if (QuadSampler<false, false>::usable(p)) {
        if (w.clear) {
            if (p.grey) {
                w.greyClearQuads.start(u, v);
                return runSpan<M>(p, dst, n, w.greyClearQuads);
            }
            w.clearQuads.start(u, v);
            return runSpan<M>(p, dst, n, w.clearQuads);
        }
        if (p.grey) {
            w.greyQuads.start(u, v);
            return runSpan<M>(p, dst, n, w.greyQuads);
        }
        w.quads.start(u, v);
        return runSpan<M>(p, dst, n, w.quads);
    }
    if (p.source == SpanSource::Argb) {
        w.pairs.start(u, v);
        return runSpan<M>(p, dst, n, w.pairs);
    }
    w.gather.start(u, v);
    runSpan<M>(p, dst, n, w.gather);
}

template <BlendMode M>
VEL_SPAN_INLINE void drawMode(const SpanParams& p, uint32_t* dst, int n, int32_t u, int32_t v, Walkers& w) {
    if (p.source == SpanSource::Solid) {
        SolidSampler solid(p.color);
        return runSpan<M>(p, dst, n, solid);
    }
    if (p.du == 65536 && p.dv == 0 && RowSampler<uint32_t>::usable(p)) {
        const Weights& weights = w.rowWeights.of(u, v);
        if (p.source == SpanSource::A8) {
            RowSampler<uint8_t> rows(p.a8, p, u, v, weights);
            return runSpan<M>(p, dst, n, rows);
        }
        RowSampler<uint32_t> rows(p.argb, p, u, v, weights);
        return runSpan<M>(p, dst, n, rows);
    }
    walkSpan<M>(p, dst, n, u, v, w);
}

template <BlendMode M>
void drawModeSpans(const SpanParams& p, const Span* spans, int count) {
    Walkers w(p);
    for (int i = 0; i < count; ++i) drawMode<M>(p, spans[i].dst, spans[i].n, spans[i].u, spans[i].v, w);
}

void DrawSpans(const SpanParams& p, const Span* spans, int count) {
    switch (p.mode) {
        case BlendMode::PremultipliedOver:
            return drawModeSpans<BlendMode::PremultipliedOver>(p, spans, count);
        case BlendMode::AlphaOver:
            return drawModeSpans<BlendMode::AlphaOver>(p, spans, count);
        case BlendMode::Additive:
            return drawModeSpans<BlendMode::Additive>(p, spans, count);
        case BlendMode::Add:
            return drawModeSpans<BlendMode::Add>(p, spans, count);
        case BlendMode::Erase:
            return drawModeSpans<BlendMode::Erase>(p, spans, count);
        case BlendMode::DstAlphaMask:
            return drawModeSpans<BlendMode::DstAlphaMask>(p, spans, count);
        case BlendMode::Copy:
            return drawModeSpans<BlendMode::Copy>(p, spans, count);
        case BlendMode::General:
            return drawSpansScalar(p, spans, count);
    }
}
#endif  // HWY_TARGET == HWY_SCALAR

}  // namespace vel::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vel::detail {

HWY_EXPORT(DrawSpans);

void drawSpansSimd(const SpanParams& p, const Span* spans, int count) {
    HWY_DYNAMIC_DISPATCH(DrawSpans)(p, spans, count);
}

}  // namespace vel::detail
#endif
