// The blend factors a particle file may name, from the file's GL numbers to the pixels drawn.
// Expected pixels are worked out by hand from the GL equation, so a fault in the general blend
// path, in the premultiplied mapping or in reading the enums shows as a wrong byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/particles/particle_system.h"
#include "engine/particles/plist.h"
#include "engine/render/compositor.h"

namespace vel {
namespace {

// Every particle is the straight colour (153, 51, 102) at alpha 204 (0.6, 0.2, 0.4, 0.8 in the
// file) on an opaque white picture, so the source fragment is that colour premultiplied:
// S = (a 204, r 122, g 41, b 82), e.g. r = round(153 * 204 / 255) = round(122.4).
// Two premultiplied backgrounds: an opaque one and a half-transparent one for the DST_ALPHA pairs.
constexpr uint32_t kOpaque = 0xFF28A0DC;  // a 255, r 40, g 160, b 220
constexpr uint32_t kHalf = 0x80641E40;    // a 128, r 100, g 30, b 64

struct BlendCase {
    const char* name;
    int src, dst;  // as written in blendFuncSource / blendFuncDestination
    uint32_t background;
    // Per channel out = min(255, round((S * Fsrc + D * Fdst) / 255)), factors as bytes.
    uint32_t want;
    friend void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }
};

const BlendCase kCases[] = {
    // Multiply, S * D: r round(122 * 40 / 255 = 19.14), g round(41 * 160 / 255 = 25.73),
    // b round(82 * 220 / 255 = 70.75), a 204 * 255 / 255.
    {"DstColorZeroMultiply", 774, 0, kOpaque, 0xCC131A47},
    // Screen, D + S * (255 - D): r 40 + round(122 * 215 / 255 = 102.86), g 160 + round(41 * 95 / 255
    // = 15.27), b 220 + round(82 * 35 / 255 = 11.25), a 255 + 0.
    {"OneMinusDstColorOneScreen", 775, 1, kOpaque, 0xFF8FAFE7},
    // D * S: a round(128 * 204 / 255 = 102.4), r round(100 * 122 / 255 = 47.84),
    // g round(30 * 41 / 255 = 4.82), b round(64 * 82 / 255 = 20.58).
    {"ZeroSrcColor", 0, 768, kHalf, 0x66300515},
    // S + D * (255 - S): a 204 + round(128 * 51 / 255 = 25.6), r 122 + round(100 * 133 / 255 =
    // 52.16), g 41 + round(30 * 214 / 255 = 25.18), b 82 + round(64 * 173 / 255 = 43.42).
    {"OneOneMinusSrcColor", 1, 769, kHalf, 0xE6AE427D},
    // SRC_ALPHA on a premultiplied source is ONE: the same pixel as the case above.
    {"SrcAlphaOneMinusSrcColor", 770, 769, kHalf, 0xE6AE427D},
    // S * Da + D * (255 - Sa), Da 128, 255 - Sa = 51: a (26112 + 6528) / 255 = 128,
    // r (15616 + 5100) / 255 = 81.24, g (5248 + 1530) / 255 = 26.58, b (10496 + 3264) / 255 = 53.96.
    {"DstAlphaOneMinusSrcAlpha", 772, 771, kHalf, 0x80511B36},
    // S * (255 - Da) + D, 255 - Da = 127: a round(25908 / 255 = 101.6) + 128,
    // r round(15494 / 255 = 60.76) + 100, g round(5207 / 255 = 20.42) + 30, b round(10414 / 255 = 40.84)
    // + 64.
    {"OneMinusDstAlphaOne", 773, 1, kHalf, 0xE6A13269},
    // 2 * S * D, clamped: a 408 -> 255, r 9760 / 255 = 38.27, g 13120 / 255 = 51.45,
    // b 36080 / 255 = 141.49.
    {"DstColorSrcColorClamps", 774, 768, kOpaque, 0xFF26338D},
    // D * (255 - S): a 255 * 51 / 255, r round(40 * 133 / 255 = 20.86), g round(160 * 214 / 255 =
    // 134.27), b round(220 * 173 / 255 = 149.25).
    {"ZeroOneMinusSrcColor", 0, 769, kOpaque, 0x33158695},
    // The two additive pairs take the fast path, for comparison: S + D clamped, a 459 -> 255,
    // r 162, g 201, b 302 -> 255.
    {"OneOneFastPath", 1, 1, kOpaque, 0xFFA2C9FF},
    {"SrcAlphaOneFastPath", 770, 1, kOpaque, 0xFFA2C9FF},
};

// One still particle of side 16 at the node's origin, for ever, in the file's blend.
std::string plistWithBlend(int src, int dst) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>1</integer>"
           "<key>emissionRate</key><real>1000</real>"
           "<key>particleLifespan</key><real>100</real>"
           "<key>startParticleSize</key><real>16</real>"
           "<key>startColorRed</key><real>0.6</real><key>startColorGreen</key><real>0.2</real>"
           "<key>startColorBlue</key><real>0.4</real><key>startColorAlpha</key><real>0.8</real>"
           "<key>finishColorRed</key><real>0.6</real><key>finishColorGreen</key><real>0.2</real>"
           "<key>finishColorBlue</key><real>0.4</real><key>finishColorAlpha</key><real>0.8</real>"
           "<key>blendFuncSource</key><integer>" +
           std::to_string(src) + "</integer><key>blendFuncDestination</key><integer>" + std::to_string(dst) +
           "</integer></dict></plist>";
}

std::string hex(uint32_t px) {
    char buf[11];
    std::snprintf(buf, sizeof buf, "0x%08X", px);
    return buf;
}

RefPtr<Texture2D> filled(int side, uint32_t px) {
    auto t = makeRef<Texture2D>(side, side);
    std::fill_n(t->argb(), side * side, px);
    return t;
}

class ParticleBlend : public testing::TestWithParam<std::tuple<BlendCase, bool>> {};

TEST_P(ParticleBlend, FileFactorsGiveTheHandWorkedPixel) {
    const auto& [c, scalar] = GetParam();
    std::string text = plistWithBlend(c.src, c.dst);
    std::string error;
    auto dict = parsePlist({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error);
    ASSERT_TRUE(dict) << error;
    ParticleDefinition def = particleDefinitionFromPlist(*dict);
    ASSERT_TRUE(def.problems.empty()) << def.problems.front();

    RefPtr<Texture2D> white = filled(8, 0xFFFFFFFF);
    RefPtr<ParticleSystem> ps = ParticleSystem::createWithConfig(def.config, white.get());
    ps->setPosition(16.f, 16.f);
    ps->update(1.f / 60.f);
    ASSERT_EQ(ps->getParticleCount(), 1);

    DrawList list;
    RenderContext ctx{&list, Rect(0, 0, 32, 32)};
    ps->visit(ctx, AffineTransform::identity());
    RefPtr<Texture2D> target = filled(32, c.background);
    Compositor comp;
    comp.setScalarOnly(scalar);
    comp.execute(list, *target, false);

    // The quad covers pixels 8..23 on both axes.
    EXPECT_EQ(hex(target->argb()[16 * 32 + 16]), hex(c.want)) << "centre";
    EXPECT_EQ(hex(target->argb()[9 * 32 + 22]), hex(c.want)) << "near a corner";
    EXPECT_EQ(hex(target->argb()[4 * 32 + 4]), hex(c.background)) << "outside the particle";
}

INSTANTIATE_TEST_SUITE_P(FileFactors, ParticleBlend,
                         testing::Combine(testing::ValuesIn(kCases), testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Scalar" : "_Simd");
                         });

}  // namespace
}  // namespace vel
