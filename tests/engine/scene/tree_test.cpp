// The node tree: adding, refusing bad adds, removal while referenced, reordering, lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"

namespace vel {
namespace {

using testing::Harness;

// Exercises the node tree: who owns a child, which adds are refused, in what order children are
// drawn, and what happens to running state, actions and timers when a node enters or leaves. The
// tests that need time or a running scene use a harness. tagsInDrawOrder() sorts the children
// before reading their tags, so its result is the draw order whatever was changed before.
std::vector<int> tagsInDrawOrder(Node& parent) {
    parent.sortAllChildren();
    std::vector<int> tags;
    for (const auto& c : parent.getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST(Tree, ParentRetainsChildrenAndRemovalKeepsAReferencedNodeAlive) {
    auto parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child, 0, 5);
    // One reference is the local one and the other is the parent's, which removal gives back.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(parent->getChildByTag(5), child.get());
    EXPECT_EQ(child->getParent(), parent.get());
    child->removeFromParent();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // It can be added again elsewhere.
    auto other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), other.get());
}

TEST(Tree, BadAddsAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    LogSink old = setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    c->addChild(b);  // b already has a parent
    c->addChild(a);  // a is c's ancestor
    a->addChild(a);  // itself
    a->addChild(nullptr);
    // The sink writes into a local vector, so the old one goes back before this test can end.
    setLogSink(old);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST(Tree, DrawOrderIsZThenInsertionAndReorderMovesToTheEnd) {
    auto p = Node::create();
    int tag = 0;
    for (int z : {3, -1, 0, 3, 0, -1}) {
        auto n = Node::create();
        p->addChild(n, z, tag++);
    }
    // Tags number the nodes in the order they were added, so equal z shows as rising tags: 1 and 5
    // at -1, 2 and 4 at 0, 0 and 3 at 3.
    EXPECT_EQ(tagsInDrawOrder(*p), (std::vector<int>{1, 5, 2, 4, 0, 3}));
    p->reorderChild(p->getChildByTag(2), 0);  // same z, newer: after 4
    p->getChildByTag(3)->setLocalZOrder(-5);
    EXPECT_EQ(tagsInDrawOrder(*p), (std::vector<int>{3, 1, 5, 4, 2, 0}));
}

TEST(Tree, RunningFollowsTheRunningScene) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    auto layer = Node::create(), child = Node::create();
    layer->addChild(child);
    scene->addChild(layer);
    EXPECT_FALSE(child->isRunning());
    h.run(scene);
    EXPECT_TRUE(child->isRunning());
    auto late = Node::create();
    // Joining a running parent starts the node at once, with no frame in between.
    child->addChild(late);
    EXPECT_TRUE(late->isRunning());
    layer->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(late->isRunning());
}

TEST(Tree, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    // Held here so the subtree outlives its removal; the checks then show the cleanup at work, not
    // the destruction of the nodes.
    RefPtr<Node> parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->runAction(RepeatForever::create(RotateBy::create(1, 90).get()));
    child->schedule([&](float) { ++ticks; }, "tick");
    h.advanceFrames(3);
    EXPECT_EQ(ticks, 3);
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    h.advanceFrames(3);
    EXPECT_EQ(ticks, 3);
}

TEST(Tree, RemovalWithoutCleanupPausesAndAddingBackResumes) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    RefPtr<Node> n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    h.advance(0.5);
    n->removeFromParentAndCleanup(false);
    h.advance(2.0);
    // Half of the 60 units were done before the removal. If the action had run on during the 2
    // seconds away, this would be 60.
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    scene->addChild(n);
    h.advance(0.5);
    // Compared exactly: a finished move ends on its target, without leftover rounding.
    EXPECT_EQ(n->getPositionX(), 60.f);
}

TEST(Tree, DestroyingANodeDropsItsActionsAndTimers) {
    Harness h({768, 1024});
    auto scene = Scene::create();
    h.run(scene);
    {
        RefPtr<Node> n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(RotateBy::create(1, 90).get()));
        n->schedule([](float) {}, 0.1f, "t");
        // Without cleanup the action and timer stay registered, so it is the node's destruction at
        // the end of this block that has to remove them.
        n->removeFromParentAndCleanup(false);  // paused, still registered
    }
    EXPECT_EQ(h.director().getActionManager().targetCount(), 0u);
    EXPECT_EQ(h.director().getScheduler().targetCount(), 0u);
    // Runs the managers once more, which would reach an entry still pointing at the destroyed
    // node.
    h.advanceFrames(2);
}

}  // namespace
}  // namespace vel
