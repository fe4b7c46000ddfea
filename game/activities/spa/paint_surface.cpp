#include "game/activities/spa/paint_surface.h"

#include <cmath>

namespace game {
namespace {

// Writes nothing of its own and scales what is there by (1 - brush alpha).
constexpr vel::BlendFunc kErase{vel::BlendFactor::Zero, vel::BlendFactor::OneMinusSrcAlpha};

}  // namespace

bool PaintSurface::create(vel::Node* owner, vel::Size size, int z) {
    owner_ = owner;
    surface_ = vel::RenderTexture::create(int(std::lround(size.width)), int(std::lround(size.height)));
    brush_ = vel::Sprite::create(kBrushPicture);
    if (!surface_ || !brush_) return false;
    brush_->setBlendFunc(kErase);
    surface_->setPosition(size.width / 2, size.height / 2);
    owner->addChild(surface_.get(), z);
    cleared_ = true;
    return true;
}

void PaintSurface::snapshot(std::span<vel::Node* const> nodes) {
    if (!surface_) return;
    surface_->beginWithClear(0, 0, 0, 0);
    // In the owner's space, so a squeezed screen does not squeeze the snapshot a second time.
    for (vel::Node* n : nodes) surface_->drawNode(n, owner_);
    surface_->end();
    cleared_ = false;
}

void PaintSurface::placeBrush(vel::Vec2 at, vel::Vec2 scale, float rotation, uint8_t opacity) {
    brush_->setPosition(at);
    brush_->setScale(scale.x, scale.y);
    brush_->setRotation(rotation);
    brush_->setOpacity(opacity);
}

int PaintSurface::eraseStroke(vel::Vec2 current, vel::Vec2 previous, vel::Vec2 offset, vel::Vec2 scale) {
    const float d = current.distance(previous);
    if (!surface_ || !(d > 1.0f) || cleared_) return 0;
    surface_->begin();
    int stamps = 0;
    // One unit apart, from the current point, stopping short of the previous one.
    for (; float(stamps) < d; ++stamps) {
        placeBrush(current + (previous - current) * (float(stamps) / d) + offset, scale, 0, 255);
        surface_->drawNode(brush_.get());
    }
    surface_->end();
    return stamps;
}

void PaintSurface::eraseStamp(vel::Vec2 point, vel::Vec2 scale, float rotation, uint8_t opacity) {
    if (!surface_ || cleared_) return;
    surface_->begin();
    placeBrush(point, scale, rotation, opacity);
    surface_->drawNode(brush_.get());
    surface_->end();
}

void PaintSurface::clear() {
    if (!surface_) return;
    surface_->clear(0, 0, 0, 0);
    cleared_ = true;
}

}  // namespace game
