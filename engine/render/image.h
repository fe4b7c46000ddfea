// Image files in and out: PNG and JPEG decoding to premultiplied ARGB32, PNG encoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/texture.h"

namespace vel {

// Pictures larger than this are refused before any pixel memory is allocated.
inline constexpr int kMaxImageSide = 8192;
inline constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;

// Decodes PNG or JPEG bytes (told apart by their signature) into a premultiplied ARGB32
// texture whose first row is the file's first row. Returns null on damaged or unsupported
// data and, when error is given, a short reason.
RefPtr<Texture2D> decodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);

// RGBA bytes (as decoders write them) to premultiplied ARGB words, in place.
void premultiplyRgba(uint32_t* pixels, std::size_t count);

// PNG with an alpha channel from an ARGB32 texture (un-premultiplied on the way out).
// bottomUp writes the texture's last row first: render textures store rows bottom-up.
bool encodePng(const Texture2D& texture, std::vector<uint8_t>& out, bool bottomUp = false);

// Writes the texture to fullPath as PNG, replacing the file atomically. Logs one line and
// returns false when encoding or writing fails. Used for screenshots of the frame too.
bool saveTextureAsPng(const Texture2D& texture, const std::string& fullPath, bool bottomUp = false);

}  // namespace vel
