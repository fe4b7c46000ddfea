// Fonts for labels: TrueType faces through FreeType, system fonts through fontconfig, and the
// bundled fallback. Faces are shared: every label asking for the same font gets the same object.
// Main thread only, like the scene graph that uses them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/text/text_layout.h"

namespace vel {

// Coverage bitmap of one glyph; left/top place it relative to the pen on the baseline
// (top counts rows above the baseline).
struct GlyphBitmap {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

class Font : public Ref, public FontMetrics {
public:
    // Null (with the reason in *error) when FreeType cannot read the bytes as a scalable face.
    static RefPtr<Font> fromMemory(std::vector<uint8_t> bytes, std::string name, std::string* error);
    ~Font() override;

    float advance(char32_t cp) const override;
    float ascender() const override;
    float lineHeight() const override;
    const std::string& name() const { return name_; }

    // cp rendered at pixelSize; outline > 0 gives the stroked border of that width instead of the
    // filled shape. Null for glyphs with no ink. The pointer stays valid until the next call.
    const GlyphBitmap* glyph(char32_t cp, float pixelSize, float outline);
    // What the glyph cache holds: bitmaps and their bytes (at most 8 MB; the oldest go first).
    std::size_t cachedGlyphs() const;
    std::size_t cachedGlyphBytes() const;

private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name);
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

// The free fallback face (DejaVu Sans Bold, located through fontconfig).
RefPtr<Font> bundledFont();

}  // namespace vel
