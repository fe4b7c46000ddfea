#include "engine/text/internal/text_raster.h"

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

// One box filter of width 2r+1 along a row. The copy is padded with r zeros on each side so
// the running sum needs no edge tests.
void boxRow(uint8_t* row, int count, int r, std::vector<uint8_t>& scratch) {
    scratch.assign(std::size_t(count) + 2 * std::size_t(r) + 1, 0);
    uint8_t* padded = scratch.data();
    std::copy_n(row, count, padded + r);
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i < window; ++i) sum += padded[i];
    for (int i = 0; i < count; ++i) {
        row[i] = uint8_t((sum + window / 2) / window);
        sum += padded[i + window] - padded[i];
    }
}

// The same down the columns, a whole row at a time so memory is read in order.
void boxColumns(uint8_t* pixels, int w, int h, int r, std::vector<uint8_t>& scratch, std::vector<int>& sums) {
    scratch.assign(pixels, pixels + std::size_t(w) * h);
    sums.assign(std::size_t(w), 0);
    auto row = [&](int y) { return scratch.data() + std::size_t(y) * w; };
    for (int y = 0; y <= std::min(r, h - 1); ++y)
        for (int x = 0; x < w; ++x) sums[std::size_t(x)] += row(y)[x];
    const int window = 2 * r + 1;
    for (int y = 0; y < h; ++y) {
        uint8_t* out = pixels + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) out[x] = uint8_t((sums[std::size_t(x)] + window / 2) / window);
        if (y + r + 1 < h)
            for (int x = 0; x < w; ++x) sums[std::size_t(x)] += row(y + r + 1)[x];
        if (y - r >= 0)
            for (int x = 0; x < w; ++x) sums[std::size_t(x)] -= row(y - r)[x];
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
    const int w = mask.area.width, h = mask.area.height;
    // Three passes of a third of the radius each spread about as far as one of the full radius.
    int r = std::max(1, (radius + 2) / 3);
    std::vector<uint8_t> scratch;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) boxRow(mask.pixels.data() + std::size_t(y) * w, w, r, scratch);
        boxColumns(mask.pixels.data(), w, h, r, scratch, sums);
    }
}

}  // namespace vel
