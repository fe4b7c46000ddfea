#include "game/kit/reparent.h"

#include "engine/scene/node.h"

namespace game {

namespace {

bool isWithin(const vel::Node* n, const vel::Node* ancestor) {
    for (; n; n = n->getParent()) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

void reparent(vel::Node* node, vel::Node* newParent, int localZ) {
    // A node cannot go under itself; taking it out first would only orphan it.
    if (!node || !newParent || isWithin(newParent, node)) return;
    vel::RefPtr<vel::Node> keep(node);
    // Actions must survive the move: the box flies on in its new parent.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    newParent->addChild(node, localZ);
}

void reparentInPlace(vel::Node* node, vel::Node* newParent, int localZ) {
    if (!node || !newParent || isWithin(newParent, node)) return;
    vel::Node* old = node->getParent();
    vel::Vec2 world = old ? old->convertToWorldSpace(node->getPosition()) : node->getPosition();
    reparent(node, newParent, localZ);
    node->setPosition(newParent->convertToNodeSpace(world));
}

}  // namespace game
