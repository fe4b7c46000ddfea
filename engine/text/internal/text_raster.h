// Turns a laid-out text into coverage masks: the filled glyphs, their outline, blurred copies
// for glow and soft shadows. Masks share one pixel area so a label can stack them. Private to
// engine/text.
#pragma once

#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_raster.h"

namespace vel {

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
