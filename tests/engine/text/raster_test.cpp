#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/text/internal/text_raster.h"

namespace vel {
namespace {

AlphaMask square(int w, int h, uint8_t fill) {
    AlphaMask m;
    m.area = {0, 0, w, h};
    m.pixels.assign(std::size_t(w) * h, fill);
    return m;
}

TEST(BlurMask, SpreadsAPointEvenlyAndKeepsItsWeight) {
    for (int radius : {1, 3, 7}) {
        AlphaMask m = square(41, 31, 0);
        m.pixels[std::size_t(15) * 41 + 20] = 255;
        blurMask(m, radius);
        int total = 0, reach = 0;
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 41; ++x) {
                total += m.at(x, y);
                EXPECT_EQ(m.at(x, y), m.at(40 - x, y)) << radius;
                EXPECT_EQ(m.at(x, y), m.at(x, 30 - y)) << radius;
                if (m.at(x, y)) reach = std::max(reach, std::abs(x - 20));
            }
        EXPECT_EQ(m.at(20, 15), *std::max_element(m.pixels.begin(), m.pixels.end()));
        EXPECT_NEAR(total, 255, 40) << radius;   // rounding loses or gains a little per pixel
        EXPECT_LE(reach, radius + 2) << radius;  // three passes of a third of the radius
        EXPECT_GE(reach, 1);
    }
}

TEST(BlurMask, LeavesFlatAreasFlatAndFadesAtTheEdge) {
    AlphaMask m = square(40, 40, 255);
    blurMask(m, 6);
    EXPECT_EQ(m.at(20, 20), 255);
    EXPECT_LT(m.at(0, 20), 200);  // beyond the edge counts as empty
    EXPECT_LT(m.at(0, 0), m.at(0, 20));
}

// The blur as it is defined: each of three passes averages 2r+1 pixels along every row, then
// down every column (outside the mask counts as zero), rounding to the nearest byte.
void blurByDefinition(AlphaMask& m, int radius) {
    const int w = m.area.width, h = m.area.height, r = std::max(1, (radius + 2) / 3), window = 2 * r + 1;
    auto average = [&](int count, auto at) {
        std::vector<uint8_t> out(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            long sum = 0;
            for (int j = std::max(0, i - r); j <= std::min(count - 1, i + r); ++j) sum += at(j);
            out[std::size_t(i)] = uint8_t((sum + window / 2) / window);
        }
        return out;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            std::vector<uint8_t> row = average(w, [&](int x) { return m.at(x, y); });
            std::copy(row.begin(), row.end(), m.pixels.begin() + std::ptrdiff_t(y) * w);
        }
        for (int x = 0; x < w; ++x) {
            std::vector<uint8_t> column = average(h, [&](int y) { return m.at(x, y); });
            for (int y = 0; y < h; ++y) m.pixels[std::size_t(y) * w + x] = column[std::size_t(y)];
        }
    }
}

// Glyph-like content: solid ink, empty space and soft edges, the sums at their largest.
AlphaMask inkAndEdges(int w, int h, uint32_t seed) {
    AlphaMask m = square(w, h, 0);
    for (uint8_t& p : m.pixels) {
        seed = seed * 1664525u + 1013904223u;
        uint32_t pick = seed >> 24;
        p = pick < 96 ? 255 : pick < 176 ? 0 : uint8_t(seed >> 8);
    }
    return m;
}

TEST(BlurMask, MatchesItsDefinitionToTheByte) {
    struct Case {
        int w, h, radius;
    };
    const Case cases[] = {
        {41, 31, 1},     // the narrowest window
        {53, 29, 7},     // an outline-sized shadow
        {760, 24, 16},   // the countdown's glow at 200 px, a wide row
        {64, 64, 164},   // the largest glow: the window is wider than the mask
        {3, 200, 40},    // a column of a mask
        {1, 1, 64},      // a single pixel
        {20, 20, 3000},  // a window of 2001 pixels
        {9, 7, 12500},   // beyond the widest window the fast divide covers
    };
    for (const Case& c : cases) {
        AlphaMask fast = inkAndEdges(c.w, c.h, uint32_t(c.w * 7919 + c.radius));
        AlphaMask plain = fast;
        blurMask(fast, c.radius);
        blurByDefinition(plain, c.radius);
        EXPECT_EQ(fast.pixels, plain.pixels) << c.w << "x" << c.h << " radius " << c.radius;
    }
}

TEST(PaintGlyphs, InkLandsWhereTheLayoutPutsIt) {
    RefPtr<Font> f = bundledFont();
    ASSERT_TRUE(f);
    TextLayout l;
    l.fontSize = 40.f;
    l.glyphs = {{U'I', 10.f, 50.f}, {U'I', 110.f, 50.f}};
    MaskArea area = inkArea(*f, l, 0.f, 2);
    AlphaMask m = paintGlyphs(*f, l, 0.f, area);
    ASSERT_FALSE(area.empty());
    EXPECT_EQ(m.area.x, area.x);
    // Two upright strokes 100 apart with empty space between them, standing on the baseline.
    auto column = [&](int frameX) {
        int ink = 0;
        for (int y = 0; y < m.area.height; ++y) ink += m.at(frameX - m.area.x, y) > 128;
        return ink;
    };
    int first = 0;
    for (int x = area.x; x < area.x + area.width && !first; ++x) first = column(x) > 20 ? x : 0;
    ASSERT_GT(first, 0);
    EXPECT_GT(column(first + 100), 20);
    EXPECT_EQ(column(first + 50), 0);
    EXPECT_LE(area.y + area.height, 50 + 2 + 1);  // nothing below the baseline but the pad
}

}  // namespace
}  // namespace vel
