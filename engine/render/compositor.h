// Executes a draw list into a texture: the window's frame and render textures share this path.
#pragma once

#include <cstdint>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace vel {

class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws the commands in order into target (ARGB32). Command transforms map to target pixels,
    // pixel (0,0) being the target's first row. Returns false when the frame was skipped
    // because nothing changed since the previous execute() into the same target.
    bool execute(const DrawList& list, Texture2D& target, bool clearFirst, Color4B clearColor = {0, 0, 0, 255});

    // Forces the next execute() to draw even when the list is unchanged.
    void invalidate();
};

}  // namespace vel
