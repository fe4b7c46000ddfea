/*
 * Measures and draws one line of text by taking advances and coverage bitmaps from the bundled
 * font and blending them into a texture's pixels on the CPU. Both functions move the pen by the
 * same advance times pixels, so a width measured first agrees with what is then drawn. Without a
 * font the width is 0 and the target stays untouched.
 */
#include "platform/desktop/text_blit.h"

#include "engine/text/font.h"

namespace desktop {

int textWidth(std::string_view text, float pixels) {
    vel::RefPtr<vel::Font> font = vel::bundledFont();
    if (!font) return 0;
    float w = 0;
    for (char c : text) w += font->advance(char32_t(static_cast<unsigned char>(c))) * pixels;
    return int(w + 0.5f);
}

void drawText(vel::Texture2D& target, int x, int baseline, std::string_view text, float pixels,
              uint32_t rgb) {
    vel::RefPtr<vel::Font> font = vel::bundledFont();
    if (!font) return;
    float pen = float(x);
    for (char c : text) {
        char32_t cp = char32_t(static_cast<unsigned char>(c));
        if (const vel::GlyphBitmap* g = font->glyph(cp, pixels, 0.f)) {
            for (int gy = 0; gy < g->height; ++gy) {
                // top counts rows upward from the baseline: with baseline 20 and top 12, the
                // bitmap's first row lands on y 8.
                int ty = baseline - g->top + gy;
                if (ty < 0 || ty >= target.height()) continue;
                for (int gx = 0; gx < g->width; ++gx) {
                    int tx = int(pen) + g->left + gx;
                    if (tx < 0 || tx >= target.width()) continue;
                    uint32_t a = g->pixels[size_t(gy) * size_t(g->width) + size_t(gx)];
                    uint32_t& d = target.argb()[size_t(ty) * size_t(target.width()) + size_t(tx)];
                    auto mix = [&](int shift) {
                        uint32_t dc = (d >> shift) & 0xff, sc = (rgb >> shift) & 0xff;
                        return ((sc * a + dc * (255 - a)) / 255) << shift;
                    };
                    d = 0xff000000u | mix(16) | mix(8) | mix(0);
                }
            }
        }
        pen += font->advance(cp) * pixels;
    }
    target.markChanged();
}

}  // namespace desktop
