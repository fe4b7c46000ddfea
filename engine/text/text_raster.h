// Coverage masks, the pixel form of a label's text (a label keeps its mask buffers between
// redraws). How text is painted into them is internal/text_raster.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vel {

// A pixel rectangle in the layout frame (y down from the frame's top).
struct MaskArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// One byte of coverage per pixel, first row on top.
struct AlphaMask {
    MaskArea area;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[std::size_t(y) * area.width + x]; }
};

}  // namespace vel
