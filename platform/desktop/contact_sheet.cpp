/*
 * Builds one labelled picture out of many frames. Each frame is averaged down to a thumbnail as it
 * is added, so the frame itself is not kept; composing lays the thumbnails out row by row in equal
 * cells sized by the largest, and saving composes afresh.
 */
#include "platform/desktop/contact_sheet.h"

#include <algorithm>

#include "engine/render/image.h"
#include "platform/desktop/text_blit.h"

namespace desktop {
namespace {

constexpr int kGap = 8;
constexpr int kLabelHeight = 22;
constexpr float kLabelPixels = 15.f;
constexpr uint32_t kBackground = 0xff202024;

}  // namespace

// Box filter: each output pixel is the rounded mean, per channel, of the source pixels it covers.
// From 10 columns to 4, output column 1 averages source columns 2 to 4.
vel::RefPtr<vel::Texture2D> shrink(const vel::Texture2D& src, int width, int height) {
    auto out = vel::makeRef<vel::Texture2D>(width, height);
    // The max() below would still make a one-pixel box and read a pixel that does not exist.
    if (src.width() == 0 || src.height() == 0) return out;
    for (int y = 0; y < height; ++y) {
        // At least one source row, so enlarging repeats pixels and n is never zero.
        int y0 = y * src.height() / height, y1 = std::max(y0 + 1, (y + 1) * src.height() / height);
        for (int x = 0; x < width; ++x) {
            int x0 = x * src.width() / width, x1 = std::max(x0 + 1, (x + 1) * src.width() / width);
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t p = src.argb()[size_t(sy) * size_t(src.width()) + size_t(sx)];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
                }
            uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            uint32_t p = 0;
            for (int c = 0; c < 4; ++c) p |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
            out->argb()[size_t(y) * size_t(width) + size_t(x)] = p;
        }
    }
    return out;
}

void ContactSheet::add(const vel::Texture2D& frame, std::string label) {
    int w = kThumb, h = kThumb;
    // The longer side becomes kThumb, the other at least 1; the inner max() keeps a 0 by 0 frame
    // from dividing by zero.
    if (frame.width() >= frame.height())
        h = std::max(1, kThumb * frame.height() / std::max(1, frame.width()));
    else
        w = std::max(1, kThumb * frame.width() / frame.height());
    thumbs_.push_back({shrink(frame, w, h), std::move(label)});
}

vel::RefPtr<vel::Texture2D> ContactSheet::compose() const {
    if (thumbs_.empty()) return vel::makeRef<vel::Texture2D>(0, 0);
    int cellW = 0, cellH = 0;
    for (const Thumb& t : thumbs_) {
        cellW = std::max(cellW, t.picture->width());
        cellH = std::max(cellH, t.picture->height());
    }
    cellH += kLabelHeight;
    int cols = std::min<int>(kColumns, int(thumbs_.size()));
    // Rounds up: 7 thumbnails in 3 columns take (7 + 2) / 3 = 3 rows. The empty sheet has returned
    // above, as cols would be zero.
    int rows = (int(thumbs_.size()) + cols - 1) / cols;
    auto sheet = vel::makeRef<vel::Texture2D>(kGap + cols * (cellW + kGap), kGap + rows * (cellH + kGap));
    std::fill_n(sheet->argb(), size_t(sheet->width()) * size_t(sheet->height()), kBackground);
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        const vel::Texture2D& p = *thumbs_[i].picture;
        int x0 = kGap + int(i % size_t(cols)) * (cellW + kGap);
        int y0 = kGap + int(i / size_t(cols)) * (cellH + kGap);
        for (int y = 0; y < p.height(); ++y)
            std::copy_n(p.argb() + size_t(y) * size_t(p.width()), p.width(),
                        sheet->argb() + size_t(y0 + y) * size_t(sheet->width()) + size_t(x0));
        // A long label shrinks to the width of its cell.
        const std::string& label = thumbs_[i].label;
        int width = textWidth(label, kLabelPixels);
        // In a cell 104 wide, a label measuring 200 is drawn at 15 * 100 / 200 = 7.5 pixels.
        float pixels = width > cellW - 4 ? kLabelPixels * float(cellW - 4) / float(width) : kLabelPixels;
        drawText(*sheet, x0 + 2, y0 + p.height() + kLabelHeight - 6, label, pixels);
    }
    sheet->markChanged();
    return sheet;
}

bool ContactSheet::save(const std::string& path) const { return vel::saveTextureAsPng(*compose(), path); }

}  // namespace desktop
