// Pictures by asset name, decoded once and shared. A file that is missing or damaged is
// logged once and replaced by a visible placeholder that keeps the requested name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace vel {

class TextureCache {
public:
    static TextureCache* getInstance();

    // Never null: a placeholder stands in for what cannot be loaded.
    RefPtr<Texture2D> addImage(std::string_view name);
    // The cached texture or null, without loading.
    RefPtr<Texture2D> getTextureForKey(std::string_view name) const;

    void removeAllTextures();
    // Drops every texture that nothing but the cache holds.
    void removeUnusedTextures();
    std::size_t size() const { return textures_.size(); }

    // The magenta and black checker shown for a missing picture.
    static RefPtr<Texture2D> makePlaceholder(std::string_view name);

private:
    // Lookups by string_view: frame animations change pictures by name, and a hit should not
    // build a key string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    TextureCache() = default;
    std::unordered_map<std::string, RefPtr<Texture2D>, NameHash, std::equal_to<>> textures_;
};

}  // namespace vel
