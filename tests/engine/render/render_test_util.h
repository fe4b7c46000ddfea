// Small builders shared by the render tests.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/ref.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace vel::test {

inline uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t chan(uint32_t p, int shift) { return (p >> shift) & 255u; }

// A valid premultiplied pixel (colour never above alpha).
inline uint32_t randomPremultiplied(std::mt19937& rng) {
    uint32_t a = rng() % 4 == 0 ? (rng() % 2) * 255 : rng() % 256;  // plenty of 0 and 255
    auto c = [&] { return a == 0 ? 0u : uint32_t(rng() % (a + 1)); };
    uint32_t r = c(), g = c(), b = c();
    return argb(a, r, g, b);
}

inline RefPtr<Texture2D> randomTexture(std::mt19937& rng, int w, int h) {
    auto t = makeRef<Texture2D>(w, h);
    for (int i = 0; i < w * h; ++i) t->argb()[i] = randomPremultiplied(rng);
    return t;
}

inline RefPtr<Texture2D> filledTexture(int w, int h, uint32_t px) {
    auto t = makeRef<Texture2D>(w, h);
    std::fill_n(t->argb(), w * h, px);
    return t;
}

// Texel (i, j) lands on target pixel (x + i, y + j): first texel row on the target's row y.
inline DrawCommand alignedQuad(const Texture2D* t, float x, float y) {
    DrawCommand c;
    c.texture = t;
    c.kind =
        t->format() == Texture2D::Format::A8 ? DrawCommand::Kind::GlyphMask : DrawCommand::Kind::TexturedQuad;
    c.texRect = Rect(0, 0, float(t->width()), float(t->height()));
    c.quadSize = Size(float(t->width()), float(t->height()));
    c.transform = AffineTransform{1, 0, 0, -1, x, y + float(t->height())};
    return c;
}

}  // namespace vel::test
