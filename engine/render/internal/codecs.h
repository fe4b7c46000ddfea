// Format readers behind decodeImage(); private to engine/render.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace vel::detail {

RefPtr<Texture2D> decodePng(std::span<const uint8_t> bytes, std::string& error);
RefPtr<Texture2D> decodeJpeg(std::span<const uint8_t> bytes, std::string& error);

// Checks declared dimensions before anything is allocated for them.
inline bool imageSizeAllowed(int64_t w, int64_t h, std::string& error) {
    if (w <= 0 || h <= 0) {
        error = "empty picture";
        return false;
    }
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        error = "declared size " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
        return false;
    }
    return true;
}

// round(x * y / 255) for bytes, exact.
inline uint32_t mul255(uint32_t x, uint32_t y) {
    uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace vel::detail
