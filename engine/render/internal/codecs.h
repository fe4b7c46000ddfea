// Format readers behind decodeImage(); private to engine/render.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace vel::detail {

// Takes the strips when the file has a usable strip table, else the whole file.
RefPtr<Texture2D> decodePng(std::span<const uint8_t> bytes, std::string& error);
// libpng over the whole file, strip table or not.
RefPtr<Texture2D> decodeWholePng(std::span<const uint8_t> bytes, std::string& error);

// A PNG whose private "stRP" chunk lists row strips that decode on their own: each strip's
// first row does not refer to the row above, its deflate data starts after a full flush in an
// IDAT of its own, and the first IDAT holds the zlib header alone. The chunk body is, per
// strip, its first row and the index of its first IDAT (big-endian 32-bit words). A reader
// that ignores the chunk reads a plain PNG. Each strip decodes through libpng as a PNG of its
// own, into its rows of one texture: one picture on several threads.
class PngStrips {
public:
    // Null when the file has no consistent table (or this libpng cannot skip the whole-stream
    // checksum, which no strip can match): decode the whole file then. The bytes must outlive it.
    static std::unique_ptr<PngStrips> open(std::span<const uint8_t> bytes);

    int count() const { return int(strips_.size()); }
    // Decodes strip i, premultiplied, into its rows of the texture; distinct strips may run on
    // different threads at once. False when it does not decode: only the whole file can then
    // tell a damaged file from a wrong table.
    bool decode(int i);
    // Rows [first, end) of strip i, and the texture they decode into (its pixels are unset
    // until their strip decodes).
    int firstRow(int i) const { return int(strips_[std::size_t(i)].firstRow); }
    int endRow(int i) const { return int(strips_[std::size_t(i)].firstRow + strips_[std::size_t(i)].rows); }
    const Texture2D& texture() const { return *texture_; }
    // Once every strip has decoded.
    RefPtr<Texture2D> takeTexture() { return std::move(texture_); }

    struct Chunk {
        std::size_t pos;  // of its length field
        uint32_t length;
        std::size_t end() const { return pos + 12 + length; }
    };

private:
    struct Strip {
        uint32_t firstRow, rows, firstChunk, endChunk;  // chunks index the IDATs
    };
    PngStrips() = default;

    std::span<const uint8_t> bytes_;
    uint32_t width_ = 0;
    std::size_t headEnd_ = 0;  // the end of IHDR
    std::vector<Chunk> idats_;
    std::vector<Strip> strips_;
    RefPtr<Texture2D> texture_;
};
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
