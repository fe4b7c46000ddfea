// Turns a laid-out text into coverage masks: the filled glyphs, their outline, blurred copies
// for glow and soft shadows. Masks share one pixel area so a label can stack them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/text_layout.h"

namespace vel {

// A pixel rectangle in the layout frame (y down from the frame's top).
struct MaskArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// One byte of coverage per pixel, first row on top.
struct AlphaMask {
    MaskArea area;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[std::size_t(y) * area.width + x]; }
};

// Masks never grow beyond this many pixels a side; larger text is cut off (and logged).
inline constexpr int kMaxMaskSide = 4096;

// Where the ink of the layout lands, grown by pad pixels on every side.
MaskArea inkArea(Font& font, const TextLayout& layout, float outline, int pad);

// Paints every glyph (outline > 0: the grown outline shape) into a mask covering area.
AlphaMask paintGlyphs(Font& font, const TextLayout& layout, float outline, MaskArea area);
// The same into a mask kept by the caller, whose buffer is reused from one call to the next.
void paintGlyphs(Font& font, const TextLayout& layout, float outline, MaskArea area, AlphaMask& into);

// Soft edge of roughly the given radius (three box passes, approximately Gaussian).
void blurMask(AlphaMask& mask, int radius);

}  // namespace vel
