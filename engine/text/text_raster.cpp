#include "engine/text/text_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

// Runs one box filter of width 2r+1 over count samples spaced by stride.
void boxPass(uint8_t* data, int count, int stride, int r, std::vector<uint8_t>& scratch) {
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) scratch[std::size_t(i)] = data[std::ptrdiff_t(i) * stride];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < count) ? scratch[std::size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        data[std::ptrdiff_t(i) * stride] = uint8_t((sum + window / 2) / window);
        int out = i - r, in = i + r + 1;
        if (out >= 0) sum -= scratch[std::size_t(out)];
        if (in < count) sum += scratch[std::size_t(in)];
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
    if (area.empty()) return mask;
    mask.area = area;
    mask.pixels.assign(std::size_t(area.width) * area.height, 0);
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
    return mask;
}

void blurMask(AlphaMask& mask, int radius) {
    if (radius <= 0 || mask.area.empty()) return;
    const int w = mask.area.width, h = mask.area.height;
    // Three passes of a third of the radius each spread about as far as one of the full radius.
    int r = std::max(1, (radius + 2) / 3);
    std::vector<uint8_t> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxPass(mask.pixels.data() + std::size_t(y) * w, w, 1, r, scratch);
        for (int x = 0; x < w; ++x) boxPass(mask.pixels.data() + x, h, w, r, scratch);
    }
}

}  // namespace vel
