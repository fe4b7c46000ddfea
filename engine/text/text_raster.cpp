#include "engine/text/internal/text_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"

namespace vel {
namespace {

struct GlyphSpot {
    int x, y;  // top-left of the bitmap in frame pixels
};

GlyphSpot spotOf(const PlacedGlyph& g, const GlyphBitmap& bm) {
    return {int(std::lround(g.x)) + bm.left, int(std::lround(g.baseline)) - bm.top};
}

bool penIsSane(const PlacedGlyph& g) {
    constexpr float kFar = 1e7f;
    return std::isfinite(g.x) && std::isfinite(g.baseline) && std::fabs(g.x) < kFar &&
           std::fabs(g.baseline) < kFar;
}

// A pass's rounded average, (sum + window / 2) / window, as a multiply and a shift: a divide
// for every pixel of every pass was nearly all of a glowing label's cost (8 ms for the
// countdown's "Ready!"). The sums start at window / 2, so the rounding is already in them.
// With m = ceil(2^32 / window) = (2^32 + e) / window, where 0 <= e < window, the result is
// exact while biased sum * e < 2^32. A biased sum of 8-bit pixels stays under 256 * window,
// so that holds for every window up to 4096.
struct RoundedDivide {
    static constexpr int kMaxWindow = 4096;
    explicit RoundedDivide(int window)
        : bias(uint32_t(window / 2)), mul(((uint64_t(1) << 32) + uint64_t(window) - 1) / uint64_t(window)) {}
    uint8_t operator()(uint32_t biasedSum) const { return uint8_t((biasedSum * mul) >> 32); }
    uint32_t bias;
    uint64_t mul;
};

// Wider windows (a radius in the thousands) divide.
struct PlainDivide {
    explicit PlainDivide(int window) : bias(uint32_t(window / 2)), window(uint32_t(window)) {}
    uint8_t operator()(uint32_t biasedSum) const { return uint8_t(biasedSum / window); }
    uint32_t bias;
    uint32_t window;
};

struct BlurScratch {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> zeros;
    std::vector<uint32_t> sums;
};

// One box filter of width 2r+1 along a row. The copy is padded with r zeros on each side so
// the running sum needs no edge tests.
template <class Divide>
void boxRow(uint8_t* row, int count, int r, const Divide& divide, std::vector<uint8_t>& scratch) {
    scratch.assign(std::size_t(count) + 2 * std::size_t(r) + 1, 0);
    uint8_t* padded = scratch.data();
    std::copy_n(row, count, padded + r);
    const int window = 2 * r + 1;
    const uint8_t* ahead = padded + window;
    uint32_t sum = divide.bias;
    for (int i = 0; i < window; ++i) sum += padded[i];
#pragma GCC unroll 4
    for (int i = 0; i < count; ++i) {
        row[i] = divide(sum);
        sum += uint32_t(ahead[i]) - padded[i];
    }
}

// The same down the columns, a whole row at a time so memory is read in order and a row
// runs in vector lanes. Rows beyond the edges read as zeros.
template <class Divide>
void boxColumns(uint8_t* pixels, int w, int h, int r, const Divide& divide, BlurScratch& s) {
    s.bytes.assign(pixels, pixels + std::size_t(w) * h);
    s.zeros.assign(std::size_t(w), 0);
    s.sums.assign(std::size_t(w), divide.bias);
    auto row = [&](int y) -> const uint8_t* {
        return y >= 0 && y < h ? s.bytes.data() + std::size_t(y) * w : s.zeros.data();
    };
    uint32_t* __restrict sums = s.sums.data();
    for (int y = 0; y <= std::min(r, h - 1); ++y) {
        const uint8_t* in = row(y);
        for (int x = 0; x < w; ++x) sums[x] += in[x];
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* __restrict out = pixels + std::size_t(y) * w;
        const uint8_t* __restrict in = row(y + r + 1);
        const uint8_t* __restrict gone = row(y - r);
        for (int x = 0; x < w; ++x) {
            const uint32_t sum = sums[x];
            out[x] = divide(sum);
            sums[x] = sum + in[x] - gone[x];
        }
    }
}

template <class Divide>
void boxPasses(AlphaMask& mask, int r, const Divide& divide) {
    const int w = mask.area.width, h = mask.area.height;
    BlurScratch scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxRow(mask.pixels.data() + std::size_t(y) * w, w, r, divide, scratch.bytes);
        boxColumns(mask.pixels.data(), w, h, r, divide, scratch);
    }
}

}  // namespace

MaskArea inkArea(Font& font, const TextLayout& layout, float outline, int pad) {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (!penIsSane(g)) continue;
        const GlyphBitmap* bm = font.glyph(g.cp, layout.fontSize, outline);
        if (!bm) continue;
        GlyphSpot s = spotOf(g, *bm);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x + bm->width);
        y1 = std::max(y1, s.y + bm->height);
    }
    if (x0 > x1) return {};
    pad = std::clamp(pad, 0, kMaxMaskSide);
    MaskArea a{x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
    if (a.width > kMaxMaskSide || a.height > kMaxMaskSide) {
        logOnce("text:mask-size", "text: a label larger than 4096 pixels is cut off");
        a.width = std::min(a.width, kMaxMaskSide);
        a.height = std::min(a.height, kMaxMaskSide);
    }
    return a;
}

AlphaMask paintGlyphs(Font& font, const TextLayout& layout, float outline, MaskArea area) {
    AlphaMask mask;
    paintGlyphs(font, layout, outline, area, mask);
    return mask;
}

void paintGlyphs(Font& font, const TextLayout& layout, float outline, MaskArea area, AlphaMask& mask) {
    mask.area = area.empty() ? MaskArea{} : area;
    mask.pixels.assign(area.empty() ? 0 : std::size_t(area.width) * area.height, 0);
    if (area.empty()) return;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (!penIsSane(g)) continue;
        const GlyphBitmap* bm = font.glyph(g.cp, layout.fontSize, outline);
        if (!bm) continue;
        GlyphSpot s = spotOf(g, *bm);
        int sx0 = std::max(0, area.x - s.x), sy0 = std::max(0, area.y - s.y);
        int sx1 = std::min(bm->width, area.x + area.width - s.x);
        int sy1 = std::min(bm->height, area.y + area.height - s.y);
        for (int y = sy0; y < sy1; ++y) {
            const uint8_t* src = bm->pixels.data() + std::size_t(y) * bm->width;
            uint8_t* dst = mask.pixels.data() + std::size_t(s.y + y - area.y) * area.width + (s.x - area.x);
            // Overlapping glyphs keep the stronger coverage rather than adding up to a seam.
            for (int x = sx0; x < sx1; ++x) dst[x] = std::max(dst[x], src[x]);
        }
    }
}

void blurMask(AlphaMask& mask, int radius) {
    if (radius <= 0 || mask.area.empty()) return;
    // Three passes of a third of the radius each spread about as far as one of the full radius.
    const int r = std::max(1, (radius + 2) / 3);
    const int window = 2 * r + 1;
    if (window <= RoundedDivide::kMaxWindow)
        boxPasses(mask, r, RoundedDivide(window));
    else
        boxPasses(mask, r, PlainDivide(window));
}

}  // namespace vel
