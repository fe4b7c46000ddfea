// Layers: full-screen containers placed by their lower-left corner and scaled about their
// centre; LayerColor also fills its rectangle with one colour.
#pragma once

#include "engine/scene/node.h"

namespace vel {

class Layer : public Node {
public:
    // Content size is the design size of the window at creation.
    static RefPtr<Layer> create();
    Layer();
    bool init() override;
};

class LayerColor : public Layer {
public:
    // Colour and opacity (colour.a) over the design area, or over width x height.
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    LayerColor();

    bool initWithColor(Color4B color, float width, float height);
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToTarget) override;

private:
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace vel
