/*
 * Lays out a string, turns it into coverage masks and draws those as coloured quads. Two dirty
 * flags separate the costs: setters that affect geometry lay out at once so the node's content
 * size is current, while masks wait until getLayers() needs them. A run of setter calls therefore
 * causes one rasterization at most. Masks carry coverage without colour, so colours, tint and
 * opacity are applied in draw() and can change without painting glyphs again.
 */
#include "engine/text/label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/text/internal/font.h"
#include "engine/text/internal/text_layout.h"
#include "engine/text/internal/text_raster.h"
#include "engine/text/internal/utf8.h"

namespace vel {
namespace {

constexpr float kMaxFontSize = 2048.f;

// NaN, infinite and negative sizes become 0, for which rasterize() makes no layers.
float saneSize(float s) { return std::isfinite(s) ? std::clamp(s, 0.f, kMaxFontSize) : 0.f; }

// `reuse`, when it is an A8 texture of the mask's size that nothing else holds any more,
// takes the pixels in place: typing redraws the masks at every byte.
RefPtr<Texture2D> toTexture(const AlphaMask& m, RefPtr<Texture2D> reuse = nullptr) {
    RefPtr<Texture2D> t;
    // A count of 1 means the reference passed in is the last one, so overwriting the pixels cannot
    // change a texture someone else still shows. Callers must move their reference in, or the
    // count is 2 and a new texture is made.
    if (reuse && reuse->getReferenceCount() == 1 && reuse->format() == Texture2D::Format::A8 &&
        reuse->width() == m.area.width && reuse->height() == m.area.height) {
        t = std::move(reuse);
    } else {
        t = makeRef<Texture2D>(m.area.width, m.area.height, Texture2D::Format::A8);
    }
    std::memcpy(t->alpha(), m.pixels.data(), m.pixels.size());
    t->markChanged();
    return t;
}

// Multiplies two values on a 0 to 255 scale with rounding: 200 and 200 give 40127 / 255 = 157,
// where plain division would give 156. 255 leaves the other operand unchanged.
uint8_t mul(uint8_t a, uint8_t b) { return uint8_t((a * b + 127) / 255); }

RefPtr<Label> makeLabel(RefPtr<Font> font, std::string_view text, float fontSize, Size dimensions,
                        TextHAlignment h, TextVAlignment v) {
    RefPtr<Label> l = vel::create<Label>(std::move(font), fontSize);
    // The text goes in last, so the box and alignment are settled while the label is still empty
    // and the real string is laid out once.
    l->setDimensions(dimensions.width, dimensions.height);
    l->setAlignment(h, v);
    l->setString(text);
    return l;
}

}  // namespace

RefPtr<Label> Label::createWithSystemFont(std::string_view text, std::string_view family, float fontSize,
                                          Size dimensions, TextHAlignment h, TextVAlignment v) {
    return makeLabel(systemFont(family), text, fontSize, dimensions, h, v);
}

RefPtr<Label> Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                   Size dimensions, TextHAlignment h, TextVAlignment v) {
    return makeLabel(fontFromAsset(fontFile), text, fontSize, dimensions, h, v);
}

Label::Label(RefPtr<Font> font, float fontSize) : font_(std::move(font)), fontSize_(saneSize(fontSize)) {
    updateLayout();
}

// Also drops the shrink bound, which holds only while font, box, alignment and requested size stay
// the same. setString() puts its own bound back after calling this.
void Label::markLayoutDirty() {
    layoutDirty_ = true;
    masksDirty_ = true;
    shrinkAtMost_ = 0.f;
}

void Label::setString(std::string_view text) {
    text_.assign(text);
    DecodedText decoded = decodeUtf8(text_);
    // Typing the first bytes of a character changes nothing that is drawn.
    if (decoded.codepoints == shown_ && !layoutDirty_) return;
    // Text that only grew cannot fit at a larger size than before: the shrink starts there.
    const bool grew = !layoutDirty_ && decoded.codepoints.size() >= shown_.size() &&
                      std::equal(shown_.begin(), shown_.end(), decoded.codepoints.begin());
    const float atMost = grew ? layout_.fontSize : 0.f;
    shown_ = std::move(decoded.codepoints);
    markLayoutDirty();
    shrinkAtMost_ = atMost;
    updateLayout();
}

void Label::setSystemFontName(std::string_view family) {
    font_ = systemFont(family);
    markLayoutDirty();
    updateLayout();
}

void Label::setTTFFont(std::string_view fontFile) {
    font_ = fontFromAsset(fontFile);
    markLayoutDirty();
    updateLayout();
}

void Label::setFontSize(float size) {
    // Cleaned before the comparison, so two oversized requests count as the same size and cause no
    // new layout.
    size = saneSize(size);
    if (size == fontSize_) return;
    fontSize_ = size;
    markLayoutDirty();
    updateLayout();
}

float Label::getRenderFontSize() { return getLayout().fontSize; }

void Label::setTextColor(Color4B c) { textColor_ = c; }

void Label::enableShadow(Color4B color, Size offset, int blurRadius) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = std::clamp(blurRadius, 0, 64);
    // Set even if only the colour changed; the offset is stored in the layer's position, so a new
    // one needs the layers rebuilt.
    masksDirty_ = true;
}

void Label::enableOutline(Color4B color, int width) {
    outlineColor_ = color;
    width = std::clamp(width, 0, 64);
    // Colour alone does not reach the mask, so only a new width calls for repainting.
    if (width != outlineWidth_) masksDirty_ = true;
    outlineWidth_ = width;
}

void Label::enableGlow(Color4B color) {
    glowColor_ = color;
    if (!glow_) masksDirty_ = true;
    glow_ = true;
}

void Label::disableEffects() {
    // Tested before the fields are cleared, so a label without effects keeps its masks.
    if (shadow_ || glow_ || outlineWidth_ > 0) masksDirty_ = true;
    shadow_ = glow_ = false;
    outlineWidth_ = 0;
    shadowBlur_ = 0;
}

void Label::setDimensions(float width, float height) {
    // Negative and non-finite sides become 0, which layout reads as no limit in that direction.
    auto clean = [](float v) { return std::isfinite(v) ? std::max(0.f, v) : 0.f; };
    Size d{clean(width), clean(height)};
    if (d == dimensions_) return;
    dimensions_ = d;
    markLayoutDirty();
    updateLayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    markLayoutDirty();
    updateLayout();
}

void Label::setOverflow(Overflow o) {
    if (o == overflow_) return;
    overflow_ = o;
    markLayoutDirty();
    updateLayout();
}

void Label::updateLayout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    masksDirty_ = true;
    if (!font_) {
        layout_ = TextLayout{};
        layout_.frame = dimensions_;
    } else {
        LayoutRequest r;
        // The request refers to shown_ without copying it, so the string must stay untouched until
        // layoutText() returns.
        r.text = shown_;
        r.fontSize = fontSize_;
        r.box = dimensions_;
        r.hAlign = hAlign_;
        r.vAlign = vAlign_;
        r.shrinkToFit = overflow_ == Overflow::SHRINK;
        r.shrinkAtMost = shrinkAtMost_;
        layout_ = layoutText(*font_, r);
    }
    setContentSize(layout_.frame);
}

const TextLayout& Label::getLayout() {
    updateLayout();
    return layout_;
}

void Label::rasterize() {
    // Must come before the flag is cleared, since a fresh layout sets masksDirty_ again. Clearing
    // it ahead of the early returns keeps an empty label from coming back here on each draw.
    updateLayout();
    masksDirty_ = false;
    std::vector<Layer> previous = std::move(layers_);
    layers_.clear();
    if (!font_ || layout_.glyphs.empty() || layout_.fontSize <= 0.f) return;
    // The last masks' textures, by role, for toTexture to refill.
    auto last = [&previous](Layer::Role role) -> RefPtr<Texture2D> {
        for (Layer& l : previous) {
            // The texture is moved out of the old layer, which brings its count down to what
            // toTexture() needs for reuse.
            if (l.role == role) return std::exchange(l.mask, nullptr);
        }
        return nullptr;
    };

    // The glow is 8 percent of the font size and at least 2 pixels: 4 at size 50, but 2 at size
    // 20. It uses the laid-out size, so it shrinks along with the text.
    const float glowStroke = glow_ ? std::max(2.f, layout_.fontSize * 0.08f) : 0.f;
    const int glowBlur = int(std::lround(glowStroke));
    const float widest = std::max(float(outlineWidth_), glowStroke);
    // One area serves all the masks, so they share a position. It must hold the widest stroke plus
    // the blur around it: a shadow blur of 6 and a glow blur of 4 pad it by 11 pixels.
    MaskArea area = inkArea(*font_, layout_, widest, shadowBlur_ + glowBlur + 1);
    if (area.empty()) return;
    // The mask's lower-left corner in node space: the frame's top is at the content height.
    const Vec2 at{float(area.x), layout_.frame.height - float(area.y + area.height)};

    // These members keep their buffers between calls, so repainting at a similar size need not
    // allocate.
    AlphaMask& fill = fillScratch_;
    AlphaMask& outline = outlineScratch_;
    paintGlyphs(*font_, layout_, 0.f, area, fill);
    if (outlineWidth_ > 0) paintGlyphs(*font_, layout_, float(outlineWidth_), area, outline);
    // Layers are added back to front, shadow, glow, outline, then fill, and draw() paints them in
    // that order. The shadow is a copy because blurring works in place and the sharp mask is still
    // needed; it starts from the outline, if there is one, to match the larger shape.
    if (shadow_) {
        AlphaMask shadow = outlineWidth_ > 0 ? outline : fill;
        blurMask(shadow, shadowBlur_);
        layers_.push_back(
            {Layer::Role::Shadow, toTexture(shadow), at + Vec2(shadowOffset_.width, shadowOffset_.height)});
    }
    if (glow_) {
        AlphaMask glow = paintGlyphs(*font_, layout_, glowStroke, area);
        blurMask(glow, glowBlur);
        layers_.push_back({Layer::Role::Glow, toTexture(glow), at});
    }
    if (outlineWidth_ > 0)
        layers_.push_back({Layer::Role::Outline, toTexture(outline, last(Layer::Role::Outline)), at});
    layers_.push_back({Layer::Role::Fill, toTexture(fill, last(Layer::Role::Fill)), at});
}

// The returned reference shows new contents after the next rasterization, so don't keep iterators
// into it across setters.
const std::vector<Label::Layer>& Label::getLayers() {
    if (layoutDirty_ || masksDirty_) rasterize();
    return layers_;
}

Color4B Label::layerColor(Layer::Role role) const {
    switch (role) {
        case Layer::Role::Shadow:
            return shadowColor_;
        case Layer::Role::Glow:
            return glowColor_;
        case Layer::Role::Outline:
            return outlineColor_;
        case Layer::Role::Fill:
            break;
    }
    return textColor_;
}

void Label::draw(RenderContext& ctx, const AffineTransform& nodeToTarget) {
    if (!ctx.list || getOpacity() == 0) return;
    const std::vector<Layer>& layers = getLayers();
    const Color3B tint = getColor();
    for (const Layer& layer : layers) {
        Size quad = layer.mask->getContentSize();
        // The offset is applied in node space before the node's own transform, so a shadow turns
        // and scales with its label.
        AffineTransform toTarget =
            nodeToTarget * AffineTransform::translation(layer.offset.x, layer.offset.y);
        // Each layer is tested by itself, as an offset shadow can be in view while the text is
        // not.
        if (!toTarget.applyRect({0, 0, quad.width, quad.height}).intersectsRect(ctx.targetBounds)) continue;
        Color4B c = layerColor(layer.role);
        // The node's colour tints the fill alone; effects keep their own colours. Opacity then
        // scales the alpha of each layer, and one that ends at 0 is skipped.
        if (layer.role == Layer::Role::Fill) c = {mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b), c.a};
        c.a = mul(c.a, getOpacity());
        if (c.a == 0) continue;
        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::GlyphMask;
        cmd.texture = layer.mask.get();
        cmd.texRect = {0.f, 0.f, quad.width, quad.height};
        cmd.transform = toTarget;
        cmd.quadSize = quad;
        cmd.color = c;
        cmd.blend = BlendFunc::ALPHA_PREMULTIPLIED;
        ctx.list->add(cmd);
    }
}

}  // namespace vel
