#include "engine/render/texture.h"

#include <atomic>
#include <cassert>

namespace vel {
namespace {

uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Slack after an A8 buffer: the SIMD path reads 4 bytes at each texel offset.
constexpr std::size_t kA8Slack = 4;

}  // namespace

Texture2D::Texture2D(int width, int height, Format format)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), format_(format), version_(nextVersion()) {
    std::size_t n = std::size_t(width_) * std::size_t(height_);
    if (format_ == Format::ARGB32Premultiplied) {
        argb_.assign(n, 0u);
    } else {
        a8_.assign(n + kA8Slack, 0u);
    }
}

void Texture2D::markChanged() { version_ = nextVersion(); }

}  // namespace vel
