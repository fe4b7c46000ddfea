// The buffer behind Texture2D::neighbourQuads(). Private to engine/render (and its tests).
//
// Each texel's quad is four words: the texel and its right, lower and lower-right neighbours,
// clamped at the last column and row; quads in texel order, row by row. In front of them sit
// kQuadHeaderWords words (neighbourQuads() points past them) naming the clear window: a box of
// texels whose quads are all zero (the see-through middle of a picture frame), so a walk can
// tell that a vector of pixels samples nothing without loading its quads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vel::detail {

constexpr int kQuadHeaderWords = 4;

// The header: the clear window's first and last texel in x and y, inclusive (empty when
// x1 < x0). Its words in order: x0, y0, x1, y1.
struct ClearWindow {
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
};

// A window smaller than this on either side is not worth the test per vector.
constexpr int kMinClearWindow = 16;

// Words of the buffer of a width x height picture, header included.
inline std::size_t quadWords(int width, int height) {
    return kQuadHeaderWords + std::size_t(width) * std::size_t(height) * 4;
}

inline ClearWindow clearWindowOf(const uint32_t* quads) {
    const uint32_t* h = quads - kQuadHeaderWords;
    return {int32_t(h[0]), int32_t(h[1]), int32_t(h[2]), int32_t(h[3])};
}

// The largest box of all-zero texels around the picture's centre that grows a row of zeros
// at a time: its centre row's run of zeros, then the rows above and below while that run is
// zero in them. Reads only the window (and the texels that end it).
inline ClearWindow findClearTexels(const uint32_t* argb, int width, int height) {
    ClearWindow w;
    const int cx = width / 2, cy = height / 2;
    const uint32_t* centre = argb + std::size_t(cy) * std::size_t(width);
    if (width == 0 || height == 0 || centre[cx] != 0) return w;
    w.x0 = w.x1 = cx;
    while (w.x0 > 0 && centre[w.x0 - 1] == 0) --w.x0;
    while (w.x1 + 1 < width && centre[w.x1 + 1] == 0) ++w.x1;
    auto clearRow = [&](int y) {
        const uint32_t* row = argb + std::size_t(y) * std::size_t(width);
        for (int x = w.x0; x <= w.x1; ++x)
            if (row[x] != 0) return false;
        return true;
    };
    w.y0 = w.y1 = cy;
    while (w.y0 > 0 && clearRow(w.y0 - 1)) --w.y0;
    while (w.y1 + 1 < height && clearRow(w.y1 + 1)) ++w.y1;
    return w;
}

// The texels whose quads lie wholly in a box of zero texels: all but its last column and row,
// unless those are the picture's own (their neighbours clamp back into the box).
inline ClearWindow clearQuadsOf(ClearWindow texels, int width, int height) {
    if (texels.empty()) return texels;
    if (texels.x1 < width - 1) --texels.x1;
    if (texels.y1 < height - 1) --texels.y1;
    if (texels.x1 - texels.x0 + 1 < kMinClearWindow || texels.y1 - texels.y0 + 1 < kMinClearWindow) return {};
    return texels;
}

// Fills all quadWords(width, height) words of `buffer`: the header, then the quads.
inline void fillQuads(const uint32_t* argb, int width, int height, uint32_t* buffer) {
    const ClearWindow clear = clearQuadsOf(findClearTexels(argb, width, height), width, height);
    buffer[0] = uint32_t(clear.x0);
    buffer[1] = uint32_t(clear.y0);
    buffer[2] = uint32_t(clear.x1);
    buffer[3] = uint32_t(clear.y1);
    uint32_t* q = buffer + kQuadHeaderWords;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = argb + std::size_t(y) * std::size_t(width);
        const uint32_t* below = y + 1 < height ? row + width : row;
        for (int x = 0; x < width; ++x, q += 4) {
            const int right = x + 1 < width ? x + 1 : x;
            q[0] = row[x];
            q[1] = row[right];
            q[2] = below[x];
            q[3] = below[right];
        }
    }
}

}  // namespace vel::detail
