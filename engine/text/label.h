// A text node. Two kinds of font: a system font by family name (with an optional shadow) and a
// TrueType file by asset name (colour, outline, glow, a fixed box with word wrap, alignment and
// shrink-to-fit). The text is UTF-8 and may stop in the middle of a character: the unfinished
// tail is kept in the string but not drawn until the rest arrives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_raster.h"

namespace vel {

class Label : public Node {
public:
    enum class Overflow : uint8_t {
        NONE,    // text may run past the box
        SHRINK,  // the font shrinks until the text fits the box
    };

    static RefPtr<Label> createWithSystemFont(std::string_view text, std::string_view family, float fontSize,
                                              Size dimensions = {}, TextHAlignment h = TextHAlignment::LEFT,
                                              TextVAlignment v = TextVAlignment::TOP);
    static RefPtr<Label> createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                       Size dimensions = {}, TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);

    Label(RefPtr<Font> font, float fontSize);

    void setString(std::string_view text);
    const std::string& getString() const { return text_; }

    // Font and size; a file that cannot be used falls back to the bundled font (logged once).
    void setSystemFontName(std::string_view family);
    void setTTFFont(std::string_view fontFile);
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // The size actually drawn: smaller than getFontSize() when the text was shrunk to fit.
    float getRenderFontSize();

    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    // Offset in design units (y up); blur 0 gives a hard shadow.
    void enableShadow(Color4B color = {0, 0, 0, 255}, Size offset = {2.f, -2.f}, int blurRadius = 0);
    void enableOutline(Color4B color, int width);
    void enableGlow(Color4B color);
    void disableEffects();

    // A fixed box: text wraps at its width and aligns inside it. (0, 0) sizes the label to its text.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setOverflow(Overflow o);
    Overflow getOverflow() const { return overflow_; }

    // The current layout (for tests and hit boxes); brought up to date first.
    const TextLayout& getLayout();

    NodeContent getContent() const override { return {NodeContent::Kind::Text, text_}; }
    void draw(RenderContext& ctx, const AffineTransform& nodeToTarget) override;

    // The masks as drawn, back to front: effects first, the filled text last.
    struct Layer {
        enum class Role : uint8_t { Shadow, Glow, Outline, Fill };
        Role role;
        RefPtr<Texture2D> mask;  // A8
        Vec2 offset;             // lower-left corner in the node's space
    };
    const std::vector<Layer>& getLayers();
    // Colour a layer is drawn in (before the node's opacity; the fill also takes the node's colour).
    Color4B layerColor(Layer::Role role) const;

private:
    void markLayoutDirty();
    void updateLayout();
    void rasterize();

    RefPtr<Font> font_;
    std::string text_;
    std::vector<char32_t> shown_;  // the decoded, drawable part of text_
    float fontSize_;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Overflow overflow_ = Overflow::NONE;

    Color4B textColor_{255, 255, 255, 255};
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    int shadowBlur_ = 0;
    int outlineWidth_ = 0;
    Color4B outlineColor_;
    bool glow_ = false;
    Color4B glowColor_;

    TextLayout layout_;
    bool layoutDirty_ = true;
    // The size the text had before it last grew; the shrink search starts there.
    float shrinkAtMost_ = 0.f;
    bool masksDirty_ = true;
    std::vector<Layer> layers_;
    // Mask buffers kept between redraws.
    AlphaMask fillScratch_;
    AlphaMask outlineScratch_;
};

}  // namespace vel
