// Turns one draw command into exact per-row spans of the transformed quad. Private.
#pragma once

#include <cstdint>

#include "engine/render/draw_list.h"
#include "engine/render/internal/span.h"

namespace vel::detail {

struct RasterTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// A quad, or the outline of its visible texels cut to it (up to eight corners and four cuts).
constexpr int kMaxCorners = 12;

// The polygon is convex: a row's covered interval is where the row lies inside all its edge
// half-planes. A slanted edge bounds x from one side, x = x0 + (yc - y0) * slope; horizontal
// edges only bound the rows, which the row range already does. Edges [0, lower) have the
// polygon to their right, [lower, count) to their left.
struct RowBounds {
    double x0[kMaxCorners], y0[kMaxCorners], slope[kMaxCorners];
    int lower = 0, count = 0;
    double clipMinX, clipMaxX;
};

// A command worked out for one target: all that drawing it needs from the command and from its
// texture. Working it out asks the texture for its coverage and neighbour quads, which are
// built lazily and are the main thread's; drawing it then reads only texels and target pixels,
// so it may run on another thread while the texture and the target are kept as they are.
struct PreparedQuad {
    SpanParams params;
    RowBounds bounds;
    int y0 = 0, y1 = 0;  // rows drawn
    // 16.16 texel coordinates at a target point: u = ua * x + uc * y + u0, the same for v.
    double ua = 0, uc = 0, u0 = 0, va = 0, vc = 0, v0 = 0;
    // Asked for only when clearing: a copy over every target pixel leaves no clear to see.
    bool coversTarget = false;
};

// Target pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
};

// False when the command draws nothing (no texture, empty or degenerate quad, non-finite
// transform, off target).
bool prepare(const DrawCommand& c, const RasterTarget& target, PreparedQuad& q, bool clearing);
// Every pixel that drawing q can write lies in this box.
PixelBox pixelBox(const PreparedQuad& q);
void draw(const PreparedQuad& q, const RasterTarget& target, SpanKernel kernel);
// Only the pixels inside clip, each with the value a whole draw gives it. With a hider (a copy
// drawn later, whose pixels do not depend on the target's), the pixels it writes are left out:
// it overwrites them whatever they hold.
void draw(const PreparedQuad& q, const RasterTarget& target, SpanKernel kernel, const PixelBox& clip,
          const PreparedQuad* hider = nullptr);
void clearTarget(const RasterTarget& target, uint32_t colour);

// Pixels whose centres lie inside the quad (top-left rule: a pixel centre on a shared edge
// belongs to one quad only) are drawn with the kernel. Commands that cannot draw anything
// (no texture, empty or degenerate quad, non-finite transform, off target) are skipped.
// With clear, the target is first filled with that colour, unless the command's pixels replace
// every target pixel: then the fill is left out, as it would only be overwritten.
void rasterize(const DrawCommand& c, const RasterTarget& target, SpanKernel kernel,
               const uint32_t* clear = nullptr);

}  // namespace vel::detail
