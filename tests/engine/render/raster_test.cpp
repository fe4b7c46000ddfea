// Geometry of the compositor: exact spans, orientation, the SIMD kernel against its scalar
// twin, pixman as an outside reference, bad commands and the unchanged-frame skip.
#include "engine/render/internal/raster.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/render/compositor.h"
#include "render_test_util.h"

namespace vel {
namespace {

using test::argb;
using test::chan;

// With the matrix taken as x' = a*x + c*y and y' = b*x + d*y, rotation(90) sends (1, 0) to about
// (0, 1), the next row down: on a y-down target a positive angle turns clockwise. There is no
// shift, so callers multiply a translation in front to place the turned quad.
AffineTransform rotation(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.f, c = std::cos(r), s = std::sin(r);
    return {c, s, -s, c, 0, 0};
}

// The quad runs from (0, 0) to size in its own space and only the transform places it. Texture and
// texRect keep their defaults, since a solid quad is drawn from its colour alone.
DrawCommand solid(AffineTransform t, Size size, Color4B color, BlendFunc blend) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::SolidQuad;
    c.transform = t;
    c.quadSize = size;
    c.color = color;
    c.blend = blend;
    return c;
}

TEST(Raster, PixelCentresDecideCoverage) {
    // x from 1.5 to 4.5 holds the centres of pixels 1, 2 and 3 (the left edge's centre counts,
    // the right edge's does not); y from 0.4 to 2.6 holds rows 0, 1 and 2.
    auto target = test::filledTexture(6, 4, 0);
    DrawList list;
    list.add(solid(AffineTransform::translation(1.5f, 0.4f), Size(3, 2.2f), {255, 255, 255, 255},
                   BlendFunc::DISABLE));
    // The last argument asks for no clear, so the zeros the target was filled with remain wherever
    // the quad does not reach.
    Compositor().execute(list, *target, false);
    // Traced: pixel 1 has its centre at 1.5, right on the left edge, and is in; pixel 4 has its
    // centre at 4.5, on the right edge, and is out. Row 2 (2.5) is above the bottom edge at 2.6,
    // row 3 (3.5) is beyond it.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target->argb()[y * 6 + x], (x >= 1 && x <= 3 && y <= 2) ? 0xFFFFFFFFu : 0u)
                << x << "," << y;
}

// The shared edge is worked out twice, once from each half's own transform. If the two results
// disagreed on one pixel, it would be added twice or not at all, and the comparison with the
// undivided rectangle would show it.
TEST(Raster, RotatedQuadsSharingAnEdgeNeitherOverlapNorLeaveGaps) {
    // Two rotated halves of one rectangle, added with ONE, ONE: every pixel is covered once.
    const AffineTransform rot = AffineTransform::translation(20.3f, 3.7f) * rotation(33.f);
    auto halves = test::filledTexture(48, 48, 0);
    auto whole = test::filledTexture(48, 48, 0);
    // Even doubled, a channel of 100 gives at most 200, still under 255, so saturation cannot hide
    // a pixel that was covered twice.
    const Color4B grey{100, 100, 100, 100};
    const BlendFunc add{BlendFactor::One, BlendFactor::One};
    DrawList two, one;
    two.add(solid(rot, Size(13.3f, 30), grey, add));
    // The shift stands to the right of rot, so it acts before the turn and moves the second half
    // along the rectangle's own x axis. The widths add up: 13.3 + 11.9 = 25.2.
    two.add(solid(rot * AffineTransform::translation(13.3f, 0), Size(11.9f, 30), grey, add));
    one.add(solid(rot, Size(25.2f, 30), grey, add));
    Compositor comp;
    comp.execute(two, *halves, false);
    comp.execute(one, *whole, false);
    int covered = 0;
    for (int i = 0; i < 48 * 48; ++i) {
        EXPECT_EQ(halves->argb()[i], whole->argb()[i]) << "pixel " << i;
        covered += whole->argb()[i] != 0;
    }
    // This guards against both targets being blank and therefore equal. The turned rectangle lies
    // wholly inside the target (x from about 4 to 41.4, y from 3.7 to about 42.6), so its area of
    // 756 should come back as pixels, give or take the centres along the rim.
    EXPECT_NEAR(covered, 25.2 * 30, 40);
}

TEST(Raster, FirstTexelRowGoesWhereLocalTopMaps) {
    // A 1x2 picture, red on top: with the frame's y-down mapping red lands on row 0; with a
    // render texture's y-up mapping it lands on the last row.
    auto tex = makeRef<Texture2D>(1, 2);
    tex->argb()[0] = 0xFFFF0000;
    tex->argb()[1] = 0xFF0000FF;
    DrawCommand c;
    c.texture = tex.get();
    c.texRect = Rect(0, 0, 1, 2);
    c.quadSize = Size(1, 2);
    c.blend = BlendFunc::DISABLE;
    struct Case {
        AffineTransform t;
        uint32_t row0;
    };
    // Row 0 has its centre at y = 0.5. The first transform, y' = 2 - y, takes that from local y
    // 1.5, the upper half, where the red texel row is; the second leaves it at local 0.5, the
    // lower half, which is blue.
    for (Case k : {Case{{1, 0, 0, -1, 0, 2}, 0xFFFF0000}, Case{{1, 0, 0, 1, 0, 0}, 0xFF0000FF}}) {
        c.transform = k.t;
        DrawList list;
        list.add(c);
        auto target = test::filledTexture(1, 2, 0);
        Compositor().execute(list, *target, false);
        EXPECT_EQ(target->argb()[0], k.row0);
        // The other row must hold the other colour, so a picture smeared over both rows fails too.
        EXPECT_EQ(target->argb()[1], k.row0 == 0xFFFF0000 ? 0xFF0000FFu : 0xFFFF0000u);
    }
}

// Random quads of every kind: rotated, skewed, mirrored, scaled, merely translated (the
// row fast path), pixel-aligned, partly off target, on sub-rectangles and A8 masks.
DrawList randomList(std::mt19937& rng, const std::vector<RefPtr<Texture2D>>& textures) {
    // The generator comes in by reference, so each call carries its sequence on and builds a
    // different scene, while the callers' fixed seeds make a failing round come back when the test
    // is run again.
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    const BlendFunc funcs[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                               BlendFunc::ALPHA_NON_PREMULTIPLIED,
                               BlendFunc::ADDITIVE,
                               {BlendFactor::One, BlendFactor::One},
                               {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
                               {BlendFactor::DstAlpha, BlendFactor::Zero},
                               BlendFunc::DISABLE,
                               {BlendFactor::OneMinusDstAlpha, BlendFactor::One}};
    DrawList list;
    for (int i = 0; i < 60; ++i) {
        const Texture2D* tex = textures[rng() % textures.size()].get();
        DrawCommand c;
        c.texture = tex;
        c.kind = tex->format() == Texture2D::Format::A8 ? DrawCommand::Kind::GlyphMask
                                                        : DrawCommand::Kind::TexturedQuad;
        // The override comes after the texture is set, so a solid quad still takes its rectangle
        // and, half the time, its size from a picture it does not sample.
        if (rng() % 8 == 0) c.kind = DrawCommand::Kind::SolidQuad;
        // The origin stays on whole texels in the first half of the picture: for a width of 33, x0
        // is from 0 to 16.
        float x0 = std::floor(uni(rng) * tex->width() * 0.5f),
              y0 = std::floor(uni(rng) * tex->height() * 0.5f);
        // Up to two columns are cut off at the right. On the 1x1 picture the width passed can be
        // 1, 0 or -1, so the list also holds rectangles with nothing in them, which the ways of
        // drawing being compared must treat alike.
        c.texRect = Rect(x0, y0, tex->width() - x0 - std::floor(uni(rng) * 3), tex->height() - y0);
        // Half of the quads have the size of their rectangle, which with a plain translation means
        // one texel per pixel; the others are 5 to 45 units a side and stretch or squeeze the
        // picture.
        c.quadSize = rng() % 2 ? c.texRect.size : Size(5 + uni(rng) * 40, 5 + uni(rng) * 40);
        // Positions run from -15 to 75 across and from -15 to 55 down, so on the 97x61 targets of
        // the callers quads hang over the edges on either side.
        float px = uni(rng) * 90 - 15, py = uni(rng) * 70 - 15;
        switch (rng() % 4) {
            case 0:
                c.transform = AffineTransform::translation(std::round(px), std::round(py));
                break;
            case 1:
                c.transform = AffineTransform::translation(px, py);
                break;
            case 2:
                // The x scale is 0.3 to 2.3, but the y scale runs from -2 to 2: negative values
                // mirror the quad and values near zero squash it to a sliver.
                c.transform = AffineTransform::translation(px, py) * rotation(uni(rng) * 360.f) *
                              AffineTransform::scaling(0.3f + uni(rng) * 2.f, (uni(rng) - 0.5f) * 4.f);
                break;
            default:
                // Four free matrix entries between -1 and 1 give skews, mirrorings and now and
                // then a nearly flat quad that the tidy product of the case above would not reach.
                c.transform = {
                    uni(rng) * 2 - 1, uni(rng) * 2 - 1, uni(rng) * 2 - 1, uni(rng) * 2 - 1, px, py};
        }
        // Two alphas in three are forced to 255, so that both plain tints and fading ones turn up
        // often enough within 60 commands.
        c.color = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 3 ? 255 : rng())};
        c.blend = funcs[rng() % std::size(funcs)];
        list.add(c);
    }
    return list;
}

TEST(Raster, SimdMatchesScalarBitForBitOnEveryTarget) {
    std::mt19937 rng(99);
    // Small pictures sample through neighbour quads; one above the quad limit takes gathers.
    std::vector<RefPtr<Texture2D>> textures = {
        test::randomTexture(rng, 64, 256), test::randomTexture(rng, 33, 17), test::randomTexture(rng, 1, 1),
        test::randomTexture(rng, 2, 40), test::randomTexture(rng, 1024, 520)};
    // This makes sure the 1024x520 picture really is too big for neighbour quads. If the limit
    // were raised past it, the gather path would drop out of this test without a sign.
    ASSERT_EQ(textures.back()->neighbourQuads(), nullptr);
    // Four equal channels: once its coverage is known, one weighing serves all channels.
    auto white = makeRef<Texture2D>(40, 52);
    // Multiplying by 0x01010101 copies one byte into the four channels: 0x80 becomes 0x80808080.
    // Colour then equals alpha, which is a valid premultiplied texel.
    for (int i = 0; i < 40 * 52; ++i) white->argb()[i] = (rng() % 256) * 0x01010101u;
    textures.push_back(white);
    // See-through middles, whose quads the walk skips: a frame, and one open at the right and
    // bottom edges.
    for (int open : {0, 1}) {
        // With open = 0 the clear part is x 6 to 62 and y 8 to 51, which leaves a border on four
        // sides. With open = 1 it runs on to x 69 and y 59, so only the top and left borders
        // remain.
        auto framed = test::randomTexture(rng, 70, 60);
        for (int y = 8; y < (open ? 60 : 52); ++y)
            for (int x = 6; x < (open ? 70 : 63); ++x) framed->argb()[y * 70 + x] = 0;
        textures.push_back(framed);
    }
    auto mask = makeRef<Texture2D>(21, 13, Texture2D::Format::A8);
    for (int i = 0; i < 21 * 13; ++i) mask->alpha()[i] = uint8_t(rng());
    textures.push_back(mask);
    // Drawing blends onto what is there, so the reference and each target's result must begin from
    // copies of the same pixels.
    const auto start = test::randomTexture(rng, 97, 61);

    // The pictures live through all the rounds, so what has been worked out about them by earlier
    // draws, such as their coverage, is there for the later ones.
    for (int round = 0; round < 6; ++round) {
        DrawList list = randomList(rng, textures);
        auto reference = makeRef<Texture2D>(97, 61);
        std::copy_n(start->argb(), 97 * 61, reference->argb());
        Compositor scalar;
        scalar.setScalarOnly(true);
        scalar.execute(list, *reference, false);

        // The loop takes the instruction sets that are both compiled in and supported by this CPU,
        // so how many kernels get checked depends on the machine running the test.
        for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
            // This narrows the dispatch to one target, so the next execute runs that kernel and
            // not the best one available.
            hwy::SetSupportedTargetsForTest(target);
            auto simd = makeRef<Texture2D>(97, 61);
            std::copy_n(start->argb(), 97 * 61, simd->argb());
            Compositor().execute(list, *simd, false);
            // Differences are counted first and checked once, so a broken kernel gives one line
            // per round and target in place of up to 5917, one for each pixel.
            int diff = 0;
            for (int i = 0; i < 97 * 61; ++i) diff += simd->argb()[i] != reference->argb()[i];
            EXPECT_EQ(diff, 0) << "round " << round << " target " << hwy::TargetName(target);
        }
        // Zero brings back the normal detection. Without it the tests that follow in the same
        // process would stay on the last target of the loop. The loop uses EXPECT and not ASSERT,
        // so a mismatch does not jump over this line.
        hwy::SetSupportedTargetsForTest(0);
    }
}

// A picture's coverage (the box and outline of texels that can show, opacity) is worked out on
// the second request; the quads it shrinks and the opaque draws it turns into copies must leave
// exactly the pixels a draw without it leaves, whole pictures and parts of them alike.
TEST(Raster, CoverageShrinksQuadsAndCopiesWithoutChangingPixels) {
    std::mt19937 rng(5);
    auto margins = makeRef<Texture2D>(40, 30);  // visible texels only in [7, 31] x [5, 22]
    // Setting the lowest alpha bit turns an alpha of 0 into 1 and never lowers one, so each texel
    // in the box can show and no colour ends up above its alpha. That is what lets the box be
    // checked exactly further down.
    for (int y = 5; y <= 22; ++y)
        for (int x = 7; x <= 31; ++x)
            margins->argb()[y * 40 + x] = test::randomPremultiplied(rng) | 0x01000000u;
    auto opaque = test::randomTexture(rng, 24, 24);
    // Raising alpha to 255 keeps the texels valid, because premultiplied colours that were within
    // the old alpha are within 255 too.
    for (int i = 0; i < 24 * 24; ++i) opaque->argb()[i] |= 0xFF000000u;
    auto white = makeRef<Texture2D>(40, 30);  // four equal channels, as pictures made to be tinted
    for (int i = 0; i < 40 * 30; ++i) white->argb()[i] = (i % 7 == 0 ? 255u : rng() % 256) * 0x01010101u;
    auto mask = makeRef<Texture2D>(40, 30, Texture2D::Format::A8);  // glyphs in [3, 36] x [9, 20]
    for (int y = 9; y <= 20; ++y)
        for (int x = 3; x <= 36; ++x) mask->alpha()[y * 40 + x] = uint8_t(1 + rng() % 255);
    auto strand = makeRef<Texture2D>(30, 64);  // a wavy band, as a strand of hair: its box is mostly clear
    for (int y = 2; y < 62; ++y) {
        // The centre swings between 6 and 24, so the seven-texel band stays within columns 3 to 27
        // of the 30 and needs no clamping.
        const int centre = 15 + int(std::lround(9 * std::sin(y / 7.0)));
        for (int x = centre - 3; x <= centre + 3; ++x)
            strand->argb()[y * 30 + x] = test::randomPremultiplied(rng) | 0x01000000u;
    }
    // A8 pictures hold one byte per pixel behind alpha(), the others a 32-bit word behind argb(),
    // hence two copies. The result is a new object that takes over the pixels but not the
    // coverage.
    auto copyOf = [](const Texture2D& t) {
        auto c = makeRef<Texture2D>(t.width(), t.height(), t.format());
        if (t.format() == Texture2D::Format::A8)
            std::copy_n(t.alpha(), t.width() * t.height(), c->alpha());
        else
            std::copy_n(t.argb(), t.width() * t.height(), c->argb());
        return c;
    };
    // In order: whole pixels, a fraction of a pixel, a turn, a turn with shrinking, an enlargement
    // that starts off the target, and a skew. Each puts the edges of the shrunken quad differently
    // against the pixel centres, where a wrong cut would lose or add pixels.
    const AffineTransform transforms[] = {
        AffineTransform::translation(9, 12),
        AffineTransform::translation(10.37f, 7.81f),
        AffineTransform::translation(40, 5) * rotation(33.f),
        AffineTransform::translation(30, 30) * rotation(-101.f) * AffineTransform::scaling(0.37f, 0.61f),
        AffineTransform::translation(-20, -10) * AffineTransform::scaling(2.6f, 3.1f),
        AffineTransform::translation(12, 40) * AffineTransform{1, 0.4f, -0.7f, 1, 0, 0},
    };
    const BlendFunc funcs[] = {BlendFunc::ALPHA_PREMULTIPLIED,
                               BlendFunc::ALPHA_NON_PREMULTIPLIED,
                               BlendFunc::ADDITIVE,
                               {BlendFactor::One, BlendFactor::One},
                               {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
                               {BlendFactor::DstAlpha, BlendFactor::Zero},
                               BlendFunc::DISABLE};
    // The second colour has an alpha of 170, so even the opaque picture becomes see-through with
    // it and must not simply be copied when it is blended.
    const Color4B colors[] = {{255, 255, 255, 255}, {200, 90, 250, 170}};
    const auto background = test::randomTexture(rng, 97, 61);
    for (const RefPtr<Texture2D>& picture : {margins, opaque, mask, white, strand}) {
        auto plain = copyOf(*picture);  // asked once per draw: its coverage stays unknown
        // The first request only gets noted; the one on the next line works the coverage out. With
        // a single call the ASSERT below would fail.
        picture->coverage();
        const Texture2D::Coverage& known = picture->coverage();
        ASSERT_TRUE(known.known);
        const auto box = std::array{known.minX, known.minY, known.maxX, known.maxY};
        if (picture == margins) {
            EXPECT_EQ(box, (std::array{7, 5, 31, 22}));
        } else if (picture == mask) {
            EXPECT_EQ(box, (std::array{3, 9, 36, 20}));
        }
        EXPECT_EQ(known.opaque, picture == opaque);
        EXPECT_EQ(known.grey, picture == white);
        // The sum of cross products gives twice the outline's signed area, and fabs makes its
        // turning direction irrelevant. The box is widened by half a texel on each side: for this
        // band 26 x 61 = 1586, so the outline must stay under about 1269.
        if (picture == strand) {  // the outline leaves out much of the box: the cut is tried
            double area = 0;
            for (int i = 0, n = known.outlineCorners; i < n; ++i)
                area += known.outlineX[i] * known.outlineY[(i + 1) % n] -
                        known.outlineX[(i + 1) % n] * known.outlineY[i];
            EXPECT_LT(std::fabs(area) / 2,
                      0.8 * (known.maxX - known.minX + 2) * (known.maxY - known.minY + 2));
        }
        // The second part drops 4 columns at the left, 7 at the right, 9 rows at the top and 4 at
        // the bottom. For the margins picture that cuts through its visible box, whose rows start
        // at 5, so coverage has to be combined with a partial texRect.
        for (const Rect& part : {Rect(0, 0, float(picture->width()), float(picture->height())),
                                 Rect(4, 9, float(picture->width() - 11), float(picture->height() - 13))})
            for (const AffineTransform& t : transforms)
                for (const BlendFunc& f : funcs)
                    for (Color4B color : colors) {
                        auto draw = [&](const Texture2D* tex) {
                            auto target = copyOf(*background);
                            DrawCommand c = test::alignedQuad(tex, 0, 0);
                            c.texRect = part;
                            c.quadSize = part.size;
                            // Putting t in front makes it act after the placement that alignedQuad
                            // chose, so the picture is first laid out upright and then moved,
                            // turned or skewed.
                            c.transform = t * c.transform;
                            c.blend = f;
                            c.color = color;
                            DrawList list;
                            list.add(c);
                            Compositor().execute(list, *target, false);
                            return target;
                        };
                        // Without this the next draw would be the plain copy's second request: its
                        // coverage would be worked out, and the reference would take the very
                        // shortcuts it is there to check.
                        plain->markChanged();
                        auto expected = draw(plain.get()), actual = draw(picture.get());
                        int diff = 0;
                        for (int i = 0; i < 97 * 61; ++i) diff += expected->argb()[i] != actual->argb()[i];
                        EXPECT_EQ(diff, 0) << (picture == margins  ? "margins"
                                               : picture == mask   ? "mask"
                                               : picture == white  ? "white"
                                               : picture == strand ? "strand"
                                                                   : "opaque")
                                           << " part " << part.origin.x << " transform " << (&t - transforms)
                                           << " blend " << (&f - funcs);
                    }
    }
}

// The outline a rotated picture is cut to holds every point from which a sample can reach a
// visible texel (half a texel round its box, and more for rounding), at most eight corners,
// convex; also when it is made from strips decoded apart.
TEST(Raster, OutlineHoldsEveryVisibleTexelsReach) {
    std::mt19937 rng(17);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + int(rng() % 70), h = 1 + int(rng() % 90);
        auto t = makeRef<Texture2D>(w, h);
        // A random walk of blobs: strands, rings, single texels, nothing at all.
        const int blobs = int(rng() % 6);
        for (int b = 0; b < blobs; ++b) {
            int x = int(rng() % w), y = int(rng() % h);
            for (int step = 0, n = 1 + int(rng() % 200); step < n; ++step) {
                // Alpha 1 is the faintest texel that can still show, so an outline that ignored
                // nearly clear texels would be caught.
                t->argb()[y * w + x] = 0x01000000u;
                // Each step moves by -1, 0 or 1 and is clamped, so walks can creep along the
                // borders, where the outline has to reach beyond the picture.
                x = std::clamp(x + int(rng() % 3) - 1, 0, w - 1);
                y = std::clamp(y + int(rng() % 3) - 1, 0, h - 1);
            }
        }
        t->computeCoverage();
        std::vector<Texture2D::Coverage> strips;
        // Strips are seven rows high with a shorter one at the end: a height of 20 gives rows 0-6,
        // 7-13 and 14-19. Some hold no visible texel, so merging has to cope with empty parts.
        for (int y = 0; y < h; y += 7) strips.push_back(t->coverageOfRows(y, std::min(h, y + 7)));
        auto merged = makeRef<Texture2D>(w, h);
        merged->setCoverageFromRows(strips);
        for (const Texture2D::Coverage* c : {&t->coverage(), &merged->coverage()}) {
            // Each blob marks at least one texel, since it takes one step or more, so the picture
            // is empty exactly when there are no blobs.
            ASSERT_EQ(c->empty, blobs == 0);
            if (c->empty) {
                EXPECT_EQ(c->outlineCorners, 0);
                continue;
            }
            const int n = c->outlineCorners;
            ASSERT_GE(n, 3);
            ASSERT_LE(n, Texture2D::Coverage::kOutlineCorners);
            // Which side of edge i a point lies on, in the outline's turning sense.
            auto side = [&](int i, double x, double y) {
                const int j = (i + 1) % n;
                return (c->outlineX[j] - c->outlineX[i]) * (y - c->outlineY[i]) -
                       (c->outlineY[j] - c->outlineY[i]) * (x - c->outlineX[i]);
            };
            // In a convex outline the third corner lies on the inner side of edge 0. The sign
            // found there says which way the corners turn, and multiplying by it makes "inside"
            // positive for the checks below.
            const double sense = side(0, c->outlineX[2 % n], c->outlineY[2 % n]) > 0 ? 1 : -1;
            // The small negative allowance lets corners lie on an edge, as an edge's own two ends
            // do, without rounding counting as a dent.
            for (int i = 0; i < n; ++i)  // convex: every corner on the inner side of every edge
                for (int k = 0; k < n; ++k) EXPECT_GE(sense * side(i, c->outlineX[k], c->outlineY[k]), -1e-3);
            const double reach = 0.5 + 1.0 / 16;
            int outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (t->argb()[y * w + x] == 0) continue;
                    // Texel 3 fills 3 to 4, so with a reach of 0.5625 the points tested are 2.4375
                    // and 4.5625. The four corners of that square are enough: a convex outline
                    // that holds them holds all between them.
                    for (double px : {x - reach, x + 1 + reach})
                        for (double py : {y - reach, y + 1 + reach})
                            for (int i = 0; i < n; ++i) outside += sense * side(i, px, py) < 0;
                }
            EXPECT_EQ(outside, 0) << "round " << round << (c == &t->coverage() ? " whole" : " strips");
        }
    }
}

TEST(Raster, RotatedSkewedSpriteAgreesWithPixmanInside) {
    // A smooth picture so that bilinear rounding differences stay small. Tolerance: 3 levels
    // per channel on pixels at least 1.5 px inside the quad; edges differ by design (pixman
    // fades into transparent texels, this compositor clamps and cuts at the exact span).
    const int tw = 24, th = 16, W = 64, H = 64;
    auto tex = makeRef<Texture2D>(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            // Colours are capped at alpha to stay premultiplied. At x = 0, y = 15 green would be
            // 195, but alpha is 155, so it becomes 155.
            uint32_t a = 155 + x * 4, r = std::min(a, uint32_t(x * 9)), g = std::min(a, uint32_t(y * 13));
            tex->argb()[y * tw + x] = argb(a, r, g, std::min(a, 80u));
        }
    // Texel space -> target: translate, rotate 27 degrees, skew, scale 1.7 x 2.1.
    const AffineTransform m = AffineTransform::translation(30.25f, 8.5f) * rotation(27.f) *
                              AffineTransform{1, 0, 0.35f, 1, 0, 0} * AffineTransform::scaling(1.7f, 2.1f);
    DrawCommand c;
    c.texture = tex.get();
    c.texRect = Rect(0, 0, tw, th);
    c.quadSize = Size(tw, th);
    // A quad's local y runs up and texel rows run down: y' = 16 - y takes the local top, 16, to
    // texel row 0. With m behind it, the quad lands where pixman puts the same texels.
    c.transform = m * AffineTransform{1, 0, 0, -1, 0, float(th)};  // quad local (y up) -> texel space
    DrawList list;
    list.add(c);
    auto ours = test::filledTexture(W, H, 0xFF202020);
    Compositor().execute(list, *ours, false);

    std::vector<uint32_t> peer(W * H, 0xFF202020);
    // Pixman works directly in the memory it is given and takes its row length in bytes, hence W *
    // 4. The result ends up in peer, whose vector still owns it after the images are released.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, peer.data(), W * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, tex->argb(), tw * 4);
    // Pixman's transform leads from the destination to the source, so it gets the inverse of m.
    // The matrix is written in rows, which is why a and c stand together in the first one.
    AffineTransform inv = m.inverse();
    pixman_transform_t pt = {
        {{pixman_double_to_fixed(inv.a), pixman_double_to_fixed(inv.c), pixman_double_to_fixed(inv.tx)},
         {pixman_double_to_fixed(inv.b), pixman_double_to_fixed(inv.d), pixman_double_to_fixed(inv.ty)},
         {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(src, &pt);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
    pixman_image_unref(src);
    pixman_image_unref(dst);

    int checked = 0, worst = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The pixel's centre is taken back to texel space, where the distance to the picture's
            // four sides can be read off directly.
            Vec2 t = inv.apply({x + 0.5f, y + 0.5f});
            // Distance inside, measured in target pixels along the texel axes (scale >= 1.7).
            float inside = std::min({t.x, tw - t.x, t.y, th - t.y}) * 1.7f;
            uint32_t a = ours->argb()[y * W + x], b = peer[y * W + x];
            // More than two pixels outside, the background must be untouched. From there to 1.5
            // pixels inside nothing is compared, because the two programs treat edges differently.
            if (inside < -2.f) {
                EXPECT_EQ(a, 0xFF202020u) << "drawn outside at " << x << "," << y;
            }
            if (inside < 1.5f) continue;
            ++checked;
            for (int s = 0; s < 32; s += 8)
                worst = std::max(worst, std::abs(int(chan(a, s)) - int(chan(b, s))));
        }
    }
    // The picture covers about 1371 pixels before clipping and before the rim is left out. The
    // lower bound keeps the tolerance check from passing because hardly a pixel was compared.
    EXPECT_GT(checked, 500);
    EXPECT_LE(worst, 3);
}

TEST(Raster, CommandsThatCannotDrawAreSkipped) {
    auto tex = test::filledTexture(8, 8, 0xFFFFFFFF);
    const float nan = std::nanf("");
    DrawCommand ok = test::alignedQuad(tex.get(), 0, 0);
    struct Case {
        const char* what;
        DrawCommand c;
    };
    std::vector<Case> cases;
    // Each case starts from a copy of the same drawable command and spoils one thing, so a pixel
    // that changes points to that one condition.
    auto with = [&](const char* what, auto change) {
        DrawCommand c = ok;
        change(c);
        cases.push_back({what, c});
    };
    with("no texture", [](DrawCommand& c) { c.texture = nullptr; });
    with("zero scale", [](DrawCommand& c) { c.transform = AffineTransform::scaling(0, 0); });
    with("nan transform", [&](DrawCommand& c) { c.transform.tx = nan; });
    with("parked far away",
         [](DrawCommand& c) { c.transform = AffineTransform::translation(100000, 100000); });
    with("empty quad", [](DrawCommand& c) { c.quadSize = Size(0, 5); });
    with("rect outside texture", [](DrawCommand& c) { c.texRect = Rect(50, 50, 4, 4); });
    with("nan rect", [&](DrawCommand& c) { c.texRect.size.width = nan; });
    // Eight texels squeezed into a millionth of a pixel make a step of about 8 million texels per
    // pixel, a test for sampling positions that grow out of range.
    with("huge minification", [](DrawCommand& c) { c.quadSize = Size(1e-6f, 1e-6f); });
    // The picture is white and the target black, so a command that draws after all leaves a
    // visible trace.
    for (const Case& k : cases) {
        auto target = test::filledTexture(16, 16, 0xFF000000);
        DrawList list;
        list.add(k.c);
        Compositor().execute(list, *target, false);
        int changed = 0;
        for (int i = 0; i < 256; ++i) changed += target->argb()[i] != 0xFF000000u;
        EXPECT_EQ(changed, 0) << k.what;
    }
}

// A first command that copies over every pixel stands in for the clear; anything less must
// still clear, so a target full of stale pixels shows whichever way it went wrong.
TEST(Compositor, OpaqueFirstCopyOverTheWholeTargetStandsInForTheClear) {
    std::mt19937 rng(11);
    constexpr int kW = 37, kH = 29;
    auto opaque = test::randomTexture(rng, kW, kH);
    for (int i = 0; i < kW * kH; ++i) opaque->argb()[i] |= 0xFF000000u;
    auto translucent = test::randomTexture(rng, kW, kH);
    for (const auto* t : {opaque.get(), translucent.get()}) {
        // This is the first of the two requests needed before coverage is known; the ASSERT makes
        // the second. Without known opacity the compositor could not tell that the first copy may
        // replace the clear.
        t->coverage();
        ASSERT_TRUE(t->coverage().known);
    }
    struct Case {
        const char* what;
        AffineTransform transform;
    };
    const AffineTransform scale = AffineTransform::scaling(1.3f, 1.2f);
    // The shifts sit right at the limit. At 0.51 the left edge passes column 0's centre at 0.5,
    // leaving it out. At -0.5 the right edge is 37 - 0.5 = 36.5, exactly the last column's centre,
    // which a right edge does not include. At 0.5 column 0 is still in, as its centre is on the
    // left edge.
    std::vector<Case> cases = {
        {"exactly over the target", AffineTransform::translation(0, 0)},
        {"overhanging every side", AffineTransform::translation(-3.2f, -2.5f) * scale},
        {"first column's centre left out", AffineTransform::translation(0.51f, 0)},
        {"last column's centre left out", AffineTransform::translation(-0.5f, 0)},
        {"first row's centre left out", AffineTransform::translation(0, 0.51f)},
        {"last row's centre left out", AffineTransform::translation(0, -0.5f)},
        {"edges on pixel centres", AffineTransform::translation(0.5f, 0.5f)},
        {"turned a little, corners uncovered", rotation(1.5f)},
        {"turned and large enough", AffineTransform::translation(-6, -8) * rotation(3.f) * scale * scale},
    };
    // Turned and scaled near the target's size: some cover it, some miss a corner on one row.
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    for (int i = 0; i < 40; ++i)
        cases.push_back(
            {"turned near the size", AffineTransform::translation(-uni(rng) * 4, -uni(rng) * 4) *
                                         rotation(uni(rng) * 8 - 4) *
                                         AffineTransform::scaling(1 + uni(rng) * 0.3f, 1 + uni(rng) * 0.3f)});
    const uint32_t clear = argb(255, 10, 200, 30);
    for (const Case& k : cases)
        for (const Texture2D* picture : {opaque.get(), translucent.get()})
            for (bool scalar : {false, true}) {
                DrawCommand c = test::alignedQuad(picture, 0, 0);
                c.transform = k.transform * c.transform;
                DrawList list;
                list.add(c);
                // A see-through picture on top checks that later commands are still drawn, and
                // over the right pixels, when the first one has replaced the clear.
                list.add(test::alignedQuad(translucent.get(), 5, 4));
                // Each call gives different rubbish, so a pixel that neither the clear nor the
                // copy wrote will hardly match the expected one by luck.
                auto stale = [&] {
                    auto t = makeRef<Texture2D>(kW, kH);
                    for (int i = 0; i < kW * kH; ++i) t->argb()[i] = test::randomPremultiplied(rng);
                    return t;
                };
                auto expected = stale(), actual = stale();
                // The reference is cleared by hand and drawn without asking for a clear, so the
                // replacement being tested can play no part in it. The colour is the one passed to
                // the other run, there in the order red, green, blue, alpha.
                std::fill_n(expected->argb(), kW * kH, clear);
                Compositor comp;
                comp.setScalarOnly(scalar);
                comp.execute(list, *expected, false);
                comp.execute(list, *actual, true, {10, 200, 30, 255});
                int diff = 0;
                for (int i = 0; i < kW * kH; ++i) diff += expected->argb()[i] != actual->argb()[i];
                EXPECT_EQ(diff, 0) << k.what << (picture == opaque.get() ? ", opaque" : ", translucent")
                                   << (scalar ? ", scalar" : ", SIMD");
            }
}

// A big copy drawn over other commands (a photo over the scene) leaves out their pixels that it
// overwrites: the frame is the one that drawing every command in turn gives, whole and in bands.
TEST(Compositor, ABigCopyOverOthersGivesThePixelsOfDrawingThemAll) {
    std::mt19937 rng(23);
    std::vector<RefPtr<Texture2D>> textures = {
        test::randomTexture(rng, 64, 256), test::randomTexture(rng, 33, 17), test::randomTexture(rng, 2, 40)};
    auto photo = test::randomTexture(rng, 60, 44);
    for (int i = 0; i < 60 * 44; ++i) photo->argb()[i] |= 0xFF000000u;
    for (const auto& t : textures) t->coverage();
    photo->coverage();
    // This is the photo's second request, which works out its opacity. If it did not count as
    // opaque, it could not be treated as overwriting what lies below and the test would lose its
    // point.
    ASSERT_TRUE(photo->coverage().opaque);
    std::uniform_real_distribution<float> uni(0.f, 1.f);
    for (int round = 0; round < 12; ++round) {
        const DrawList scene = randomList(rng, textures);
        DrawList list;
        const auto& cmds = scene.commands();
        const std::size_t at = rng() % cmds.size();
        for (std::size_t i = 0; i < cmds.size(); ++i) {
            // The photo goes in just before command number at, so there is always at least one
            // command above it, and with at = 0 there is none below.
            if (i == at) {  // turned, scaled, now and then over the edges
                DrawCommand c = test::alignedQuad(photo.get(), 0, 0);
                // Read from the right: the 60x44 photo is moved so that its middle is at the
                // origin, scaled by 0.8 to 1.8, turned about that middle, and set down with it
                // between 40 and 60 across and 20 and 40 down.
                c.transform = AffineTransform::translation(50 + uni(rng) * 20 - 10, 30 + uni(rng) * 20 - 10) *
                              rotation(uni(rng) * 360) *
                              AffineTransform::scaling(0.8f + uni(rng), 0.8f + uni(rng)) *
                              AffineTransform::translation(-30, -22) * c.transform;
                list.add(c);
            }
            list.add(cmds[i]);
        }
        const auto start = test::randomTexture(rng, 97, 61);
        auto expected = makeRef<Texture2D>(97, 61);
        std::copy_n(start->argb(), 97 * 61, expected->argb());
        const detail::RasterTarget rt{expected->argb(), 97, 61};
        // The reference sends the commands one by one straight to the rasterizer, past the
        // Compositor, so nothing that looks at the list as a whole can leave pixels out.
        for (const DrawCommand& c : list.commands()) detail::rasterize(c, rt, detail::drawSpansSimd);
        for (bool bands : {false, true}) {
            Compositor comp;
            comp.setBands(bands, bands);
            auto actual = makeRef<Texture2D>(97, 61);
            std::copy_n(start->argb(), 97 * 61, actual->argb());
            comp.execute(list, *actual, false);
            int diff = 0;
            for (int i = 0; i < 97 * 61; ++i) diff += expected->argb()[i] != actual->argb()[i];
            EXPECT_EQ(diff, 0) << "round " << round << (bands ? " in bands" : "");
        }
    }
}

TEST(Compositor, UnchangedClearedFrameIsSkipped) {
    auto tex = test::filledTexture(8, 8, 0x80402010);
    auto target = makeRef<Texture2D>(32, 32);
    DrawList list;
    DrawCommand c = test::alignedQuad(tex.get(), 3, 3);
    // Adding makes a second draw visible as a brighter pixel, which the comparison after the
    // skipped call relies on.
    c.blend = BlendFunc::ADDITIVE;
    list.add(c);
    Compositor comp;
    EXPECT_TRUE(comp.execute(list, *target, true));
    const uint32_t drawn = target->argb()[4 * 32 + 4];
    // Pixel (4, 4) lies inside the 8x8 picture placed at (3, 3). If it still had the clear's
    // opaque black, the later comparisons would prove nothing.
    ASSERT_NE(drawn, 0xFF000000u);
    EXPECT_FALSE(comp.execute(list, *target, true)) << "same list, same textures";
    EXPECT_EQ(target->argb()[4 * 32 + 4], drawn);

    // The texels stay the same here; the mark alone must bring a redraw. The call after that one
    // is skipped again, so one mark costs one frame.
    tex->markChanged();
    EXPECT_TRUE(comp.execute(list, *target, true)) << "texture changed";
    EXPECT_FALSE(comp.execute(list, *target, true));

    DrawList moved;
    c.transform.tx += 1;
    moved.add(c);
    EXPECT_TRUE(comp.execute(moved, *target, true)) << "command changed";
    // The list is the one just drawn, so only the clear colour differs. This colour is kept in the
    // calls below, so that each of them has a single reason to redraw.
    EXPECT_TRUE(comp.execute(moved, *target, true, {1, 2, 3, 255})) << "clear colour changed";

    target->markChanged();  // someone else wrote into the target
    EXPECT_TRUE(comp.execute(moved, *target, true, {1, 2, 3, 255}));

    // List, textures, target and colour match the last frame, so without this call the next
    // execute would return false.
    comp.invalidate();
    EXPECT_TRUE(comp.execute(moved, *target, true, {1, 2, 3, 255})) << "after invalidate()";

    // Without clearing, drawing again accumulates: never skipped.
    auto canvas = makeRef<Texture2D>(32, 32);
    EXPECT_TRUE(comp.execute(list, *canvas, false));
    const uint32_t once = canvas->argb()[4 * 32 + 4];
    // List and target are the same as in the call before, which is what led to a skip above; only
    // the missing clear makes this one draw.
    EXPECT_TRUE(comp.execute(list, *canvas, false));
    EXPECT_GT(chan(canvas->argb()[4 * 32 + 4], 16), chan(once, 16));
}

}  // namespace
}  // namespace vel
