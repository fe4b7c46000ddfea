// The spa's paint surface: one full-screen picture laid over the face. A snapshot of the
// face goes onto it and a soft brush erases the snapshot, uncovering what lies below: a mask
// shown under a snapshot without it appears under the finger, a mask hidden under a snapshot
// with it is washed off. Coverage is never read back from the pixels.
#pragma once

#include <span>

#include "engine/core/math.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"

namespace game {

class PaintSurface {
public:
    static constexpr const char* kBrushPicture = "brush.png";

    // A transparent surface of size design units, centred in owner at z. False when the
    // surface cannot be made.
    bool create(vel::Node* owner, vel::Size size, int z);

    // Clears, then draws each node as it stands in owner, at its own opacity, in order.
    void snapshot(std::span<vel::Node* const> nodes);
    // Erases along a finger's move, one stamp a unit from current towards previous (owner
    // coordinates), each shifted by offset; a move of one unit or less erases nothing.
    // Returns the stamps drawn.
    int eraseStroke(vel::Vec2 current, vel::Vec2 previous, vel::Vec2 offset, vel::Vec2 scale);
    // One stamp at point.
    void eraseStamp(vel::Vec2 point, vel::Vec2 scale, float rotation, uint8_t opacity);
    // Fully transparent again.
    void clear();

    vel::RenderTexture* node() const { return surface_.get(); }
    bool isCleared() const { return cleared_; }

private:
    void placeBrush(vel::Vec2 at, vel::Vec2 scale, float rotation, uint8_t opacity);

    vel::RefPtr<vel::RenderTexture> surface_;
    // One brush placed anew for every stamp and drawn, never added to the scene.
    vel::RefPtr<vel::Sprite> brush_;
    vel::Node* owner_ = nullptr;
    // Nothing to erase: strokes and splashes skip the compositor.
    bool cleared_ = true;
};

}  // namespace game
