// Line breaking, alignment and shrink-to-fit for labels. Pure geometry: a font only has to say
// how wide each character is, so tests can lay out text with a made-up font. Private to
// engine/text.
#pragma once

#include <span>

#include "engine/core/math.h"
#include "engine/text/text_layout.h"

namespace vel {

struct LayoutRequest {
    std::span<const char32_t> text;
    float fontSize = 12.f;
    // A width of 0 means no wrapping, a height of 0 no height limit.
    Size box;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    // Scales the font down until the text fits the box without breaking a word.
    bool shrinkToFit = false;
    // A size the shrunk text is known not to exceed (the text only grew since it was laid out
    // at that size); the search starts there, so typing keeps one size while the text fits.
    // 0: no such size.
    float shrinkAtMost = 0.f;
};

inline constexpr float kMinShrinkFontSize = 1.f;

TextLayout layoutText(const FontMetrics& font, const LayoutRequest& request);

}  // namespace vel
