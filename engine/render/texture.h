// Decoded pictures in memory: premultiplied ARGB32 (or A8 for glyph masks), first row on top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace vel {

class Texture2D : public Ref {
public:
    enum class Format : uint8_t { ARGB32Premultiplied, A8 };

    Texture2D(int width, int height, Format format = Format::ARGB32Premultiplied);
    // ARGB32 pixels left as they are for a decoder that writes every one (its threads then
    // touch fresh memory in parallel, not the constructor alone).
    struct Unfilled {};
    Texture2D(int width, int height, Unfilled);
    // Big pixel buffers are freed on the release thread, not by whoever drops the last reference.
    ~Texture2D() override;

    int width() const { return width_; }
    int height() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    Format format() const { return format_; }

    // ARGB32: one uint32_t per pixel (a << 24 | r << 16 | g << 8 | b), premultiplied (the buffer
    // has one texel of slack past the last pixel, so the compositor may read texel pairs).
    uint32_t* argb() { return argb_.data(); }
    const uint32_t* argb() const { return argb_.data(); }
    // A8: one byte per pixel (the buffer has a few bytes of slack past the last pixel, so the
    // compositor may read whole words).
    uint8_t* alpha() { return a8_.data(); }
    const uint8_t* alpha() const { return a8_.data(); }

    // Bumped whenever the pixels change, so an unchanged frame can be detected. Versions are
    // unique across all textures, so a new texture never repeats an old one's version.
    uint64_t version() const { return version_; }
    void markChanged();

    // Each texel followed by its right, lower and lower-right neighbours (four words per
    // texel, clamped at the last column and row; the layout is in internal/quad_layout.h):
    // lets the compositor fetch a bilinear footprint with one load. Built on first use and
    // again after a change; null for A8 textures and for pictures above kMaxQuadTexels
    // (full-screen backdrops, where 16 bytes per texel would cost too much memory on a
    // phone), which take the slower gather path.
    static constexpr int64_t kMaxQuadTexels = 1 << 19;
    const uint32_t* neighbourQuads() const;
    // A big picture that spins on screen for a while (a photo) is worth its quads: this one
    // gets them at any size.
    void setQuadsAtAnySize() { quadsAtAnySize_ = true; }

    // A picture that will not change (one from a file) can have its quads built elsewhere, so
    // that the frame that first draws it scaled does not pay for them: the first request calls
    // `build` (on the main thread) and returns null, and until installQuads() brings them the
    // picture draws from its texels, which gives the same pixels. A change to the pixels goes
    // back to building them on request.
    using QuadsBuilder = void (*)(const Texture2D&);
    void setQuadsBuilder(QuadsBuilder build) { quadsBuilder_ = build; }
    struct Quads {
        std::unique_ptr<uint32_t[]> words;
        uint64_t version = 0;  // of the pixels they were built from
    };
    // Reads the pixels only: any thread may build while nothing changes them.
    Quads buildQuads() const;
    // Takes quads built from the current pixels; quads of older pixels are dropped.
    void installQuads(Quads quads) const;
    // Asks the builder for the quads ahead of a scaled draw (a scene about to show the picture
    // scaled). Nothing when they are there or asked for, or when there is no builder.
    void requestQuads() const;

    // Told once per epoch of each picture that is drawn through its quads: the picture book
    // learns which pictures a scene draws scaled and has their quads built before it returns.
    // A scene entry starts an epoch. Main thread.
    using ScaledObserver = void (*)(const Texture2D&);
    static void setScaledObserver(ScaledObserver observer);
    static void startScaledEpoch();

    // Memory the texture holds: its pixels and, once built, its neighbour quads.
    std::size_t byteSize() const {
        return argb_.capacity() * sizeof(uint32_t) + a8_.capacity() +
               (quads_ ? quadWords() * sizeof(uint32_t) : 0);
    }

    // Which texels can show: the box of texels that are not all zero (inclusive), and whether
    // every texel is opaque. Worked out on the second request at one version, so a texture
    // that changes every frame (a paint surface) is never scanned; until then known is false.
    struct Coverage {
        bool known = false;
        bool empty = false;   // every texel is zero
        bool opaque = false;  // every texel has alpha 255
        bool grey = false;    // every texel's four channels are equal (a white picture to tint)
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        // A convex outline, corners in order, holding every point whose bilinear sample can
        // see a texel that is not zero (texel coordinates: texel i spans [i, i + 1], rows
        // down). No corners when empty.
        static constexpr int kOutlineCorners = 8;
        int outlineCorners = 0;
        float outlineX[kOutlineCorners] = {}, outlineY[kOutlineCorners] = {};
    };
    const Coverage& coverage() const;
    // Works it out now, for a picture just decoded (on a worker) that will not change: its
    // first frame is then drawn as cheaply as the later ones.
    void computeCoverage() const;
    // The same for rows [firstRow, endRow) alone (the box in whole-picture rows), and the
    // picture's from such parts covering every row: a picture decoded in strips on several
    // threads scans each strip where it was decoded.
    Coverage coverageOfRows(int firstRow, int endRow) const;
    void setCoverageFromRows(const std::vector<Coverage>& parts) const;

    // Name it was loaded from ("" for generated textures); a placeholder keeps the requested name.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool isPlaceholder() const { return placeholder_; }
    void setPlaceholder(bool p) { placeholder_ = p; }

private:
    int width_;
    int height_;
    Format format_;
    // Resizing leaves new texels unset: the constructors say whether to fill them.
    template <class T>
    struct UnsetAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnsetAllocator<U>;
        };
        template <class U>
        void construct(U* p) {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    std::vector<uint32_t, UnsetAllocator<uint32_t>> argb_;
    std::vector<uint8_t> a8_;
    uint64_t version_;
    std::size_t quadWords() const;  // the whole buffer, its header too
    bool hasQuads() const;          // whether this texture has neighbour quads at all
    mutable std::unique_ptr<uint32_t[]> quads_;
    mutable uint64_t quadsVersion_ = 0;  // version quads_ describes
    mutable uint64_t quadsAsked_ = 0;    // version whose quads were handed to quadsBuilder_
    QuadsBuilder quadsBuilder_ = nullptr;
    mutable uint64_t scaledEpoch_ = 0;  // the last epoch the observer heard of this picture
    bool quadsAtAnySize_ = false;
    mutable Coverage coverage_;
    mutable uint64_t coverageVersion_ = 0;  // version coverage_ describes
    mutable uint64_t coverageAsked_ = 0;    // version of the last request
    std::string name_;
    bool placeholder_ = false;
};

}  // namespace vel
