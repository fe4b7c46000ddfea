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

// Pixels whose centres lie inside the quad (top-left rule: a pixel centre on a shared edge
// belongs to one quad only) are drawn with the kernel. Commands that cannot draw anything
// (no texture, empty or degenerate quad, non-finite transform, off target) are skipped.
// With clear, the target is first filled with that colour, unless the command's pixels replace
// every target pixel: then the fill is left out, as it would only be overwritten.
void rasterize(const DrawCommand& c, const RasterTarget& target, SpanKernel kernel,
               const uint32_t* clear = nullptr);

}  // namespace vel::detail
