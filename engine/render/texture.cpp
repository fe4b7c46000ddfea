#include "engine/render/texture.h"

#include <atomic>
#include <cassert>

namespace vel {
namespace {

uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Slack after the pixels: the SIMD path reads 4 bytes at each A8 texel offset, and an ARGB
// texel together with its right-hand neighbour.
constexpr std::size_t kA8Slack = 4;
constexpr std::size_t kArgbSlack = 1;

}  // namespace

Texture2D::Texture2D(int width, int height, Format format)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      format_(format),
      version_(nextVersion()) {
    std::size_t n = std::size_t(width_) * std::size_t(height_);
    if (format_ == Format::ARGB32Premultiplied) {
        argb_.assign(n + kArgbSlack, 0u);
    } else {
        a8_.assign(n + kA8Slack, 0u);
    }
}

void Texture2D::markChanged() { version_ = nextVersion(); }

const uint32_t* Texture2D::neighbourQuads() const {
    if (format_ != Format::ARGB32Premultiplied || int64_t(width_) * height_ > kMaxQuadTexels ||
        width_ * height_ == 0)
        return nullptr;
    if (quadsVersion_ != version_ || quads_.empty()) {
        quads_.resize(std::size_t(width_) * height_ * 4);
        for (int y = 0; y < height_; ++y) {
            const uint32_t* row = argb_.data() + std::size_t(y) * width_;
            const uint32_t* below = y + 1 < height_ ? row + width_ : row;
            uint32_t* q = quads_.data() + std::size_t(y) * width_ * 4;
            for (int x = 0; x < width_; ++x, q += 4) {
                int right = x + 1 < width_ ? x + 1 : x;
                q[0] = row[x];
                q[1] = row[right];
                q[2] = below[x];
                q[3] = below[right];
            }
        }
        quadsVersion_ = version_;
    }
    return quads_.data();
}

}  // namespace vel
