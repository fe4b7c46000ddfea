#include "engine/render/texture_cache.h"

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"

namespace vel {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache;  // outlives nodes released at exit
    return cache;
}

RefPtr<Texture2D> TextureCache::makePlaceholder(std::string_view name) {
    constexpr int kSize = 64, kCell = 8;
    auto t = makeRef<Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            t->argb()[y * kSize + x] = ((x / kCell + y / kCell) & 1) ? 0xFF000000u : 0xFFFF00FFu;
    t->setName(std::string(name));
    t->setPlaceholder(true);
    return t;
}

RefPtr<Texture2D> TextureCache::getTextureForKey(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

RefPtr<Texture2D> TextureCache::addImage(std::string_view name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string key(name);

    RefPtr<Texture2D> t;
    std::string why;
    if (auto bytes = FileUtils::getInstance()->getDataFromFile(name, kMaxPictureFileBytes, &why))
        t = decodeImage(*bytes, &why);
    if (t) {
        t->setName(key);
    } else {
        logOnce("texture:" + key, "texture: cannot load \"" + key + "\": " + why + "; showing a placeholder");
        t = makePlaceholder(key);
    }
    textures_.emplace(key, t);
    return t;
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->getReferenceCount() == 1; });
}

}  // namespace vel
