// Node finders for tests: match by tag, picture name, type, name or any predicate, and walk
// a tree in draw order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace vel::testing {

using NodeMatcher = std::function<bool(const Node&)>;

NodeMatcher byTag(int tag);
// The sprite's current picture (asset name).
NodeMatcher byPicture(std::string pictureName);
NodeMatcher byName(std::string name);
template <class T>
NodeMatcher byType() {
    return [](const Node& n) { return dynamic_cast<const T*>(&n) != nullptr; };
}
NodeMatcher where(std::function<bool(const Node&)> predicate);
// Both must match.
NodeMatcher operator&&(NodeMatcher a, NodeMatcher b);

// The node's content rectangle in world design coordinates: what a dump shows as its box
// and where a player would aim at it.
Rect worldBox(const Node& node);

// First match in draw order (the root included), or null.
Node* findNode(Node* root, const NodeMatcher& match);
std::vector<Node*> findAllNodes(Node* root, const NodeMatcher& match);

}  // namespace vel::testing
