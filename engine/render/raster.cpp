#include "engine/render/internal/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/internal/outline.h"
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

// The part of the quad that is drawn: a convex polygon in its local units (y up).
// Floats, as the quad's size and transform are: a quad drawn whole rounds as it always has.
struct LocalOutline {
    float x[kMaxCorners], y[kMaxCorners];
    int count = 0;
    bool overflow = false;  // more corners than a convex cut can make: draw the whole quad
    void add(double px, double py) {
        if (count == kMaxCorners) {
            overflow = true;
            return;
        }
        x[count] = float(px);
        y[count++] = float(py);
    }
};

// The polygon on one side of the line x = at (axis 0) or y = at (axis 1), the greater side for
// keepAbove; points cut there lie on the line exactly.
LocalOutline cut(const LocalOutline& in, int axis, double at, bool keepAbove) {
    LocalOutline out;
    const float* a = axis == 0 ? in.x : in.y;
    const float* b = axis == 0 ? in.y : in.x;
    auto inside = [&](int i) { return keepAbove ? a[i] >= at : a[i] <= at; };
    out.overflow = in.overflow;
    for (int i = 0; i < in.count; ++i) {
        const int j = (i + 1) % in.count;
        if (inside(i)) out.add(in.x[i], in.y[i]);
        if (inside(i) != inside(j)) {
            const double other = b[i] + (at - a[i]) / double(a[j] - a[i]) * (b[j] - b[i]);
            axis == 0 ? out.add(at, other) : out.add(other, at);
        }
    }
    return out;
}

// Texture coordinates (texel i spans [i, i + 1]) to the quad's local units: texture rows run
// down from the quad's top.
struct TexelToLocal {
    explicit TexelToLocal(const DrawCommand& c)
        : r(c.texRect),
          height(c.quadSize.height),
          sx(c.quadSize.width / double(r.size.width)),
          sy(c.quadSize.height / double(r.size.height)) {}
    void add(LocalOutline& o, double tx, double ty) const {
        o.add((tx - r.origin.x) * sx, height - (ty - r.origin.y) * sy);
    }
    const Rect& r;
    float height;
    double sx, sy;
};

// The box of texels a sample can see (a texel each side for the bilinear footprint, half a
// texel more for rounding), cut to the quad; the quad's own corners when that is all of it.
bool shrinkToBox(const DrawCommand& c, const Texture2D::Coverage& cov, LocalOutline& area) {
    const Rect& r = c.texRect;
    const double tx0 = std::max<double>(r.getMinX(), cov.minX - 1.0);
    const double tx1 = std::min<double>(r.getMaxX(), cov.maxX + 2.0);
    const double ty0 = std::max<double>(r.getMinY(), cov.minY - 1.0);
    const double ty1 = std::min<double>(r.getMaxY(), cov.maxY + 2.0);
    if (!(tx0 < tx1 && ty0 < ty1)) return false;
    if (tx0 == r.getMinX() && tx1 == r.getMaxX() && ty0 == r.getMinY() && ty1 == r.getMaxY()) return true;
    const TexelToLocal local(c);
    area = LocalOutline{};
    local.add(area, tx0, ty1), local.add(area, tx1, ty1), local.add(area, tx1, ty0),
        local.add(area, tx0, ty0);
    return true;
}

// The picture's outline cut to the quad, where it leaves enough of its box out to pay for its
// corners (each costs every row a little); the box otherwise.
bool shrinkToOutline(const DrawCommand& c, const Texture2D::Coverage& cov, LocalOutline& area) {
    const TexelToLocal local(c);
    LocalOutline o;
    for (int i = 0; i < cov.outlineCorners; ++i) local.add(o, cov.outlineX[i], cov.outlineY[i]);
    o = cut(cut(o, 0, 0.0, true), 0, c.quadSize.width, false);
    o = cut(cut(o, 1, 0.0, true), 1, c.quadSize.height, false);
    if (o.overflow) return true;
    if (o.count < 3) return false;
    float x0 = o.x[0], x1 = o.x[0], y0 = o.y[0], y1 = o.y[0];
    double twiceArea = 0;
    for (int i = 0; i < o.count; ++i) {
        const int j = (i + 1) % o.count;
        x0 = std::min(x0, o.x[i]), x1 = std::max(x1, o.x[i]);
        y0 = std::min(y0, o.y[i]), y1 = std::max(y1, o.y[i]);
        twiceArea += double(o.x[i]) * o.y[j] - double(o.x[j]) * o.y[i];
    }
    if (std::fabs(twiceArea) / 2 >= 0.875 * (double(x1) - x0) * (double(y1) - y0))
        return shrinkToBox(c, cov, area);
    area = o;
    return true;
}

// What a picture's coverage saves. All-zero texels leave the target as it is under the blends
// of zeroKeepsTarget, so the quad shrinks to where a sample can see a visible texel; the
// samples of the pixels left keep their coordinates. The rows of a picture that is not turned
// all have one length, which the kernels' loops predict, and gain little from an outline: it
// shrinks to its box. An opaque picture drawn over simply replaces the target. False when
// nothing can show.
bool applyCoverage(const DrawCommand& c, const RasterTarget& target, SpanParams& p, LocalOutline& area) {
    if (c.kind == DrawCommand::Kind::SolidQuad || !c.texture) return true;
    const Texture2D::Coverage& cov = c.texture->coverage();
    if (!cov.known) return true;
    p.grey = cov.grey;
    if (cov.opaque && c.color.a == 255 &&
        (p.mode == BlendMode::PremultipliedOver || p.mode == BlendMode::AlphaOver))
        p.mode = BlendMode::Copy;
    if (!zeroKeepsTarget(p.mode)) return true;
    if (cov.empty) return false;
    // The outline's margin holds for coordinates stepped along rows up to kOutlineMaxRow.
    if (p.dv == 0 || cov.outlineCorners < 3 || target.width > kOutlineMaxRow)
        return shrinkToBox(c, cov, area);
    return shrinkToOutline(c, cov, area);
}

// Nearest integer (halves up) for |x| < 2^31, modulo 2^32; beyond that only deterministic. The
// offset makes the sum positive, where truncation is floor: no conversion back and compare.
int32_t toFixed(double x) {
    constexpr double kOffset = 4294967296.0;
    return int32_t(int64_t(x + (kOffset + 0.5)) - int64_t(kOffset));
}

void boundsOf(const double* px, const double* py, int n, double clipMinX, double clipMaxX, RowBounds& b) {
    b.clipMinX = clipMinX;
    b.clipMaxX = clipMaxX;
    // Orientation of the corner loop, so "inside" is known for every edge.
    double area = 0;
    for (int e = 0, f = 1; e < n; ++e, f = f + 1 == n ? 0 : f + 1) area += px[e] * py[f] - px[f] * py[e];
    // For a loop of positive area the inside lies left of each edge (x right, y up), so an edge
    // heading towards +y bounds x from above; a negative loop is the mirror. Lower bounds first.
    b.count = 0;
    for (const bool lower : {true, false}) {
        for (int e = 0, f = 1; e < n; ++e, f = f + 1 == n ? 0 : f + 1) {
            const double dy = py[f] - py[e];
            if (dy == 0 || ((dy > 0) == (area < 0)) != lower) continue;
            b.x0[b.count] = px[e];
            b.y0[b.count] = py[e];
            b.slope[b.count++] = (px[f] - px[e]) / dy;
        }
        if (lower) b.lower = b.count;
    }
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
    for (int e = 0; e < b.lower; ++e) xl = std::max(xl, b.x0[e] + (yc - b.y0[e]) * b.slope[e]);
    for (int e = b.lower; e < b.count; ++e) xr = std::min(xr, b.x0[e] + (yc - b.y0[e]) * b.slope[e]);
    if (!(xl < xr)) return false;
    xs = firstCentreAtOrAfter(xl);
    xe = firstCentreAtOrAfter(xr);
    return xe > xs;
}

}  // namespace

bool prepare(const DrawCommand& c, const RasterTarget& target, PreparedQuad& q, bool clearing) {
    // A reused one keeps the last command's texture state otherwise; the rest is set below
    // (the edge arrays, most of the struct, are left as they are).
    q.params = SpanParams{};
    q.coversTarget = false;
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

    LocalOutline area;
    const float qw = c.quadSize.width, qh = c.quadSize.height;
    area.add(0, 0), area.add(qw, 0), area.add(qw, qh), area.add(0, qh);
    if (!applyCoverage(c, target, p, area)) return false;

    const AffineTransform& m = c.transform;
    double px[kMaxCorners], py[kMaxCorners];
    for (int k = 0; k < area.count; ++k) {
        px[k] = m.a * area.x[k] + m.c * area.y[k] + m.tx;
        py[k] = m.b * area.x[k] + m.d * area.y[k] + m.ty;
    }
    const auto [minY, maxY] = std::minmax_element(py, py + area.count);
    const auto [minXAt, maxXAt] = std::minmax_element(px, px + area.count);
    const double minX = *minXAt, maxX = *maxXAt;
    if (maxX <= 0 || *maxY <= 0 || minX >= target.width || *minY >= target.height) return false;

    // The quad's box cut to the target: the rounding below then never leaves the target.
    boundsOf(px, py, area.count, std::max(minX, 0.0), std::min(maxX, double(target.width)), q.bounds);
    q.y0 = int(std::max(0.0, std::ceil(*minY - 0.5)));
    q.y1 = int(std::min(double(target.height), std::ceil(*maxY - 0.5)));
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

void draw(const PreparedQuad& q, const RasterTarget& target, SpanKernel kernel, const PixelBox& clip,
          const PreparedQuad* hider) {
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
        // A pixel's sample is the row's sample at x = 0 stepped x times, as the kernels step
        // (modulo 2^32): it does not depend on where the span starts, so a shrunk quad samples
        // alike.
        const uint32_t rowU = uint32_t(toFixed(q.ua * 0.5 + q.uc * yc + q.u0));
        const uint32_t rowV = uint32_t(toFixed(q.va * 0.5 + q.vc * yc + q.v0));
        auto span = [&](int from, int to) {
            if (count == kBatch) {
                kernel(p, batch, count);
                count = 0;
            }
            batch[count++] = {target.pixels + std::size_t(y) * target.width + from, to - from,
                              int32_t(rowU + uint32_t(from) * uint32_t(p.du)),
                              int32_t(rowV + uint32_t(from) * uint32_t(p.dv))};
        };
        int hs = 0, he = 0;
        if (hider && y >= hider->y0 && y < hider->y1 && rowPixels(hider->bounds, y, hs, he) && hs < xe &&
            he > xs) {
            if (xs < hs) span(xs, hs);
            if (he < xe) span(he, xe);
            continue;
        }
        span(xs, xe);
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
