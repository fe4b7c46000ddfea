// The scene dump (the program's dump command prints it) and the node-state hash.
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/render/texture.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/testing/harness.h"
#include "engine/testing/scene_dump.h"

namespace game_like {
// Scenes are usually a plain Scene holding one layer of the game's class.
struct TitleLayer : vel::Layer {};
}  // namespace game_like

namespace vel {
namespace {

using testing::Harness;

// Checks the whole dump text as one string, so field order, number formatting and indentation
// count as much as the values. The header names the layer's class although the root is a plain
// Scene, and fractions are cut to three places with trailing zeros dropped in the node lines:
// 12.34567 becomes 12.346, while 100.5 stays as it is.
TEST(Dump, SmallSceneInTheExactFormat) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto layer = vel::create<game_like::TitleLayer>();
    scene->addChild(layer);
    auto tex = makeRef<Texture2D>(40, 20);
    tex->setName("logo.png");
    auto logo = Sprite::createWithTexture(tex.get());
    logo->setPosition(100.5f, 200.25f);
    // The negative scale mirrors the picture but must still give a box of positive size: 40 x 20
    // becomes 80 x 20 before the turn. Half the turned box taken from the position gives its
    // corner: 100.5 - 41.213 = 59.287 and 200.25 - 18.321 = 181.929.
    logo->setScale(2, -1);
    logo->setRotation(12.34567f);
    logo->setOpacity(254);
    logo->setColor({1, 2, 3});
    logo->setTag(333);
    layer->addChild(logo, 3);
    // Added after the sprite but listed before it, since children are printed in z order; being
    // hidden does not keep a node out of the dump.
    auto behind = Node::create();
    behind->setVisible(false);
    layer->addChild(behind, -1);
    h.run(scene);
    // Five seconds outlast the three frames below, so the action is still counted, and a delay
    // leaves the node's other fields alone.
    logo->runAction(DelayTime::create(5));
    // Three frames of a sixtieth of a second give time=0.050.
    h.advanceFrames(3);
    // The sprite's box, by hand: 80 x 20 turned 12.346 degrees about (100.5, 200.25) is
    // 80 cos + 20 sin = 82.426 wide and 80 sin + 20 cos = 36.642 high.
    const std::string expected =
        "scene=TitleLayer time=0.050\n"
        "type=Scene tag=-1 pos=(0,0) size=(768,1024) box=(0,0,768,1024) scale=(1,1) rot=0 opacity=255 "
        "color=(255,255,255) visible=1 z=0 actions=0\n"
        "  type=TitleLayer tag=-1 pos=(0,0) size=(768,1024) box=(0,0,768,1024) scale=(1,1) rot=0 opacity=255 "
        "color=(255,255,255) visible=1 z=0 actions=0\n"
        "    type=Node tag=-1 pos=(0,0) size=(0,0) box=(0,0,0,0) scale=(1,1) rot=0 opacity=255 "
        "color=(255,255,255) visible=0 z=-1 actions=0\n"
        "    type=Sprite pic=\"logo.png\" tag=333 pos=(100.5,200.25) size=(40,20) "
        "box=(59.287,181.929,82.426,36.642) "
        "scale=(2,-1) rot=12.346 opacity=254 color=(1,2,3) visible=1 z=3 actions=1\n";
    EXPECT_EQ(h.dump(), expected);
}

TEST(Dump, HashFollowsNodeState) {
    auto root = Node::create();
    auto a = Sprite::create();
    root->addChild(a);
    const uint64_t base = testing::hashNodeState(*root);
    EXPECT_EQ(testing::hashNodeState(*root), base);
    // The lambdas capture nothing, so they convert to the plain function pointer held here.
    struct Change {
        const char* name;
        void (*apply)(Sprite&);
    };
    const Change changes[] = {
        {"position", [](Sprite& s) { s.setPositionX(0.001f); }},
        {"scale", [](Sprite& s) { s.setScaleY(1.5f); }},
        {"rotation", [](Sprite& s) { s.setRotationSkewX(1); }},
        {"opacity", [](Sprite& s) { s.setOpacity(254); }},
        {"visible", [](Sprite& s) { s.setVisible(false); }},
        {"picture",
         [](Sprite& s) {
             auto t = makeRef<Texture2D>(1, 1);
             t->setName("other.png");
             s.setTexture(t.get());
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // A new tree of the same shape for every entry, so one change cannot hide or add to
        // another.
        auto copy = Node::create();
        auto b = Sprite::create();
        copy->addChild(b);
        c.apply(*b);
        EXPECT_NE(testing::hashNodeState(*copy), base);
    }
}

}  // namespace
}  // namespace vel
