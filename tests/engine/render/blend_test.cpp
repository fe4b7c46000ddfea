// Every blend pair against its GL formula, pixel by pixel, on both kernels.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/compositor.h"
#include "render_test_util.h"

namespace vel {
namespace {

using test::argb;
using test::chan;
using F = BlendFactor;

// round(x / 255), written independently of the kernels' shift tricks.
uint32_t roundDiv255(uint32_t x) { return (2 * x + 255) / 510; }

// The factor is on a 0 to 255 scale, where 255 stands for 1. The alpha factors give one value for
// the whole pixel, while the colour factors read the channel at shift, so at shift 24 SrcColor is
// the same as SrcAlpha. s must be the source after the vertex colour is applied, not the raw
// texel.
uint32_t factor(F f, uint32_t s, uint32_t d, int shift) {
    switch (f) {
        case F::Zero:
            return 0;
        case F::One:
            return 255;
        case F::SrcAlpha:
            return s >> 24;
        case F::OneMinusSrcAlpha:
            return 255 - (s >> 24);
        case F::DstAlpha:
            return d >> 24;
        case F::OneMinusDstAlpha:
            return 255 - (d >> 24);
        case F::SrcColor:
            return chan(s, shift);
        case F::OneMinusSrcColor:
            return 255 - chan(s, shift);
        case F::DstColor:
            return chan(d, shift);
        case F::OneMinusDstColor:
            return 255 - chan(d, shift);
    }
    // Only a value without a case above gets here, and it counts as Zero.
    return 0;
}

// Source = premultiplied texel times the vertex colour (tint times opacity, opacity), each
// channel rounded; result = min(255, round((S * Fsrc + D * Fdst) / 255)).
uint32_t expectedPixel(BlendFunc f, uint32_t texel, Color4B col, uint32_t dst) {
    // The order blue, green, red, alpha matches shifts 0, 8, 16 and 24 in the loop below. Colour
    // is multiplied by opacity because the texels are premultiplied too: {10, 200, 90, 77} gives
    // red 770 / 255 = 3, green 60, blue 27 and alpha 77.
    const uint32_t m[4] = {roundDiv255(col.b * col.a), roundDiv255(col.g * col.a), roundDiv255(col.r * col.a),
                           col.a};
    uint32_t s = 0;
    // The source is rounded to 8 bits here, before blending. Folding this into the final division
    // could change results by a level. No product exceeds 255 after the division, so the channels
    // never overlap in s.
    for (int k = 0; k < 4; ++k) s |= roundDiv255(chan(texel, 8 * k) * m[k]) << (8 * k);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Both products are added before the one rounding; rounding each alone could be off by a
        // level. The sum is at most 2 * 255 * 255 = 130050.
        uint32_t x =
            chan(s, shift) * factor(f.src, s, dst, shift) + chan(dst, shift) * factor(f.dst, s, dst, shift);
        // Without the clamp a sum above 255 would spill into the next channel: One, One with 200
        // and 100 makes 300, which must become 255.
        out |= std::min(255u, roundDiv255(x)) << shift;
    }
    return out;
}

struct PairCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
    BlendFunc func;
};

// Pairs with SrcAlpha as source factor multiply an already premultiplied source again, its alpha
// included: a channel of 128 at alpha 128 contributes 128 * 128 / 255 = 64.
const PairCase kPairs[] = {
    {"OneOneMinusSrcAlpha", {F::One, F::OneMinusSrcAlpha}},
    {"SrcAlphaOneMinusSrcAlpha", {F::SrcAlpha, F::OneMinusSrcAlpha}},
    {"SrcAlphaOne", {F::SrcAlpha, F::One}},
    {"OneOne", {F::One, F::One}},
    {"ZeroOneMinusSrcAlpha", {F::Zero, F::OneMinusSrcAlpha}},
    {"DstAlphaZero", {F::DstAlpha, F::Zero}},
    {"OneZero", {F::One, F::Zero}},
    {"DstColorZeroGeneralPath", {F::DstColor, F::Zero}},
};

// The bool is passed to setScalarOnly, so true runs the scalar kernel.
class BlendPairTest : public ::testing::TestWithParam<std::tuple<PairCase, bool>> {};

TEST_P(BlendPairTest, EveryPixelMatchesTheFormula) {
    const auto& [pair, scalar] = GetParam();
    // The fixed seed gives both kernels the same pixels on each run, and the generator runs on
    // across the colours, so each colour meets new ones.
    std::mt19937 rng(1234);
    // In order: no change, opacity alone, tint alone, both together, opacity 0, and black that
    // keeps its alpha.
    const Color4B colours[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {186, 122, 89, 255},
                               {10, 200, 90, 77},    {255, 0, 0, 0},       {0, 0, 0, 255}};
    Compositor comp;
    comp.setScalarOnly(scalar);
    for (Color4B col : colours) {
        // Odd sizes: whole vectors and tails on every row.
        auto tex = test::randomTexture(rng, 29, 5);
        auto target = test::randomTexture(rng, 35, 8);
        // Blending overwrites the target in place, so the old destination values have to be saved
        // for the formula.
        std::vector<uint32_t> before(target->argb(), target->argb() + 35 * 8);
        DrawList list;
        // The 29 by 5 quad covers columns 3 to 31 and rows 2 to 6, which leaves a border on all
        // four sides to show stray writes.
        DrawCommand c = test::alignedQuad(tex.get(), 3, 2);
        c.color = col;
        c.blend = pair.func;
        list.add(c);
        // With false the target is not cleared, so the blend reads the random destination pixels.
        ASSERT_TRUE(comp.execute(list, *target, false));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 35; ++x) {
                bool inside = x >= 3 && x < 32 && y >= 2 && y < 7;
                uint32_t d = before[y * 35 + x];
                // Target (3, 2) maps to texel 0. Outside the quad the old pixel must survive, even
                // for pairs such as OneZero that ignore the destination.
                uint32_t want =
                    inside ? expectedPixel(pair.func, tex->argb()[(y - 2) * 29 + x - 3], col, d) : d;
                ASSERT_EQ(target->argb()[y * 35 + x], want)
                    << "pixel " << x << "," << y << " colour " << int(col.r) << "," << int(col.g) << ","
                    << int(col.b) << "," << int(col.a);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPairs, BlendPairTest,
                         ::testing::Combine(::testing::ValuesIn(kPairs), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique and free of punctuation, so the kernel
                             // goes in as a suffix, as in OneOne_Simd.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Scalar" : "_Simd");
                         });

// Worked examples of tint, opacity, glyph colour and solid layers, on both kernels.
TEST(TintAndOpacity, WorkedExamples) {
    struct Case {
        const char* what;
        DrawCommand::Kind kind;
        uint32_t texel;  // ARGB, or the mask byte for glyphs
        Color4B color;
        uint32_t dst;
        uint32_t want;
    };
    // The results follow One, OneMinusSrcAlpha. For the white layer, opacity 51 makes a source of
    // 51 in each channel and keeps 204 / 255 of the target: red is 51 = 0x33, blue is 51 + 204 =
    // 255.
    const Case cases[] = {
        {"red tint at half opacity over black",
         DrawCommand::Kind::TexturedQuad,
         0xFFFFFFFF,
         {255, 0, 0, 128},
         0xFF000000,
         0xFF800000},
        {"hair colour on a white strand",
         DrawCommand::Kind::TexturedQuad,
         0xFFFFFFFF,
         {186, 122, 89, 255},
         0xFF000000,
         0xFFBA7A59},
        {"tint on a half-transparent texel",
         DrawCommand::Kind::TexturedQuad,
         0x80808080,
         {255, 0, 255, 255},
         0x00000000,
         0x80800080},
        {"full glyph in green", DrawCommand::Kind::GlyphMask, 255, {0, 255, 0, 255}, 0x00000000, 0xFF00FF00},
        {"half glyph in green", DrawCommand::Kind::GlyphMask, 128, {0, 255, 0, 255}, 0x00000000, 0x80008000},
        {"white layer at opacity 51 over blue",
         DrawCommand::Kind::SolidQuad,
         0,
         {255, 255, 255, 51},
         0xFF0000FF,
         0xFF3333FF},
        {"opacity 0 leaves the target",
         DrawCommand::Kind::TexturedQuad,
         0xFFFFFFFF,
         {255, 255, 255, 0},
         0xFF102030,
         0xFF102030},
    };
    for (bool scalar : {false, true}) {
        for (const Case& k : cases) {
            RefPtr<Texture2D> tex;
            if (k.kind == DrawCommand::Kind::GlyphMask) {
                // A width of 19 is no multiple of 4, 8 or 16, so rows do not divide evenly into
                // vectors of those sizes.
                tex = makeRef<Texture2D>(19, 3, Texture2D::Format::A8);
                std::fill_n(tex->alpha(), 19 * 3, uint8_t(k.texel));
            } else {
                tex = test::filledTexture(19, 3, k.texel);
            }
            auto target = test::filledTexture(19, 3, k.dst);
            DrawCommand c = test::alignedQuad(tex.get(), 0, 0);
            c.kind = k.kind;
            // The texture was still needed above to give the quad its size; a solid quad then
            // draws from its colour alone.
            if (k.kind == DrawCommand::Kind::SolidQuad) c.texture = nullptr;
            c.color = k.color;
            DrawList list;
            list.add(c);
            Compositor comp;
            comp.setScalarOnly(scalar);
            comp.execute(list, *target, false);
            for (int i = 0; i < 19 * 3; ++i)
                ASSERT_EQ(target->argb()[i], k.want)
                    << k.what << (scalar ? " (scalar)" : " (simd)") << " pixel " << i;
        }
    }
}

}  // namespace
}  // namespace vel
