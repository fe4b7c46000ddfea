/*
 * Holds a picture's pixels and caches two things derived from them: the neighbour quads and the
 * coverage (box, outline, opaque and grey flags). Both are stamped with the version they describe,
 * so markChanged() makes them stale without freeing them and has to follow a write to the pixels.
 * Quads are filled in place on request or, when a builder is set, built through buildQuads() and
 * brought back by installQuads(). Const methods fill these caches without a lock, so such calls on
 * one texture must not overlap.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/release_later.h"
#include "engine/render/internal/outline.h"
#include "engine/render/internal/quad_layout.h"

namespace vel {
namespace {

// The first value is 1, which leaves 0 in the cached version fields to mean "never built".
uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// Slack after the pixels: the SIMD path reads 4 bytes at each A8 texel offset, and an ARGB
// texel together with its right-hand neighbour.
constexpr std::size_t kA8Slack = 4;
constexpr std::size_t kArgbSlack = 1;

}  // namespace

Texture2D::Texture2D(int width, int height, Format format)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      format_(format),
      version_(nextVersion()) {
    // Widened before multiplying, so a large picture does not overflow int. A 3 x 2 A8 mask gets 6
    // + 4 = 10 bytes.
    std::size_t n = std::size_t(width_) * std::size_t(height_);
    if (format_ == Format::ARGB32Premultiplied) {
        argb_.assign(n + kArgbSlack, 0u);
    } else {
        a8_.assign(n + kA8Slack, 0u);
    }
}

Texture2D::Texture2D(int width, int height, Unfilled)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      format_(Format::ARGB32Premultiplied),
      version_(nextVersion()) {
    std::size_t n = std::size_t(width_) * std::size_t(height_);
    argb_.resize(n + kArgbSlack);
    // The decoder writes the n texels but not the slack, which a pair read at the last texel still
    // takes in.
    std::fill(argb_.begin() + std::ptrdiff_t(n), argb_.end(), 0u);
}

// Quads still being built from the old pixels carry the old version, so installQuads() refuses
// them.
void Texture2D::markChanged() {
    version_ = nextVersion();
    quadsBuilder_ = nullptr;  // no longer the picture that was handed out
}

std::size_t Texture2D::quadWords() const { return detail::quadWords(width_, height_); }

// The limit is inclusive: 1024 x 512 is exactly 524288 texels and gets quads, 1024 x 513 does not
// unless quadsAtAnySize_ is set.
bool Texture2D::hasQuads() const {
    return format_ == Format::ARGB32Premultiplied &&
           (quadsAtAnySize_ || int64_t(width_) * height_ <= kMaxQuadTexels) && width_ * height_ > 0;
}

Texture2D::~Texture2D() {
    auto later = [](auto& buffer) {
        if (buffer.capacity() * sizeof(buffer[0]) >= kReleaseLaterBytes) releaseLater(std::move(buffer));
    };
    later(argb_);
    // A raw array does not know its length, so the size comes from quadWords(). Smaller buffers
    // are freed with the members.
    if (quads_ && quadWords() * sizeof(uint32_t) >= kReleaseLaterBytes) releaseLater(std::move(quads_));
}

namespace {
Texture2D::ScaledObserver scaledObserver = nullptr;
// Starts above a new texture's scaledEpoch_ of 0, so the first epoch is reported too.
uint64_t scaledEpoch = 1;
}  // namespace

void Texture2D::setScaledObserver(ScaledObserver observer) { scaledObserver = observer; }

void Texture2D::startScaledEpoch() { ++scaledEpoch; }

void Texture2D::requestQuads() const {
    if (!hasQuads() || !quadsBuilder_ || (quads_ && quadsVersion_ == version_) || quadsAsked_ == version_)
        return;
    // Marked before the call, so a builder that asks again from inside does not start a second
    // build.
    quadsAsked_ = version_;
    quadsBuilder_(*this);
}

const uint32_t* Texture2D::neighbourQuads() const {
    if (!hasQuads()) return nullptr;
    // Comes before the cached quads are returned, so pictures whose quads are ready are reported
    // as well.
    if (scaledEpoch_ != scaledEpoch) {
        scaledEpoch_ = scaledEpoch;
        if (scaledObserver) scaledObserver(*this);
    }
    if (quads_ && quadsVersion_ == version_) return quads_.get() + detail::kQuadHeaderWords;
    if (quadsBuilder_) {
        requestQuads();
        return nullptr;
    }
    // Every word is written below: no zero fill first.
    if (!quads_) quads_.reset(new uint32_t[quadWords()]);
    detail::fillQuads(argb_.data(), width_, height_, quads_.get());
    quadsVersion_ = version_;
    return quads_.get() + detail::kQuadHeaderWords;
}

// Leaves the members alone. Without quads, words stays null and installQuads() ignores the result.
Texture2D::Quads Texture2D::buildQuads() const {
    Quads q;
    q.version = version_;
    if (!hasQuads()) return q;
    q.words.reset(new uint32_t[quadWords()]);
    detail::fillQuads(argb_.data(), width_, height_, q.words.get());
    return q;
}

void Texture2D::installQuads(Quads quads) const {
    if (!quads.words || quads.version != version_) return;
    // Frees the previous buffer, so pointers neighbourQuads() returned earlier end here.
    quads_ = std::move(quads.words);
    quadsVersion_ = quads.version;
}

namespace {

// One pass over rows [firstRow, endRow): the box of the texels that are not zero, their
// outline, and whether all are opaque and all grey.
template <typename Texel, typename IsOpaque, typename IsGrey>
Texture2D::Coverage scanCoverage(const Texel* texels, int width, int firstRow, int endRow, IsOpaque isOpaque,
                                 IsGrey isGrey) {
    Texture2D::Coverage c;
    c.known = true;
    // A range without texels counts as neither opaque nor grey.
    c.opaque = c.grey = width > 0 && endRow > firstRow;
    c.minX = width;
    c.minY = endRow;
    detail::OutlineBuilder outline;
    for (int y = firstRow; y < endRow; ++y) {
        const Texel* row = texels + std::size_t(y) * width;
        // These values mark an empty row. For texels 0 0 5 0 7 0 they end as first 2, last 4.
        int first = width, last = -1;
        bool opaque = true, grey = true;
        for (int x = 0; x < width; ++x) {
            opaque &= isOpaque(row[x]);
            grey &= isGrey(row[x]);
            if (row[x] != 0) {
                first = std::min(first, x);
                last = x;
            }
        }
        c.opaque &= opaque;
        c.grey &= grey;
        outline.addRow(y, first, last);
        if (last < 0) continue;
        c.minX = std::min(c.minX, first);
        c.maxX = std::max(c.maxX, last);
        c.minY = std::min(c.minY, y);
        c.maxY = y;
    }
    c.empty = c.maxX < 0;
    // Gives an empty result the same box as a default Coverage: 0, 0, -1, -1.
    if (c.empty) c.minX = c.minY = 0;
    outline.finish(c);
    return c;
}

}  // namespace

const Texture2D::Coverage& Texture2D::coverage() const {
    static const Coverage unknown;
    if (coverageVersion_ == version_) return coverage_;
    // The first request at a version only leaves a mark; a second one at the same version pays for
    // the scan.
    if (coverageAsked_ != version_) {
        coverageAsked_ = version_;
        return unknown;
    }
    computeCoverage();
    return coverage_;
}

Texture2D::Coverage Texture2D::coverageOfRows(int firstRow, int endRow) const {
    assert(format_ == Format::ARGB32Premultiplied && 0 <= firstRow && firstRow <= endRow &&
           endRow <= height_);
    // Alpha is the top byte, so opaque is a plain comparison. The grey test copies the lowest byte
    // into all four: 0x80808080 passes, 0xFF808080 does not, as its alpha differs.
    return scanCoverage(
        argb_.data(), width_, firstRow, endRow, [](uint32_t t) { return t >= 0xFF000000u; },
        [](uint32_t t) { return t == (t & 255u) * 0x01010101u; });
}

// The parts must describe the current pixels, since the result is stamped with version_. Their
// boxes are in whole-picture rows and merge without offsets.
void Texture2D::setCoverageFromRows(const std::vector<Coverage>& parts) const {
    Coverage c;
    c.known = true;
    c.empty = c.opaque = c.grey = true;
    c.minX = width_, c.minY = height_;
    for (const Coverage& p : parts) {
        c.opaque &= p.opaque;
        c.grey &= p.grey;
        if (p.empty) continue;
        c.empty = false;
        c.minX = std::min(c.minX, p.minX), c.maxX = std::max(c.maxX, p.maxX);
        c.minY = std::min(c.minY, p.minY), c.maxY = std::max(c.maxY, p.maxY);
    }
    if (c.empty) c.minX = c.minY = 0, c.maxX = c.maxY = -1;
    detail::mergeOutlines(parts, c);
    coverage_ = c;
    coverageVersion_ = coverageAsked_ = version_;
}

void Texture2D::computeCoverage() const {
    // A8 masks already sample as white texels; grey is for ARGB pictures.
    coverage_ = format_ == Format::ARGB32Premultiplied
                    ? scanCoverage(
                          argb_.data(), width_, 0, height_, [](uint32_t t) { return t >= 0xFF000000u; },
                          [](uint32_t t) { return t == (t & 255u) * 0x01010101u; })
                    : scanCoverage(
                          a8_.data(), width_, 0, height_, [](uint8_t t) { return t == 255; },
                          [](uint8_t) { return false; });
    // The next coverage() then returns this at its first request.
    coverageVersion_ = coverageAsked_ = version_;
}

}  // namespace vel
