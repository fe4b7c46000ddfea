// A small composed scene against a committed golden picture: backdrop, rotated and tinted
// strands, a skewed and mirrored sprite, additive glows, a translucent colour layer, a glyph
// mask and a render texture with an erased band. Tolerance: at most 0.5% of the pixels may
// differ from the golden by more than 2 levels in a channel (float rounding may move a span
// edge by a pixel between compilers). Set VEL_UPDATE_GOLDEN=1 to rewrite the golden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "render_test_util.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
using test::argb;

constexpr int kW = 96, kH = 128;

// Stores the shade results as they are, so each shade function must return premultiplied ARGB.
RefPtr<Texture2D> picture(int w, int h, uint32_t (*shade)(int x, int y, int w, int h)) {
    auto t = makeRef<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->argb()[y * w + x] = shade(x, y, w, h);
    return t;
}

// Red stays within 40 to 188 and green within 60 to 179 at this size, so no channel overflows its
// byte.
uint32_t backdropShade(int x, int y, int w, int h) {
    return argb(255, 40 + x * 150 / w, 60 + y * 120 / h, 140);
}
// Opacity falls with the distance from the middle column; the factor 1.3 with the clamp keeps a
// solid core. For w = 6, columns 0, 1 and 2 get 55, 166 and 255, mirrored on the other side. White
// premultiplied by alpha lets the sprite colour do the tinting.
uint32_t strandShade(int x, int, int w, int) {
    double d = std::fabs(x + 0.5 - w / 2.0) / (w / 2.0);
    uint32_t a = uint32_t(std::lround(std::clamp(1.3 - d * 1.3, 0.0, 1.0) * 255));
    return argb(a, a, a, a);
}
// A round falloff, 0 from the radius outwards. The colours are fractions of alpha, so they never
// exceed it: alpha 200 gives 200, 150, 66.
uint32_t glowShade(int x, int y, int w, int h) {
    double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / (w / 2.0);
    uint32_t a = uint32_t(std::lround(std::clamp(1 - r, 0.0, 1.0) * 255));
    return argb(a, a, a * 3 / 4, a / 3);
}
uint32_t checkerShade(int x, int y, int, int) { return ((x / 3 + y / 3) & 1) ? 0xFFFFFFFF : 0xFF202020; }

RefPtr<Texture2D> composeScene() {
    auto backdrop = picture(kW, kH, backdropShade);
    auto strand = picture(6, 40, strandShade);
    auto glow = picture(16, 16, glowShade);
    auto checker = picture(18, 12, checkerShade);

    auto root = Node::create();
    auto add = [&](RefPtr<Node> n) { root->addChild(n.get()); };
    auto bg = Sprite::createWithTexture(backdrop.get());
    bg->setPosition(kW / 2.f, kH / 2.f);
    add(bg);
    // The strands fan out from 120 to 222 degrees, with opacity from 180 to 240. The anchor near
    // one end makes each swing about that end.
    for (int i = 0; i < 7; ++i) {
        auto s = Sprite::createWithTexture(strand.get());
        s->setAnchorPoint({0.48f, 0.04f});
        s->setPosition(30.f + i * 6.f, 70.f);
        s->setRotation(120.f + i * 17.f);
        s->setColor({186, 122, 89});
        s->setOpacity(uint8_t(180 + i * 10));
        add(s);
    }
    auto skewed = Sprite::createWithTexture(checker.get());
    skewed->setPosition(70, 100);
    skewed->setRotationSkewX(25);
    skewed->setRotationSkewY(-10);
    // The negative x scale mirrors the sprite, on top of the two different skews.
    skewed->setScale(-1.4f, 1.2f);
    add(skewed);
    auto veil = LayerColor::create({255, 255, 255, 60}, 40, 30);
    veil->setPosition(8, 8);
    add(veil);
    // The fractional positions put the glows between pixels, and the 13.3 step is less than their
    // width of 16, so neighbours overlap and add up.
    for (int i = 0; i < 5; ++i) {
        auto g = Sprite::createWithTexture(glow.get());
        g->setPosition(20.5f + i * 13.3f, 30.25f + (i % 2) * 7.f);
        g->setBlendFunc(BlendFunc::ADDITIVE);
        add(g);
    }
    // A paint surface: a white snapshot with an erased diagonal band, shown upright.
    auto surface = RenderTexture::create(30, 24);
    auto white = test::filledTexture(30, 24, 0xFFFFFFFF);
    surface->beginWithClear(0, 0, 0, 0);
    auto snap = Sprite::createWithTexture(white.get());
    snap->setPosition(15, 12);
    surface->drawNode(snap.get());
    surface->end();
    // begin, unlike beginWithClear, keeps the white snapshot, which the stamps below need as
    // something to erase.
    surface->begin();
    for (int i = 0; i < 30; ++i) {
        auto stamp = Sprite::createWithTexture(glow.get());
        stamp->setPosition(float(i), i * 0.8f);
        stamp->setScale(0.6f);
        // The stamp adds nothing and scales what is there by 1 - alpha, in all channels alike:
        // white under alpha 128 drops to 127, under 255 to 0.
        stamp->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        surface->drawNode(stamp.get());
    }
    surface->end();
    surface->setPosition(70, 30);
    add(surface);

    DrawList list;
    RenderContext ctx;
    ctx.list = &list;
    ctx.targetBounds = Rect(0, 0, kW, kH);
    // The scene has y pointing up and the target has row 0 at the top, so y becomes 128 - y: the
    // strands at y = 70 hang from row 58.
    root->visit(ctx, AffineTransform{1, 0, 0, -1, 0, float(kH)});
    // A glyph mask, coloured by its command.
    auto mask = makeRef<Texture2D>(10, 10, Texture2D::Format::A8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) mask->alpha()[y * 10 + x] = (x == y || x + y == 9 || x == 0) ? 255 : 0;
    // Added after the visit, so it is drawn over the scene. It skips the flip above, so (40, 8)
    // counts from the top left.
    DrawCommand glyph = test::alignedQuad(mask.get(), 40, 8);
    glyph.color = {255, 230, 0, 255};
    list.add(glyph);

    auto frame = makeRef<Texture2D>(kW, kH);
    Compositor().execute(list, *frame, true, {0, 0, 0, 255});
    return frame;
}

TEST(Golden, ComposedSceneMatchesWithinTolerance) {
    auto frame = composeScene();
    fs::path golden = fs::path(VEL_SOURCE_DIR) / "tests/engine/render/golden/composed_scene.png";
    // A rewrite ends in a skip, since comparing the frame with a golden just made from it would
    // prove nothing.
    if (std::getenv("VEL_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        std::vector<uint8_t> png;
        ASSERT_TRUE(encodePng(*frame, png));
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        GTEST_SKIP() << "golden rewritten: " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden " << golden;
    auto want = decodeImage(std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}});
    ASSERT_TRUE(want);
    // The loop below indexes both pictures by kW * kH, so the size has to match first.
    ASSERT_EQ(want->width(), kW);
    ASSERT_EQ(want->height(), kH);
    int off = 0;
    // A pixel is judged by its worst channel and counted once. The casts to int matter, as an
    // unsigned difference would wrap below zero.
    for (int i = 0; i < kW * kH; ++i) {
        int worst = 0;
        for (int s = 0; s < 32; s += 8)
            worst = std::max(
                worst, std::abs(int(test::chan(frame->argb()[i], s)) - int(test::chan(want->argb()[i], s))));
        off += worst > 2;
    }
    // 12288 / 200 allows 61 pixels.
    EXPECT_LE(off, kW * kH / 200) << off << " pixels differ by more than 2 levels";
}

}  // namespace
}  // namespace vel
