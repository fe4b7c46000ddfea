/*
 * Wraps node tests as closures and runs them over a tree with Node::forEachInDrawOrder. A null
 * root or an empty matcher finds nothing, and the returned pointers stay owned by the tree.
 */
#include "engine/testing/finders.h"

namespace vel::testing {

NodeMatcher byTag(int tag) {
    return [tag](const Node& n) { return n.getTag() == tag; };
}

NodeMatcher byPicture(std::string pictureName) {
    return [name = std::move(pictureName)](const Node& n) {
        NodeContent c = n.getContent();
        return c.kind == NodeContent::Kind::Picture && c.value == name;
    };
}

NodeMatcher byName(std::string name) {
    return [name = std::move(name)](const Node& n) { return n.getName() == name; };
}

NodeMatcher where(std::function<bool(const Node&)> predicate) { return predicate; }

NodeMatcher operator&&(NodeMatcher a, NodeMatcher b) {
    // b is asked only about nodes that a accepted, so put the cheaper or guarding test first. Both
    // must be non-empty, as calling an empty std::function throws.
    return [a = std::move(a), b = std::move(b)](const Node& n) { return a(n) && b(n); };
}

std::vector<Node*> findAllNodes(Node* root, const NodeMatcher& match) {
    std::vector<Node*> out;
    if (root && match)
        root->forEachInDrawOrder([&](Node& n) {
            if (match(n)) out.push_back(&n);
        });
    return out;
}

Node* findNode(Node* root, const NodeMatcher& match) {
    Node* found = nullptr;
    if (root && match)
        root->forEachInDrawOrder([&](Node& n) {
            // The callback has no way to end the walk, so later nodes are still visited, but match
            // is no longer called on them.
            if (!found && match(n)) found = &n;
        });
    return found;
}

Rect worldBox(const Node& node) {
    Size s = node.getContentSize();
    return node.getNodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}

}  // namespace vel::testing
