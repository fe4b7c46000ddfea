/*
 * Chooses a decoder from the leading bytes alone, and saves textures by encoding the whole PNG in
 * memory before any file is touched.
 */
#include "engine/render/image.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/internal/codecs.h"

namespace vel {

RefPtr<Texture2D> decodeImage(std::span<const uint8_t> bytes, std::string* error) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::string why;
    RefPtr<Texture2D> t;
    if (bytes.empty()) {
        why = "empty file";
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        t = detail::decodePng(bytes, why);
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        // FF D8 is JPEG's start-of-image marker; the third FF begins the marker that follows it.
        t = detail::decodeJpeg(bytes, why);
    } else {
        why = "not a PNG or JPEG file";
    }
    // Written only on failure, so after a success the caller's string keeps whatever it held.
    if (!t && error) *error = why;
    return t;
}

bool saveTextureAsPng(const Texture2D& texture, const std::string& fullPath, bool bottomUp) {
    std::vector<uint8_t> png;
    // Fails for a texture that is not premultiplied ARGB32 or has no pixels; returning here leaves
    // an existing file untouched.
    if (!encodePng(texture, png, bottomUp)) {
        logFormat("image: cannot encode PNG for %s", fullPath.c_str());
        return false;
    }
    return FileUtils::getInstance()->writeDataToFile(png, fullPath);  // logs its own failures
}

}  // namespace vel
