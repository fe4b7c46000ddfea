#include "engine/render/internal/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/texture.h"

namespace vel::detail {
namespace {

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Fills the texture part of the span parameters; false when there is nothing to sample.
bool setupSource(const DrawCommand& c, SpanParams& p, Affine& targetToTexel) {
    if (c.kind == DrawCommand::Kind::SolidQuad) {
        p.source = SpanSource::Solid;
        return true;
    }
    const Texture2D* t = c.texture;
    if (!t || t->width() <= 0 || t->height() <= 0) return false;
    p.source = t->format() == Texture2D::Format::A8 ? SpanSource::A8 : SpanSource::Argb;
    p.argb = t->argb();
    p.a8 = t->alpha();
    p.stride = t->width();

    const Rect& r = c.texRect;
    if (!(r.size.width > 0 && r.size.height > 0) || !std::isfinite(r.origin.x) ||
        !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return false;
    p.minX = std::max(0, int(std::floor(r.getMinX())));
    p.maxX = std::min(t->width() - 1, int(std::ceil(r.getMaxX())) - 1);
    p.minY = std::max(0, int(std::floor(r.getMinY())));
    p.maxY = std::min(t->height() - 1, int(std::ceil(r.getMaxY())) - 1);
    if (p.maxX < p.minX || p.maxY < p.minY) return false;

    // Texel -> quad local (first texel row at the quad's top) -> target.
    double sx = c.quadSize.width / double(r.size.width), sy = c.quadSize.height / double(r.size.height);
    Affine texelToLocal{sx, 0, 0, -sy, -r.origin.x * sx, c.quadSize.height + r.origin.y * sy};
    const AffineTransform& m = c.transform;
    Affine local{m.a, m.b, m.c, m.d, m.tx, m.ty};
    Affine f = local * texelToLocal;
    double det = f.a * f.d - f.b * f.c;
    if (!(std::fabs(det) > 1e-12)) return false;
    targetToTexel = {f.d / det,
                     -f.b / det,
                     -f.c / det,
                     f.a / det,
                     (f.c * f.ty - f.d * f.tx) / det,
                     (f.b * f.tx - f.a * f.ty) / det};
    p.du = int32_t(std::lround(targetToTexel.a * 65536.0));
    p.dv = int32_t(std::lround(targetToTexel.b * 65536.0));
    // Rotated or scaled pictures fetch whole bilinear footprints. Plain copies read rows, unless
    // the window is not wider than the widest vector.
    constexpr int kWidestVector = 16;
    const bool rows = p.du == 65536 && p.dv == 0 && p.maxX - p.minX >= kWidestVector;
    if (p.source == SpanSource::Argb && !rows) p.quads = t->neighbourQuads();
    // Steps beyond a texture's width per pixel cannot arise from a visible quad.
    return std::abs(targetToTexel.a) < 16384 && std::abs(targetToTexel.b) < 16384;
}

// The part of the quad (in its local units, y up) that is drawn.
struct LocalArea {
    float x0, y0, x1, y1;
};

// What a picture's coverage saves. All-zero texels leave the target as it is under the blends
// of zeroKeepsTarget, so the quad shrinks to where a visible texel can reach a sample (a texel
// each side for the bilinear footprint, half a texel more for rounding); the samples of the
// pixels left keep their coordinates. An opaque picture drawn over simply replaces the target.
// False when nothing can show.
bool applyCoverage(const DrawCommand& c, SpanParams& p, LocalArea& area) {
    if (c.kind == DrawCommand::Kind::SolidQuad || !c.texture) return true;
    const Texture2D::Coverage& cov = c.texture->coverage();
    if (!cov.known) return true;
    p.grey = cov.grey;
    if (cov.opaque && c.color.a == 255 &&
        (p.mode == BlendMode::PremultipliedOver || p.mode == BlendMode::AlphaOver))
        p.mode = BlendMode::Copy;
    if (!zeroKeepsTarget(p.mode)) return true;
    if (cov.empty) return false;
    const Rect& r = c.texRect;
    // Texture coordinates (texel i spans [i, i + 1]) whose samples can see a visible texel.
    const double tx0 = std::max<double>(r.getMinX(), cov.minX - 1.0);
    const double tx1 = std::min<double>(r.getMaxX(), cov.maxX + 2.0);
    const double ty0 = std::max<double>(r.getMinY(), cov.minY - 1.0);
    const double ty1 = std::min<double>(r.getMaxY(), cov.maxY + 2.0);
    if (!(tx0 < tx1 && ty0 < ty1)) return false;
    if (tx0 == r.getMinX() && tx1 == r.getMaxX() && ty0 == r.getMinY() && ty1 == r.getMaxY()) return true;
    const double sx = c.quadSize.width / double(r.size.width), sy = c.quadSize.height / double(r.size.height);
    // Texture rows run down from the quad's top.
    area = {float((tx0 - r.origin.x) * sx), float(c.quadSize.height - (ty1 - r.origin.y) * sy),
            float((tx1 - r.origin.x) * sx), float(c.quadSize.height - (ty0 - r.origin.y) * sy)};
    return true;
}

// Nearest integer (halves up) for |x| < 2^31, modulo 2^32; beyond that only deterministic. The
// offset makes the sum positive, where truncation is floor: no conversion back and compare.
int32_t toFixed(double x) {
    constexpr double kOffset = 4294967296.0;
    return int32_t(int64_t(x + (kOffset + 0.5)) - int64_t(kOffset));
}

RowBounds boundsOf(const double px[4], const double py[4], double clipMinX, double clipMaxX) {
    RowBounds b;
    b.clipMinX = clipMinX;
    b.clipMaxX = clipMaxX;
    // Orientation of the corner loop, so "inside" is known for every edge.
    double area = 0;
    for (int e = 0; e < 4; ++e) area += px[e] * py[(e + 1) & 3] - px[(e + 1) & 3] * py[e];
    for (int e = 0; e < 4; ++e) {
        int f = (e + 1) & 3;
        double dy = py[f] - py[e];
        if (dy == 0) continue;
        // For a loop of positive area the inside lies left of each edge (x right, y up), so
        // an edge heading towards +y bounds x from above; a negative loop is the mirror.
        Edges& side = (dy > 0) == (area < 0) ? b.lower : b.upper;
        side.add(px[e], py[e], (px[f] - px[e]) / dy);
    }
    return b;
}

// ceil(x - 0.5), the first pixel whose centre is not left of x, for x already clamped to a
// small range (std::ceil is a library call without SSE4.1).
int firstCentreAtOrAfter(double x) {
    double t = x - 0.5;
    int i = int(t);
    return i + (double(i) < t);
}

// The pixels [xs, xe) of row y; false when the row has none.
[[gnu::always_inline]] inline bool rowPixels(const RowBounds& b, int y, int& xs, int& xe) {
    const double yc = y + 0.5;
    double xl = b.clipMinX, xr = b.clipMaxX;
    for (int e = 0; e < b.lower.count; ++e)
        xl = std::max(xl, b.lower.x0[e] + (yc - b.lower.y0[e]) * b.lower.slope[e]);
    for (int e = 0; e < b.upper.count; ++e)
        xr = std::min(xr, b.upper.x0[e] + (yc - b.upper.y0[e]) * b.upper.slope[e]);
    if (!(xl < xr)) return false;
    xs = firstCentreAtOrAfter(xl);
    xe = firstCentreAtOrAfter(xr);
    return xe > xs;
}

}  // namespace

bool prepare(const DrawCommand& c, const RasterTarget& target, PreparedQuad& q, bool clearing) {
    q = PreparedQuad{};  // a reused one keeps the last command's texture state otherwise
    if (!finite(c.transform) || !(c.quadSize.width > 0) || !(c.quadSize.height > 0)) return false;
    if (!std::isfinite(c.quadSize.width) || !std::isfinite(c.quadSize.height)) return false;
    const BlendMode mode = blendModeFor(c.blend);
    if (c.color.a == 0 && zeroKeepsTarget(mode)) return false;  // a transparent source changes nothing

    SpanParams& p = q.params;
    p.mode = mode;
    p.func = c.blend;
    p.color = premultiply(c.color);
    Affine inv;
    if (!setupSource(c, p, inv)) return false;

    LocalArea area{0.f, 0.f, c.quadSize.width, c.quadSize.height};
    if (!applyCoverage(c, p, area)) return false;

    const AffineTransform& m = c.transform;
    const float ax[4] = {area.x0, area.x1, area.x1, area.x0}, ay[4] = {area.y0, area.y0, area.y1, area.y1};
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        px[k] = m.a * ax[k] + m.c * ay[k] + m.tx;
        py[k] = m.b * ax[k] + m.d * ay[k] + m.ty;
    }
    double minY = std::min({py[0], py[1], py[2], py[3]}), maxY = std::max({py[0], py[1], py[2], py[3]});
    double minX = std::min({px[0], px[1], px[2], px[3]}), maxX = std::max({px[0], px[1], px[2], px[3]});
    if (maxX <= 0 || maxY <= 0 || minX >= target.width || minY >= target.height) return false;

    // The quad's box cut to the target: the rounding below then never leaves the target.
    q.bounds = boundsOf(px, py, std::max(minX, 0.0), std::min(maxX, double(target.width)));
    q.y0 = int(std::max(0.0, std::ceil(minY - 0.5)));
    q.y1 = int(std::min(double(target.height), std::ceil(maxY - 0.5)));
    // Texel coordinates in 16.16 at a target point; affine, so within the clipped box they
    // peak at its corners. Beyond int32's comfort the quad is degenerate: skip it.
    q.ua = inv.a * 65536, q.uc = inv.c * 65536, q.u0 = (inv.tx - 0.5) * 65536;
    q.va = inv.b * 65536, q.vc = inv.d * 65536, q.v0 = (inv.ty - 0.5) * 65536;
    if (p.source != SpanSource::Solid) {
        const double bx[2] = {std::max(0.0, minX), std::min(double(target.width), maxX)};
        const double by[2] = {double(q.y0), double(q.y1)};
        constexpr double kLimit = double(1 << 30);
        for (double x : bx) {
            for (double y : by) {
                if (!(std::fabs(q.ua * x + q.uc * y + q.u0) < kLimit) ||
                    !(std::fabs(q.va * x + q.vc * y + q.v0) < kLimit))
                    return false;
            }
        }
    }

    // A copy writes pixels that do not depend on the target: when it covers every pixel, the
    // clear would be overwritten. Each edge's x is monotonic in y, so a bound reached on the
    // first and the last row holds on every row between.
    q.coversTarget = false;
    if (clearing && p.mode == BlendMode::Copy && p.argb != target.pixels && q.y0 == 0 &&
        q.y1 == target.height) {
        int xs = 0, xe = 0;
        q.coversTarget = rowPixels(q.bounds, q.y0, xs, xe) && xs == 0 && xe == target.width &&
                         rowPixels(q.bounds, q.y1 - 1, xs, xe) && xs == 0 && xe == target.width;
    }
    return true;
}

PixelBox pixelBox(const PreparedQuad& q) {
    // Every row's bounds lie within the clip bounds.
    return {firstCentreAtOrAfter(q.bounds.clipMinX), q.y0, firstCentreAtOrAfter(q.bounds.clipMaxX), q.y1};
}

void draw(const PreparedQuad& q, const RasterTarget& target, SpanKernel kernel) {
    draw(q, target, kernel, PixelBox{0, 0, target.width, target.height});
}

void draw(const PreparedQuad& q, const RasterTarget& target, SpanKernel kernel, const PixelBox& clip) {
    const SpanParams& p = q.params;
    // Spans go to the kernel in batches: one dispatch per batch, not per row.
    constexpr int kBatch = 256;
    Span batch[kBatch];
    int count = 0;
    const int y1 = std::min(q.y1, clip.y1);
    for (int y = std::max(q.y0, clip.y0); y < y1; ++y) {
        const double yc = y + 0.5;
        int xs = 0, xe = 0;
        if (!rowPixels(q.bounds, y, xs, xe)) continue;
        xs = std::max(xs, clip.x0);
        xe = std::min(xe, clip.x1);
        if (xe <= xs) continue;
        int n = xe - xs;
        if (count == kBatch) {
            kernel(p, batch, count);
            count = 0;
        }
        uint32_t* dst = target.pixels + std::size_t(y) * target.width + xs;
        // A pixel's sample is the row's sample at x = 0 stepped x times, as the kernels step
        // (modulo 2^32): it does not depend on where the span starts, so a shrunk quad samples
        // alike.
        const uint32_t rowU = uint32_t(toFixed(q.ua * 0.5 + q.uc * yc + q.u0));
        const uint32_t rowV = uint32_t(toFixed(q.va * 0.5 + q.vc * yc + q.v0));
        batch[count++] = {dst, n, int32_t(rowU + uint32_t(xs) * uint32_t(p.du)),
                          int32_t(rowV + uint32_t(xs) * uint32_t(p.dv))};
    }
    if (count > 0) kernel(p, batch, count);
}

void clearTarget(const RasterTarget& target, uint32_t colour) {
    std::fill_n(target.pixels, std::size_t(target.width) * target.height, colour);
}

void rasterize(const DrawCommand& c, const RasterTarget& target, SpanKernel kernel, const uint32_t* clear) {
    PreparedQuad q;
    const bool draws = prepare(c, target, q, clear != nullptr);
    if (clear && !(draws && q.coversTarget)) clearTarget(target, *clear);
    if (draws) draw(q, target, kernel);
}

}  // namespace vel::detail
