// Drawing a frame again allocates nothing: the draw list, the compositor's frame record and a
// render texture's pending list all keep their capacity; swapping cached pictures by name builds no key.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/compositor.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "render_test_util.h"
#include "tests/support/allocations.h"

namespace vel {
namespace {

TEST(SteadyState, RedrawingAllocatesNothing) {
    std::mt19937 rng(5);
    auto picture = test::randomTexture(rng, 40, 60);
    auto root = Node::create();
    for (int i = 0; i < 30; ++i) {
        auto s = Sprite::createWithTexture(picture.get());
        s->setPosition(float(i * 7), float(i * 5));
        s->setRotation(float(i * 13));
        root->addChild(s.get());
    }
    auto frame = makeRef<Texture2D>(200, 160);
    Compositor comp;
    DrawList list;
    auto drawFrame = [&] {
        list.clear();
        RenderContext ctx;
        ctx.list = &list;
        ctx.targetBounds = Rect(0, 0, 200, 160);
        root->visit(ctx, AffineTransform{1, 0, 0, -1, 0, 160});
        comp.invalidate();
        comp.execute(list, *frame, true);
    };
    auto rt = RenderTexture::create(100, 100);
    auto drawInto = [&] {
        rt->beginWithClear(0, 0, 0, 0);
        rt->drawNode(root.get());
        rt->end();
    };
    drawFrame();
    drawInto();
    EXPECT_EQ(testsupport::allocationsDuring(drawFrame), 0);
    EXPECT_EQ(testsupport::allocationsDuring(drawInto), 0);
    EXPECT_GT(list.size(), 10u);
}

// Frame animations swap pictures by name; once the pictures are cached a swap builds no key.
TEST(SteadyState, SwappingCachedPicturesByNameAllocatesNothing) {
    const std::string names[] = {"steady_state_long_picture_name_1.png",
                                 "steady_state_long_picture_name_2.png"};
    auto sprite = Sprite::create(names[0]);
    sprite->setTexture(names[1]);
    auto swap = [&] {
        for (int i = 0; i < 4; ++i) sprite->setTexture(names[i % 2]);
    };
    EXPECT_EQ(testsupport::allocationsDuring(swap), 0);
    EXPECT_EQ(sprite->getTexture()->name(), names[1]);
}

}  // namespace
}  // namespace vel
