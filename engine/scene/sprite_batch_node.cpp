/*
 * Creates a node that holds a texture and reports its picture name as content; the capacity is not
 * used, so any value gives the same node.
 */
#include "engine/scene/sprite_batch_node.h"

#include "engine/render/texture_cache.h"

namespace vel {

RefPtr<SpriteBatchNode> SpriteBatchNode::create(std::string_view pictureName, std::size_t capacity) {
    RefPtr<SpriteBatchNode> b =
        createWithTexture(TextureCache::getInstance()->addImage(pictureName).get(), capacity);
    // Replaces the name taken from the texture with the one asked for.
    b->pictureName_ = std::string(pictureName);
    return b;
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture2D* texture, std::size_t) {
    RefPtr<SpriteBatchNode> b = vel::create<SpriteBatchNode>();
    b->texture_ = texture;
    if (texture) b->pictureName_ = texture->name();
    return b;
}

NodeContent SpriteBatchNode::getContent() const { return {NodeContent::Kind::Picture, pictureName_}; }

}  // namespace vel
