// Render textures drawn on a decode worker (endInBackground): the same pixels as an immediate
// end(), and whatever reads or overwrites what such a drawing uses waits for it first.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "engine/render/compositor.h"
#include "engine/scene/layer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/text/label.h"
#include "render_test_util.h"

namespace vel {
namespace {

constexpr int kW = 160, kH = 120;

// What the game's photos hold, small: sprites scaled, rotated, mirrored, tinted and faded,
// some partly off the picture, other blends, a big opaque backdrop (no neighbour quads), a
// colour layer and a label.
RefPtr<Node> fixtureScene() {
    std::mt19937 rng(7);
    auto root = Node::create();
    auto backdrop = Sprite::createWithTexture(test::filledTexture(800, 700, 0xFF336699).get());
    backdrop->setScale(0.25f);
    backdrop->setPosition(kW / 2.f, kH / 2.f);
    root->addChild(backdrop.get());

    struct Place {
        float x, y, scaleX, scaleY, rotation;
        Color3B tint;
        uint8_t opacity;
        BlendFunc blend;
    };
    const Place places[] = {
        {40, 60, 1.0f, 1.0f, 0, Color3B::WHITE, 255, BlendFunc::ALPHA_PREMULTIPLIED},
        {90, 40, 1.7f, 0.6f, 33, {255, 120, 40}, 255, BlendFunc::ALPHA_PREMULTIPLIED},
        {150, 100, 2.0f, 2.0f, -70, Color3B::WHITE, 180, BlendFunc::ALPHA_NON_PREMULTIPLIED},
        {-5, 10, -1.3f, 1.1f, 12, {90, 200, 255}, 255, BlendFunc::ADDITIVE},
        {80, 125, 0.7f, -1.4f, 181, Color3B::WHITE, 90, BlendFunc::ALPHA_PREMULTIPLIED},
        {120, 70, 1.2f, 1.2f, 45, Color3B::WHITE, 255, {BlendFactor::DstColor, BlendFactor::Zero}},
    };
    for (const Place& p : places) {
        auto s = Sprite::createWithTexture(test::randomTexture(rng, 40, 24).get());
        s->setPosition(p.x, p.y);
        s->setScale(p.scaleX, p.scaleY);
        s->setRotation(p.rotation);
        s->setColor(p.tint);
        s->setOpacity(p.opacity);
        s->setBlendFunc(p.blend);
        root->addChild(s.get());
    }
    auto shade = LayerColor::create({20, 0, 40, 100}, 70, 50);
    shade->setPosition(100, -10);
    root->addChild(shade.get());
    auto label = Label::createWithSystemFont("Smile!", "arial", 30, {}, TextHAlignment::CENTER,
                                             TextVAlignment::CENTER);
    label->setPosition(70, 90);
    label->setRotation(-8);
    label->setColor({250, 220, 90});
    root->addChild(label.get());
    return root;
}

// A picture that already holds something, for drawings that do not clear.
RefPtr<RenderTexture> startedPicture() {
    auto rt = RenderTexture::create(kW, kH);
    std::mt19937 rng(3);
    auto s = Sprite::createWithTexture(test::randomTexture(rng, kW / 2, kH).get());
    s->setAnchorPoint({0, 0});
    rt->beginWithClear(0.1f, 0.8f, 0.3f, 0.6f);
    rt->drawNode(s.get());
    rt->end();
    return rt;
}

enum class Start { Cleared, OverAPicture };

void drawScene(RenderTexture& rt, Node* scene, Start start, bool background) {
    if (start == Start::Cleared)
        rt.beginWithClear(0, 0, 0, 0);
    else
        rt.begin();
    rt.drawNode(scene);
    if (background)
        rt.endInBackground();
    else
        rt.end();
}

::testing::AssertionResult samePixels(const Texture2D& a, const Texture2D& b) {
    for (int i = 0; i < a.width() * a.height(); ++i) {
        if (a.argb()[i] != b.argb()[i]) {
            char text[80];
            std::snprintf(text, sizeof text, "first difference at pixel %d,%d: %08x vs %08x", i % a.width(),
                          i / a.width(), a.argb()[i], b.argb()[i]);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(BackgroundDraw, GivesTheImmediateDrawingsPixels) {
    for (Start start : {Start::Cleared, Start::OverAPicture}) {
        SCOPED_TRACE(start == Start::Cleared ? "cleared" : "over a picture");
        RefPtr<Node> scene = fixtureScene();
        auto now = start == Start::Cleared ? RenderTexture::create(kW, kH) : startedPicture();
        auto later = start == Start::Cleared ? RenderTexture::create(kW, kH) : startedPicture();
        drawScene(*now, scene.get(), start, false);
        drawScene(*later, scene.get(), start, true);
        // Read the way a frame reads it: a sprite of its texture, drawn at once.
        auto reader = RenderTexture::create(kW, kH);
        auto shown = Sprite::createWithTexture(later->getTexture());
        shown->setAnchorPoint({0, 0});
        reader->beginWithClear(0, 0, 0, 0);
        reader->drawNode(shown.get());
        reader->end();
        EXPECT_TRUE(samePixels(*now->getTexture(), *later->getTexture()));
        auto direct = RenderTexture::create(kW, kH);
        auto shownNow = Sprite::createWithTexture(now->getTexture());
        shownNow->setAnchorPoint({0, 0});
        direct->beginWithClear(0, 0, 0, 0);
        direct->drawNode(shownNow.get());
        direct->end();
        EXPECT_TRUE(samePixels(*direct->getTexture(), *reader->getTexture()));
    }
}

// A drawing still on its way is finished before its picture is drawn over or a picture it
// reads is changed: the results are those of drawing everything at once, in order.
TEST(BackgroundDraw, LaterDrawingsWaitForIt) {
    struct Case {
        const char* what;
        bool overwriteTheSource;  // else: draw over the picture being drawn
    };
    for (const Case& c : {Case{"a picture it reads is cleared", true}, Case{"it is drawn over", false}}) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> scene = fixtureScene();
        RefPtr<RenderTexture> results[2];
        RefPtr<RenderTexture> sources[2];
        for (int background = 0; background < 2; ++background) {
            RefPtr<RenderTexture> source = startedPicture();
            auto ofSource = Sprite::createWithTexture(source->getTexture());
            ofSource->setAnchorPoint({0, 0});
            ofSource->setRotation(10);
            scene->addChild(ofSource.get());
            auto rt = RenderTexture::create(kW, kH);
            drawScene(*rt, scene.get(), Start::Cleared, background == 1);
            scene->removeChild(ofSource.get());
            if (c.overwriteTheSource) {
                source->clear(1, 0, 0, 1);
            } else {
                rt->begin();
                rt->drawNode(scene.get());
                rt->end();
            }
            results[background] = rt;
            sources[background] = source;
        }
        EXPECT_TRUE(samePixels(*results[0]->getTexture(), *results[1]->getTexture()));
        EXPECT_TRUE(samePixels(*sources[0]->getTexture(), *sources[1]->getTexture()));
    }
}

TEST(BackgroundDraw, SavingWaitsForThePixelsAndTheFrameStartJoinsThem) {
    RefPtr<Node> scene = fixtureScene();
    auto now = RenderTexture::create(kW, kH);
    drawScene(*now, scene.get(), Start::Cleared, false);
    auto later = RenderTexture::create(kW, kH);
    const uint64_t before = later->getTexture()->version();
    drawScene(*later, scene.get(), Start::Cleared, true);
    Compositor::joinAll();
    EXPECT_NE(later->getTexture()->version(), before) << "an unchanged frame would show the old picture";
    EXPECT_EQ(later->drawn().wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(samePixels(*now->getTexture(), *later->getTexture()));
}

// A new picture's pixels are written by its first drawing; whatever reads it before that
// sees it transparent.
TEST(BackgroundDraw, ANewPictureIsTransparentUntilDrawnInto) {
    { std::vector<uint32_t> junk(kW * kH + 1, 0xDEADBEEF); }  // what the allocator may hand out again
    auto fresh = RenderTexture::create(kW, kH);
    auto reader = RenderTexture::create(kW, kH);
    auto shown = Sprite::createWithTexture(fresh->getTexture());
    shown->setAnchorPoint({0, 0});
    reader->beginWithClear(0, 0, 1, 1);
    reader->drawNode(shown.get());
    reader->end();
    EXPECT_TRUE(samePixels(*reader->getTexture(), *test::filledTexture(kW, kH, 0xFF0000FF)));
    { std::vector<uint32_t> junk(kW * kH + 1, 0xDEADBEEF); }
    auto other = RenderTexture::create(kW, kH);
    other->drawn().wait();
    EXPECT_TRUE(samePixels(*other->getTexture(), *test::filledTexture(kW, kH, 0)));
}

}  // namespace
}  // namespace vel
