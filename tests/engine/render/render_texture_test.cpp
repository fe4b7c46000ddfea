// Render textures: orientation of their pictures, drawing over or after a clear, saving,
// pictures that outlive their nodes; culling of the scene graph's draw list.
#include "engine/scene/render_texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"
#include "engine/render/compositor.h"
#include "engine/render/image.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "render_test_util.h"

namespace vel {
namespace {

namespace fs = std::filesystem;
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

// 4 x 6 picture, first (top) three rows red, the rest blue.
RefPtr<Texture2D> redOverBlue() {
    auto t = makeRef<Texture2D>(4, 6);
    for (int i = 0; i < 24; ++i) t->argb()[i] = i < 12 ? kRed : kBlue;
    return t;
}

// The main frame's path: design space y up, row 0 at the top.
RefPtr<Texture2D> renderFrame(Node* root, int w, int h) {
    DrawList list;
    RenderContext ctx;
    ctx.list = &list;
    ctx.targetBounds = Rect(0, 0, float(w), float(h));
    root->visit(ctx, AffineTransform{1, 0, 0, -1, 0, float(h)});
    auto frame = makeRef<Texture2D>(w, h);
    Compositor().execute(list, *frame, true, {0, 0, 0, 0});
    return frame;
}

uint32_t topRow(const Texture2D& t) { return t.argb()[1]; }
uint32_t bottomRow(const Texture2D& t) { return t.argb()[(t.height() - 1) * t.width() + 1]; }

RefPtr<Sprite> centred(Texture2D* t) {
    auto s = Sprite::createWithTexture(t);
    s->setPosition(t->width() / 2.f, t->height() / 2.f);
    return s;
}

RefPtr<RenderTexture> captured(Texture2D* picture) {
    auto rt = RenderTexture::create(picture->width(), picture->height());
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(centred(picture).get());
    rt->end();
    return rt;
}

TEST(RenderTexture, StoresRowsBottomUpLikeAGpuTarget) {
    auto picture = redOverBlue();
    auto rt = captured(picture.get());
    EXPECT_EQ(topRow(*rt->getTexture()), kBlue) << "first stored row is the picture's bottom";
    EXPECT_EQ(bottomRow(*rt->getTexture()), kRed);

    struct Case {
        const char* what;
        RefPtr<Sprite> sprite;
        uint32_t top;
    };
    auto plain = centred(rt->getTexture());
    auto flipped = centred(rt->getTexture());
    flipped->setFlippedY(true);
    auto own = Node::create();
    own->addChild(rt.get());
    rt->setPosition(2, 3);
    for (auto [what, node, top] : {std::tuple{"plain sprite of its texture", (Node*)plain.get(), kBlue},
                                   std::tuple{"sprite flipped vertically", (Node*)flipped.get(), kRed},
                                   std::tuple{"its own sprite", (Node*)own.get(), kRed}}) {
        auto frame = renderFrame(node, 4, 6);
        EXPECT_EQ(topRow(*frame), top) << what;
    }
    own->removeAllChildren();
}

TEST(RenderTexture, PlainSpriteOfOneDrawnIntoAnotherTurnsBack) {
    auto first = captured(redOverBlue().get());
    auto second = captured(first->getTexture());  // a plain, upside-down sprite drawn in
    auto frame = renderFrame(centred(second->getTexture()).get(), 4, 6);
    EXPECT_EQ(topRow(*frame), kRed);
    EXPECT_EQ(bottomRow(*frame), kBlue);
}

TEST(RenderTexture, SavesUprightWithAlpha) {
    auto picture = redOverBlue();
    picture->argb()[0] = 0x80800000;  // half-transparent red, premultiplied
    auto rt = captured(picture.get());
    fs::path dir = fs::path(VEL_BINARY_DIR) / "test-tmp" / "render-texture";
    fs::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(rt->saveToFile(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto back = decodeImage(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->argb()[0], 0x80800000u);
    EXPECT_EQ(topRow(*back), kRed);
    EXPECT_EQ(bottomRow(*back), kBlue);

    // A bare name lands in the writable directory.
    std::string saved = FileUtils::getInstance()->getWritablePath();
    FileUtils::getInstance()->setWritablePath(dir.string() + "/");
    EXPECT_TRUE(rt->saveToFile("relative.png"));
    FileUtils::getInstance()->setWritablePath(saved);
    EXPECT_TRUE(fs::exists(dir / "relative.png"));
}

TEST(RenderTexture, BeginKeepsThePictureAndEraseStampsRemoveIt) {
    auto rt = RenderTexture::create(8, 8);
    auto white = test::filledTexture(8, 8, 0xFFFFFFFF);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(centred(white.get()).get());
    rt->end();

    // An erasing stamp made, drawn and dropped before end(): its picture must stay alive.
    rt->begin();
    {
        auto brushPicture = test::filledTexture(2, 2, 0xFFFFFFFF);
        auto brush = Sprite::createWithTexture(brushPicture.get());
        brush->setPosition(1, 7);  // covers pixels x 0..1 of the top two design rows
        brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        brush->setOpacity(128);
        rt->drawNode(brush.get());
    }
    rt->end();
    const Texture2D& t = *rt->getTexture();
    EXPECT_EQ(t.argb()[7 * 8 + 0], 0x7F7F7F7Fu) << "half-opacity brush halves the picture";
    EXPECT_EQ(t.argb()[7 * 8 + 2], 0xFFFFFFFFu) << "outside the stamp";
    EXPECT_EQ(t.argb()[0], 0xFFFFFFFFu);

    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(t.argb()[7 * 8 + 2], 0u);
}

// A squeezed layer's child snapshotted in the layer's own space lands where it stands in the
// layer; drawn as before it takes the squeeze along (the layer would then apply it twice).
TEST(RenderTexture, DrawsRelativeToAnAncestor) {
    auto white = test::filledTexture(2, 2, 0xFFFFFFFF);
    auto root = Node::create();
    auto layer = Node::create();  // scales about its origin: no content size
    root->addChild(layer.get());
    layer->setScale(1.0f, 0.5f);
    layer->setPosition(0, 4);
    auto holder = Node::create();
    holder->setPosition(2, 0);
    layer->addChild(holder.get());
    auto dot = Sprite::createWithTexture(white.get());
    dot->setPosition(1, 5);  // holder space: covers x 2..3, y 4..5 of the layer
    holder->addChild(dot.get());

    auto lit = [](const Texture2D& t, int x, int y) { return t.argb()[y * t.width() + x] != 0; };
    auto rt = RenderTexture::create(8, 8);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(dot.get(), layer.get());
    rt->end();
    int count = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) count += lit(*rt->getTexture(), x, y);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(lit(*rt->getTexture(), 2, 4) && lit(*rt->getTexture(), 3, 5));

    // Without the ancestor, the world transform: the layer's squeeze and lift are applied.
    rt->clear(0, 0, 0, 0);
    rt->drawNode(dot.get());
    EXPECT_FALSE(lit(*rt->getTexture(), 2, 4));
    EXPECT_TRUE(lit(*rt->getTexture(), 2, 6));

    // A node outside the ancestor's subtree goes through the world into its space.
    auto outside = Sprite::createWithTexture(white.get());
    root->addChild(outside.get());
    outside->setPosition(5, 5);  // world: x 4..6, y 4..6; layer space: y 0..4
    rt->clear(0, 0, 0, 0);
    rt->drawNode(outside.get(), layer.get());
    EXPECT_TRUE(lit(*rt->getTexture(), 4, 0) && lit(*rt->getTexture(), 5, 1));
    EXPECT_FALSE(lit(*rt->getTexture(), 4, 4));
}

TEST(RenderTexture, RefusesSizesItCannotHold) {
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {100000, 100000}, {8192, 8192}}) {
        EXPECT_FALSE(RenderTexture::create(w, h)) << w << "x" << h;
    }
    EXPECT_TRUE(RenderTexture::create(1024, 768));
}

TEST(Culling, OffTargetAndHiddenNodesEmitNothing) {
    auto picture = test::filledTexture(16, 16, kRed);
    auto root = Node::create();
    struct Case {
        Vec2 position;
        bool visible;
        bool drawn;
    };
    const Case cases[] = {
        {{50, 50}, true, true},           // inside
        {{-7, 50}, true, true},           // partly off the left edge
        {{100000, 100000}, true, false},  // parked
        {{-9, -9}, true, false},          // just off the bottom-left corner
        {{50, 50}, false, false},         // hidden
    };
    int expected = 0;
    for (const Case& k : cases) {
        auto s = Sprite::createWithTexture(picture.get());
        s->setPosition(k.position);
        s->setVisible(k.visible);
        root->addChild(s.get());
        expected += k.drawn;
    }
    DrawList list;
    RenderContext ctx;
    ctx.list = &list;
    ctx.targetBounds = Rect(0, 0, 100, 100);
    root->visit(ctx, AffineTransform::identity());
    EXPECT_EQ(int(list.size()), expected);

    // The same culling applies inside a render texture, against its own size.
    auto rt = RenderTexture::create(40, 40);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(root.get());
    rt->end();
    EXPECT_EQ(rt->getTexture()->argb()[0], 0u);
}

}  // namespace
}  // namespace vel
