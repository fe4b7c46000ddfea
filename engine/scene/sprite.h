// A picture node: a texture (or a rectangle of it) with flips, tint, opacity and blending.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace vel {

class Sprite : public Node {
public:
    // Picture by asset name, through the texture cache; a missing file shows the cache's
    // placeholder and keeps the requested name.
    static RefPtr<Sprite> create(std::string_view pictureName);
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& texelRect);

    Sprite();
    ~Sprite() override;

    // Changes the picture by asset name; the content size follows the new picture.
    void setTexture(std::string_view pictureName);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The asset name of the current picture ("" for a texture made in code).
    const std::string& getPictureName() const { return pictureName_; }

    // Texel rectangle, rows counted from the texture's first row; sets the content size.
    void setTextureRect(const Rect& texelRect);
    const Rect& getTextureRect() const { return texRect_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Default ONE, ONE_MINUS_SRC_ALPHA (premultiplied pictures).
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    NodeContent getContent() const override;
    void draw(RenderContext& ctx, const AffineTransform& nodeToTarget) override;

private:
    RefPtr<Texture2D> texture_;
    std::string pictureName_;
    Rect texRect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace vel
