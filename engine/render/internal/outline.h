// The convex outline of a picture's visible texels, which lets a rotated picture be drawn as
// that outline instead of its whole box (a long curled strand leaves much of its box clear).
// Private to engine/render.
#pragma once

#include <span>

#include "engine/render/texture.h"

namespace vel::detail {

// How far from a visible texel's box a sample can still see it: half a texel for the bilinear
// footprint and 1/8 for rounding: of 16.16 coordinates stepped across a row (half a unit of the
// step per pixel, under 1/16 texel for rows up to kOutlineMaxRow pixels) and of the corners,
// kept as floats.
constexpr double kOutlineMargin = 0.5 + 1.0 / 8;
constexpr int kOutlineMaxRow = 8192;

// An outline holding every point within kOutlineMargin of the visible texels of the rows
// given, in order and without gaps, each with the first and last of its texels that are not
// zero (last < first: none). No corners when no row has one. One at a time on a thread; it
// allocates nothing once the thread has built one as big.
class OutlineBuilder {
public:
    OutlineBuilder();
    void addRow(int y, int first, int last);
    void finish(Texture2D::Coverage& c);

private:
    struct Run {
        int y = 0, first = 0, last = -1;
    };
    void addCorners(const Run& r, double y);
    Run before_[2];  // the last two rows, the earlier first
};

// An outline holding the outlines of the parts.
void mergeOutlines(std::span<const Texture2D::Coverage> parts, Texture2D::Coverage& c);

}  // namespace vel::detail
