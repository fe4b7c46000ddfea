// Node-to-parent transforms and bounding boxes: anchor, rotation, skew, mirroring, nesting,
// the layer rule and scale 0.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/layer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vel {
namespace {

// Checks how position, anchor, scale, rotation and skew combine into a node's bounding box and
// into conversions between local and world space. The y axis points up and positive angles turn
// clockwise. A table applies one setup at a time to a 40 by 20 node and compares its box through
// expectRect(), whose tolerance absorbs float rounding; the later tests cover zero scale, layers
// and a scaled parent with a rotated child.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3);
    EXPECT_NEAR(r.origin.y, y, 1e-3);
    EXPECT_NEAR(r.size.width, w, 1e-3);
    EXPECT_NEAR(r.size.height, h, 1e-3);
}

// The box is the expected result in the parent's space, after setup has run on a fresh 40 by 20
// node.
struct BoxCase {
    const char* name;
    std::function<void(Node&)> setup;
    Rect box;
};

TEST(Transforms, BoundingBoxTable) {
    const BoxCase cases[] = {
        {"anchor centre", [](Node& n) { n.setPosition(100, 50); }, {80, 40, 40, 20}},
        {"anchor bottom",
         [](Node& n) {
             n.setAnchorPoint({0.5f, 0});
             n.setPosition(100, 50);
         },
         {80, 50, 40, 20}},
        {"anchor outside",
         [](Node& n) {
             // The anchor is a fraction of the size and may lie outside it: (2, -1) is the local
             // point (80, -20), and putting that at the origin moves the corner to (-80, 20).
             n.setAnchorPoint({2, -1});
             n.setPosition(0, 0);
         },
         {-80, 20, 40, 20}},
        {"scale about anchor",
         [](Node& n) {
             n.setAnchorPoint({0, 0});
             n.setScale(2, 3);
         },
         {0, 0, 80, 60}},
        {"mirrored x",
         [](Node& n) {
             // A negative scale still gives a box with positive width; the node now spans -40 to
             // 0.
             n.setAnchorPoint({0, 0});
             n.setScaleX(-1);
         },
         {-40, 0, 40, 20}},
        {"mirrored y about centre",
         [](Node& n) {
             n.setPosition(10, 10);
             n.setScaleY(-1);
         },
         {-10, 0, 40, 20}},
        {"rotated 90 clockwise",
         [](Node& n) {
             // The 40 wide side now points down and the 20 high side points right, so the box
             // hangs below the origin.
             n.setAnchorPoint({0, 0});
             n.setRotation(90);
         },
         {0, -40, 20, 40}},
        {"rotated 45", [](Node& n) { n.setRotation(45); }, {-21.2132f, -21.2132f, 42.4264f, 42.4264f}},
        // Skew X tilts the vertical axis: the top edge slides right.
        {"skew x 45",
         [](Node& n) {
             // The vertical side is turned, not stretched: its length of 20 becomes 14.1421 across
             // and 14.1421 up, which makes the box 40 + 14.1421 wide.
             n.setAnchorPoint({0, 0});
             n.setRotationSkewX(45);
         },
         {0, 0, 54.1421f, 14.1421f}},
        {"skew y 90",
         [](Node& n) {
             // Only the horizontal side turns, to point straight down, while the vertical one
             // stays up. Both lie on one line from -40 to 20, hence no width and a height of 60.
             n.setAnchorPoint({0, 0});
             n.setRotationSkewY(90);
         },
         {0, -40, 0, 60}},
        {"scale 0",
         [](Node& n) {
             n.setScale(0);
             n.setPosition(5, 5);
         },
         {5, 5, 0, 0}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Node::create();
        n->setContentSize({40, 20});
        c.setup(*n);
        expectRect(n->getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width, c.box.size.height);
    }
}

TEST(Transforms, ScaleZeroBoxHoldsNoPoint) {
    auto n = Node::create();
    n->setContentSize({40, 20});
    n->setPosition(5, 5);
    n->setScale(0);
    EXPECT_FALSE(n->getBoundingBox().containsPoint({5, 5}));
    // One flat axis is enough to hold no point, even at the node's own position.
    n->setScale(1, 0);
    EXPECT_FALSE(n->getBoundingBox().containsPoint({5, 5}));
    n->setScale(1);
    EXPECT_TRUE(n->getBoundingBox().containsPoint({5, 5}));
}

TEST(Transforms, LayersArePlacedByTheirCornerAndScaledAboutTheirCentre) {
    setDesignSize({768, 1024});
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    expectRect(layer->getBoundingBox(), 0, 0, 768, 1024);
    // The narrow-screen squeeze: scale Y 0.8 about the centre, then down by 102.
    layer->setScaleY(0.8f);
    // Scaling about the centre leaves (1024 - 819.2) / 2 = 102.4 below the layer, and moving down
    // by 102 leaves 0.4. The position places the corner although the anchor is the centre.
    layer->setPositionY(-102);
    expectRect(layer->getBoundingBox(), 0, 102.4f - 102, 768, 819.2f);
    auto scene = Scene::create();
    scene->setPosition(10, 20);
    expectRect(scene->getBoundingBox(), 10, 20, 768, 1024);
}

TEST(Transforms, NestedConversionsGoThroughTheWholeChain) {
    auto root = Node::create();
    root->setContentSize({100, 100});
    root->setAnchorPoint({0, 0});
    root->setPosition(50, 50);
    root->setScale(2);
    auto child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(10, 0);
    child->setRotation(90);
    root->addChild(child);
    // Child's local (5, 5) is its anchor: at (10, 0) in root, (70, 50) in the world.
    Vec2 w = child->convertToWorldSpace({5, 5});
    EXPECT_NEAR(w.x, 70, 1e-3);
    EXPECT_NEAR(w.y, 50, 1e-3);
    // Local (10, 5): one half-width to the right, turned clockwise to point down.
    w = child->convertToWorldSpace({10, 5});
    EXPECT_NEAR(w.x, 70, 1e-3);
    EXPECT_NEAR(w.y, 40, 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
    // Measured from the anchor, so the anchor's world position gives (0, 0) where
    // convertToNodeSpace() would give (5, 5).
    Vec2 ar = child->convertToNodeSpaceAR({70, 50});
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);
    // Changing a parent moves the child's world position.
    root->setPosition(0, 0);
    // A child still using its parent's earlier transform would report (70, 50) here.
    w = child->convertToWorldSpace({5, 5});
    EXPECT_NEAR(w.x, 20, 1e-3);
    EXPECT_NEAR(w.y, 0, 1e-3);
}

}  // namespace
}  // namespace vel
