/*
 * Turns a texture, or a rectangle of it, into one textured-quad command in the draw list. Both
 * setTexture overloads end in setTextureRect, which also makes the content size equal to the
 * rectangle, so a smaller rectangle has to be set after the texture, not before. draw only records
 * the sprite's state; the pixels are produced when the list is executed.
 */
#include "engine/scene/sprite.h"

#include "engine/render/texture_cache.h"

namespace vel {

RefPtr<Sprite> Sprite::create() { return vel::create<Sprite>(); }

RefPtr<Sprite> Sprite::create(std::string_view pictureName) {
    RefPtr<Sprite> s = create();
    s->setTexture(pictureName);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    RefPtr<Sprite> s = create();
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& texelRect) {
    RefPtr<Sprite> s = createWithTexture(texture);
    s->setTextureRect(texelRect);
    return s;
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::setTexture(std::string_view pictureName) {
    // The cache names its textures (placeholders too) by the name asked for.
    setTexture(TextureCache::getInstance()->addImage(pictureName).get());
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    // Assigned in place, not through a temporary: the name's buffer is reused.
    if (texture)
        pictureName_ = texture->name();
    else
        pictureName_.clear();
    Size size = texture ? texture->getContentSize() : Size();
    setTextureRect({0, 0, size.width, size.height});
}

void Sprite::setTextureRect(const Rect& texelRect) {
    texRect_ = texelRect;
    setContentSize(texelRect.size);
}

NodeContent Sprite::getContent() const { return {NodeContent::Kind::Picture, pictureName_}; }

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToTarget) {
    if (!texture_ || !ctx.list) return;
    // Opacity 0 alone is no reason to skip: with a blend that changes the target even under a
    // transparent source, the quad still has to be drawn.
    if (getOpacity() == 0 && blendKeepsTargetUnderTransparent(blend_)) return;
    if (!isInTarget(ctx, nodeToTarget)) return;
    Size size = getContentSize();
    // Flips mirror the quad inside the node's content box.
    AffineTransform flip{
        flippedX_ ? -1.f : 1.f,       0, 0, flippedY_ ? -1.f : 1.f, flippedX_ ? size.width : 0.f,
        flippedY_ ? size.height : 0.f};
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::TexturedQuad;
    cmd.texture = texture_.get();
    cmd.texRect = texRect_;
    // The flip applies first, in node space: at width 100, flipping in x takes x = 30 to -30 + 100
    // = 70, so the quad stays in its box.
    cmd.transform = nodeToTarget * flip;
    cmd.quadSize = size;
    Color3B c = getColor();
    cmd.color = {c.r, c.g, c.b, getOpacity()};
    cmd.blend = blend_;
    ctx.list->add(cmd);
}

}  // namespace vel
