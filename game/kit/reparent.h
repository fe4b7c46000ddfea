// Moving a node from one parent to another. Taking a node out of its parent drops the
// parent's reference, which frees a node nothing else holds; these helpers hold their own
// reference across the move, and keep the node's running actions.
#pragma once

namespace vel {
class Node;
}

namespace game {

// Moves node under newParent at localZ; its position stays a number in the new parent's
// space (set it afterwards if it should change). Tag, scale, rotation and actions stay.
void reparent(vel::Node* node, vel::Node* newParent, int localZ);

// The same, but the node stays where it is on screen: its position is carried through world
// space into the new parent's coordinates.
void reparentInPlace(vel::Node* node, vel::Node* newParent, int localZ);

}  // namespace game
