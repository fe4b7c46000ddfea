/*
 * Turns text into positioned glyphs. The text is cut into paragraphs at newlines, each paragraph
 * is wrapped greedily into index ranges with widths, and those ranges are then aligned in the
 * frame and walked to give pen positions. Shrink-to-fit runs the same line breaking at trial sizes
 * first, so the chosen size and the drawn lines agree. A box side of 0 counts as unset.
 */
#include "engine/text/internal/text_layout.h"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

struct Line {
    std::size_t begin = 0, end = 0;  // range of the text drawn on this line
    float width = 0.f;
};

struct Breaks {
    std::vector<Line> lines;
    bool brokeWord = false;  // a word wider than the box had to be split
};

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy word wrap of one paragraph [begin, end) at maxWidth (<= 0: no wrapping).
class ParagraphBreaker {
public:
    ParagraphBreaker(std::span<const char32_t> text, const FontMetrics& font, float size, float maxWidth,
                     Breaks& out)
        : text_(text), font_(font), size_(size), maxWidth_(maxWidth), out_(out) {}

    void run(std::size_t begin, std::size_t end) {
        lineBegin_ = lineEnd_ = begin;
        std::size_t i = begin;
        while (i < end) {
            float spaceW = 0.f;
            for (; i < end && isSpace(text_[i]); ++i) spaceW += adv(text_[i]);
            if (i == end) break;  // trailing spaces take no room
            std::size_t wordBegin = i;
            float wordW = 0.f;
            for (; i < end && !isSpace(text_[i]); ++i) wordW += adv(text_[i]);
            placeWord(spaceW, wordBegin, i, wordW);
        }
        // Pushed even when nothing was placed, so an empty or all-space paragraph still takes up
        // one line.
        out_.lines.push_back({lineBegin_, lineEnd_, width_});
    }

private:
    float adv(char32_t c) const { return font_.advance(c) * size_; }
    bool wraps() const { return maxWidth_ > 0.f; }
    bool overflows(float w) const { return wraps() && w > maxWidth_ * (1.f + 1e-5f); }

    void newLine(std::size_t nextBegin) {
        out_.lines.push_back({lineBegin_, lineEnd_, width_});
        lineBegin_ = lineEnd_ = nextBegin;
        width_ = 0.f;
        hasContent_ = false;
    }

    void placeWord(float spaceW, std::size_t wordBegin, std::size_t wordEnd, float wordW) {
        // In a box of 100, a word of 60, a space of 10 and a word of 30 make exactly 100 and share
        // a line; a word of 35 would make 105 and starts the next one.
        if (hasContent_ && overflows(width_ + spaceW + wordW)) {
            newLine(wordBegin);
            spaceW = 0.f;  // the spaces at a break are dropped
        }
        if (!overflows(width_ + spaceW + wordW)) {
            width_ += spaceW + wordW;
            lineEnd_ = wordEnd;
            hasContent_ = true;
            return;
        }
        // Wider than a whole line: split it between characters.
        out_.brokeWord = true;
        width_ += spaceW;
        for (std::size_t k = wordBegin; k < wordEnd; ++k) {
            float cw = adv(text_[k]);
            // The line is empty when this loop starts, and hasContent_ lets it take one character
            // whatever its width, so a box narrower than a glyph still makes progress. Five
            // characters of 30 in a box of 100 split into 90 and 60.
            if (hasContent_ && overflows(width_ + cw)) newLine(k);
            width_ += cw;
            lineEnd_ = k + 1;
            hasContent_ = true;
        }
    }

    std::span<const char32_t> text_;
    const FontMetrics& font_;
    float size_;
    float maxWidth_;
    Breaks& out_;
    std::size_t lineBegin_ = 0, lineEnd_ = 0;
    float width_ = 0.f;
    bool hasContent_ = false;
};

Breaks breakLines(const FontMetrics& font, std::span<const char32_t> text, float size, float maxWidth) {
    Breaks out;
    std::size_t begin = 0;
    // The extra step at text.size() closes the last paragraph: empty text gives one blank line,
    // and "a\n" gives two lines.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            ParagraphBreaker(text, font, size, maxWidth, out).run(begin, i);
            begin = i + 1;
        }
    }
    return out;
}

float blockWidth(const Breaks& b) {
    float w = 0.f;
    for (const Line& l : b.lines) w = std::max(w, l.width);
    return w;
}

bool fits(const FontMetrics& font, const Breaks& b, float size, Size box) {
    const float slack = 1.f + 1e-5f;
    // A split word counts as not fitting even if the block would fit, so the search prefers a
    // smaller size that keeps words whole.
    if (b.brokeWord) return false;
    if (box.width > 0.f && blockWidth(b) > box.width * slack) return false;
    float height = float(b.lines.size()) * font.lineHeight() * size;
    return box.height <= 0.f || height <= box.height * slack;
}

// Largest size that fits, found by bisection; text that fits nowhere gets the smallest size.
float shrinkSize(const FontMetrics& font, const LayoutRequest& r) {
    // A hint below the font size becomes the upper bound. If the text fits there nothing larger is
    // tried, so the hint must not be below a size that would fit.
    float hi = r.shrinkAtMost > 0.f && r.shrinkAtMost < r.fontSize ? r.shrinkAtMost : r.fontSize;
    if (fits(font, breakLines(font, r.text, hi, r.box.width), hi, r.box)) return hi;
    float lo = std::min(kMinShrinkFontSize, hi);
    // hi is known not to fit, which is why lo is returned. Each trial breaks the lines again
    // because wrapping changes with size. 14 halvings bring a range of 100 down to about 0.006.
    for (int iter = 0; iter < 14 && hi - lo > 0.01f; ++iter) {
        float mid = 0.5f * (lo + hi);
        if (fits(font, breakLines(font, r.text, mid, r.box.width), mid, r.box))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Negative when the text is larger than the room: 140 in 100 starts at -20 when centred, so it
// sticks out equally on both sides.
float alignOffset(float room, float used, int mode) {
    // mode 0: start, 1: centre, 2: end
    return mode == 0 ? 0.f : mode == 1 ? 0.5f * (room - used) : room - used;
}

}  // namespace

TextLayout layoutText(const FontMetrics& font, const LayoutRequest& r) {
    TextLayout out;
    float size = std::isfinite(r.fontSize) ? std::max(r.fontSize, 0.f) : 0.f;
    Size box{std::isfinite(r.box.width) ? std::max(r.box.width, 0.f) : 0.f,
             std::isfinite(r.box.height) ? std::max(r.box.height, 0.f) : 0.f};
    if (r.shrinkToFit && size > 0.f && (box.width > 0.f || box.height > 0.f)) {
        LayoutRequest clean = r;
        clean.fontSize = size;
        clean.box = box;
        size = shrinkSize(font, clean);
    }
    Breaks breaks = breakLines(font, r.text, size, box.width);

    out.fontSize = size;
    out.lineHeight = font.lineHeight() * size;
    out.textSize = {blockWidth(breaks), out.lineHeight * float(breaks.lines.size())};
    out.frame = {box.width > 0.f ? box.width : out.textSize.width,
                 box.height > 0.f ? box.height : out.textSize.height};

    const float top = alignOffset(out.frame.height, out.textSize.height, int(r.vAlign));
    const float ascent = font.ascender() * size;
    out.glyphs.reserve(r.text.size());
    out.lineWidths.reserve(breaks.lines.size());
    for (std::size_t li = 0; li < breaks.lines.size(); ++li) {
        const Line& line = breaks.lines[li];
        float x = alignOffset(out.frame.width, line.width, int(r.hAlign));
        // Two lines at size 20 with line height 1.2 and ascender 0.9, centred in a height of 100:
        // the block is 48 high, top is 26, and the baselines are 44 and 68.
        float baseline = top + out.lineHeight * float(li) + ascent;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            out.glyphs.push_back({r.text[k], x, baseline});
            x += font.advance(r.text[k]) * size;
        }
        out.lineWidths.push_back(line.width);
    }
    return out;
}

}  // namespace vel
