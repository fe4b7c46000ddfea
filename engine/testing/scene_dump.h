// Text dumps of a scene tree and a hash of its state, for the dump command, tests and the
// determinism check.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vel::testing {

using vel::sceneClassName;
using vel::typeName;

// The running scene's class and the virtual time on the first line, then one line per node,
// depth first in draw order, two spaces of indent per level:
//   type=Sprite pic="a.png" tag=-1 pos=(1,2) size=(3,4) box=(x,y,w,h) scale=(1,1) rot=0
//   opacity=255 color=(255,255,255) visible=1 z=0 actions=0
// box is in world design coordinates; numbers have at most three decimals.
std::string dumpScene(const Scene& scene, double time);
// One node's line, without indent or newline.
std::string dumpNodeLine(const Node& node);

// Hash of positions, scales, rotations, opacity, visibility and pictures of the tree.
uint64_t hashNodeState(const Node& root);

}  // namespace vel::testing
