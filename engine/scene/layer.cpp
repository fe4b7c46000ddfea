/*
 * Sizes plain layers to the design area and turns a colour layer into at most one solid quad per
 * draw() call. The fill is kept in the node's own colour and opacity, so a later setColor() or
 * setOpacity() shows in the next draw.
 */
#include "engine/scene/layer.h"

#include "engine/scene/scene.h"

namespace vel {

RefPtr<Layer> Layer::create() { return vel::create<Layer>(); }

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setContentSize(designSize());
}

bool Layer::init() {
    setContentSize(designSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    Size s = designSize();
    return create(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    RefPtr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color, width, height)) return nullptr;
    return layer;
}

LayerColor::LayerColor() = default;

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(RenderContext& ctx, const AffineTransform& nodeToTarget) {
    if (!ctx.list || !isInTarget(ctx, nodeToTarget)) return;
    // Alpha 0 may be skipped just for blends that leave the target alone; one that scales the
    // target by source alpha would still clear it, so its quad has to be emitted.
    if (getOpacity() == 0 && blendKeepsTargetUnderTransparent(blend_)) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::SolidQuad;
    cmd.transform = nodeToTarget;
    cmd.quadSize = getContentSize();
    Color3B c = getColor();
    cmd.color = {c.r, c.g, c.b, getOpacity()};
    cmd.blend = blend_;
    ctx.list->add(cmd);
}

}  // namespace vel
