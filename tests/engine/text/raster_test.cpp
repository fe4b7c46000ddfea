#include <gtest/gtest.h>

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
