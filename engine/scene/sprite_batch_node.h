// Holds a texture for sprites that share it. Children are drawn like any other children.
#pragma once

#include <string_view>

#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace vel {

class SpriteBatchNode : public Node {
public:
    // capacity is a hint only.
    static RefPtr<SpriteBatchNode> create(std::string_view pictureName, std::size_t capacity = 29);
    static RefPtr<SpriteBatchNode> createWithTexture(Texture2D* texture, std::size_t capacity = 29);

    Texture2D* getTexture() const { return texture_.get(); }
    NodeContent getContent() const override;

private:
    RefPtr<Texture2D> texture_;
    std::string pictureName_;
};

}  // namespace vel
