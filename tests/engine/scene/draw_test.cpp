// What nodes emit for drawing: order (local z, negative z, global z), culling, hidden
// subtrees, sprite flips, colour and opacity.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace vel {
namespace {

// Builds small trees of sprites without a director, visits them into a draw list and checks the
// emitted commands. sprite() stores an id as the opacity, and drawn() reads the ids back from the
// alpha of each command, so a list of ids is the draw order. drawn() clears the list first, so
// what the tests read from it afterwards belongs to the latest visit. Id 0 means fully transparent
// and is kept for the tests about skipping such sprites.
class Draw : public ::testing::Test {
protected:
    // Sprites tell themselves apart by their opacity in the emitted command.
    RefPtr<Sprite> sprite(Node* parent, uint8_t id, int z = 0) {
        auto s = Sprite::createWithTexture(texture.get());
        s->setOpacity(id);
        s->setPosition(50, 50);
        parent->addChild(s, z);
        return s;
    }
    std::vector<int> drawn() {
        list.clear();
        RenderContext ctx{&list, {0, 0, 768, 1024}};
        root->visit(ctx, AffineTransform::identity());
        std::vector<int> ids;
        for (const auto& c : list.commands()) ids.push_back(c.color.a);
        return ids;
    }

    RefPtr<Texture2D> texture = makeRef<Texture2D>(8, 4);
    RefPtr<Node> root = Node::create();
    DrawList list;
};

TEST_F(Draw, LocalZThenInsertionWithNegativeZBeforeTheParent) {
    auto a = sprite(root, 1);
    sprite(a, 2, -1);
    sprite(a, 3, 1);
    sprite(a, 4, 0);
    sprite(root, 5, -2);
    // Sprite 5 goes before its sibling's whole subtree; inside that subtree 2 precedes its parent
    // 1, and 4 with z 0 comes before 3 although it was added later.
    EXPECT_EQ(drawn(), (std::vector<int>{5, 2, 1, 4, 3}));
}

TEST_F(Draw, GlobalZSortsAgainstTheWholeTree) {
    auto a = sprite(root, 1);
    auto hood = sprite(a, 2);
    sprite(root, 3);
    sprite(root, 4);
    // Global z takes the sprite out of its parent's place: the order would be 1, 2, 3, 4 without
    // it, but 2 now comes last, after 3 with global z 1.
    hood->setGlobalZOrder(2);
    root->getChildren()[1]->setGlobalZOrder(1);  // sprite 3
    EXPECT_EQ(drawn(), (std::vector<int>{1, 4, 3, 2}));
}

TEST_F(Draw, HiddenSubtreesAndParkedNodesEmitNothing) {
    auto a = sprite(root, 1);
    sprite(a, 2);
    auto parked = sprite(root, 3);
    parked->setPosition(100000, 100000);
    sprite(root, 4);
    a->setVisible(false);
    EXPECT_EQ(drawn(), (std::vector<int>{4}));
    // A parked parent does not cull its children: they may hang back onto the screen.
    a->setVisible(true);
    a->setPosition(-1000, -1000);
    // Relative to the parent at -1000 this lands near (50, 50), inside the visible area.
    a->getChildren()[0]->setPosition(1050, 1050);
    EXPECT_EQ(drawn(), (std::vector<int>{2, 4}));
}

TEST_F(Draw, SpriteCommandCarriesTintOpacityBlendAndFlips) {
    auto s = sprite(root, 200);
    s->setColor({10, 20, 30});
    s->setBlendFunc(BlendFunc::ADDITIVE);
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    drawn();
    ASSERT_EQ(list.size(), 1u);
    // A copy, since the next drawn() clears the list this command lives in.
    DrawCommand c = list.commands()[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::TexturedQuad);
    EXPECT_EQ(c.texture, texture.get());
    EXPECT_EQ(c.color, (Color4B{10, 20, 30, 200}));
    EXPECT_EQ(c.blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(c.quadSize, Size(8, 4));
    EXPECT_EQ(c.texRect, Rect(0, 0, 8, 4));
    EXPECT_EQ(c.transform.apply({0, 0}), Vec2(0, 0));
    s->setFlippedX(true);
    s->setFlippedY(true);
    drawn();
    c = list.commands()[0];
    // The quad's corner (0, 0) now lands on the node's top right.
    EXPECT_EQ(c.transform.apply({0, 0}), Vec2(8, 4));
    EXPECT_EQ(c.transform.apply({8, 4}), Vec2(0, 0));
}

TEST_F(Draw, TransparentSpritesAndColourLayers) {
    setDesignSize({768, 1024});
    // Opacity 0 with the default blend emits no command, so the layer's quad is the single one
    // left.
    auto s = sprite(root, 0);
    auto dim = LayerColor::create({0, 0, 0, 150});
    root->addChild(dim);
    drawn();
    ASSERT_EQ(list.size(), 1u);
    const DrawCommand& c = list.commands()[0];
    EXPECT_EQ(c.kind, DrawCommand::Kind::SolidQuad);
    EXPECT_EQ(c.color, (Color4B{0, 0, 0, 150}));
    EXPECT_EQ(c.quadSize, Size(768, 1024));
}

TEST_F(Draw, TransparentSpriteStillDrawsWhenItsBlendClearsTheTarget) {
    auto mask = sprite(root, 0);
    // The source is multiplied by the target's alpha and the target by zero, so even an empty
    // source changes the result: 0 * alpha + target * 0 wipes the pixels. Skipping this sprite for
    // its opacity would lose that.
    mask->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    drawn();
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(Draw, TextureRectSetsTheContentSize) {
    // The size comes from the 4 by 2 rectangle, not from the 8 by 4 texture.
    auto s = Sprite::createWithTexture(texture.get(), {2, 1, 4, 2});
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getTextureRect(), Rect(2, 1, 4, 2));
}

}  // namespace
}  // namespace vel
