// The laid-out text a label shows, and what a font must tell the layout. The layout itself
// is internal/text_layout.h.
#pragma once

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

}  // namespace vel
