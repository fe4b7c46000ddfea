// Line breaking, alignment and shrink-to-fit for labels. Pure geometry: a font only has to say
// how wide each character is, so tests can lay out text with a made-up font.
#pragma once

#include <span>
#include <vector>

#include "engine/core/math.h"

namespace vel {

enum class TextHAlignment : uint8_t { LEFT, CENTER, RIGHT };
enum class TextVAlignment : uint8_t { TOP, CENTER, BOTTOM };

// Measures in em (1.0 = the font size), so one face serves every size.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float advance(char32_t cp) const = 0;
    virtual float ascender() const = 0;  // above the baseline
    virtual float lineHeight() const = 0;
};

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

struct PlacedGlyph {
    char32_t cp;
    // Pen position, y down from the top of the frame.
    float x;
    float baseline;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // spaces at line breaks and newlines are dropped
    std::vector<float> lineWidths;
    float fontSize = 0.f;  // after shrinking
    float lineHeight = 0.f;
    // The box where one is set, otherwise the natural size of the text.
    Size frame;
    // Natural size of the text block (may exceed the frame when it does not fit).
    Size textSize;
};

inline constexpr float kMinShrinkFontSize = 1.f;

TextLayout layoutText(const FontMetrics& font, const LayoutRequest& request);

}  // namespace vel
