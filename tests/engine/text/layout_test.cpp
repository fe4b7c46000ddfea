#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/text/internal/text_layout.h"

namespace vel {
namespace {

// Every character is half an em wide: at size 20 a character takes 10 units, a line 25.
class FixedFont : public FontMetrics {
public:
    float advance(char32_t cp) const override { return cp == U'\n' ? 0.f : 0.5f; }
    float ascender() const override { return 1.f; }
    float lineHeight() const override { return 1.25f; }
};

std::u32string u32(const std::string& s) { return std::u32string(s.begin(), s.end()); }

// The text of each line, in order, read back from the placed glyphs.
std::vector<std::string> linesOf(const TextLayout& l) {
    std::map<float, std::string> byBaseline;
    for (const PlacedGlyph& g : l.glyphs) byBaseline[g.baseline] += char(g.cp);
    std::vector<std::string> out;
    for (auto& [y, s] : byBaseline) out.push_back(s);
    return out;
}

TextLayout lay(const std::u32string& text, float size, Size box, bool shrink = false,
               TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP) {
    LayoutRequest r;
    r.text = text;
    r.fontSize = size;
    r.box = box;
    r.shrinkToFit = shrink;
    r.hAlign = h;
    r.vAlign = v;
    return layoutText(FixedFont{}, r);
}

struct WrapCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksAtSpacesAndSplitsOnlyOverlongWords) {
    const WrapCase& c = GetParam();
    std::u32string text = u32(c.text);
    TextLayout l = lay(text, 20.f, {c.width, 0.f});
    EXPECT_EQ(linesOf(l), c.lines);
    // One width per line: an empty line pushed before an overlong word would show here.
    EXPECT_EQ(l.lineWidths.size(), c.lines.size());
    for (float w : l.lineWidths) EXPECT_LE(w, c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    testing::Values(WrapCase{"fits_exactly", "aaa bbb ccc", 70.f, {"aaa bbb", "ccc"}},
                    WrapCase{"one_word_per_line", "aaa bbb ccc", 65.f, {"aaa", "bbb", "ccc"}},
                    WrapCase{"spaces_at_break_dropped", "aa    bb", 40.f, {"aa", "bb"}},
                    WrapCase{"overlong_word", "abcdefg x", 35.f, {"abc", "def", "g x"}},
                    WrapCase{"overlong_after_a_word", "ab abcdefg", 35.f, {"ab", "abc", "def", "g"}},
                    WrapCase{"newline", "ab\ncd ef", 100.f, {"ab", "cd ef"}},
                    WrapCase{"leading_spaces_kept", "  ab", 100.f, {"  ab"}}),
    [](const testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

TEST(Layout, WithoutABoxTheFrameIsTheTextSize) {
    std::u32string text = U"abcd\nab";
    TextLayout l = lay(text, 20.f, {});
    EXPECT_EQ(linesOf(l), (std::vector<std::string>{"abcd", "ab"}));
    EXPECT_EQ(l.frame, Size(40.f, 50.f));
    EXPECT_EQ(l.textSize, l.frame);
}

struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
    float x, baseline;
};

TEST(Layout, AlignsInsideTheBox) {
    // "ab" is 20 wide and 25 high in a 100 x 100 box; the ascender is 20.
    const AlignCase cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.f, 20.f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 40.f, 57.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 80.f, 95.f},
    };
    std::u32string text = U"ab";
    for (const AlignCase& c : cases) {
        TextLayout l = lay(text, 20.f, {100.f, 100.f}, false, c.h, c.v);
        ASSERT_EQ(l.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(l.glyphs[0].x, c.x) << int(c.h);
        EXPECT_FLOAT_EQ(l.glyphs[0].baseline, c.baseline) << int(c.v);
        EXPECT_EQ(l.frame, Size(100.f, 100.f));
    }
}

TEST(Layout, CentresEachLineOnItsOwn) {
    std::u32string text = U"abcd ab";
    TextLayout l = lay(text, 20.f, {50.f, 0.f}, false, TextHAlignment::CENTER);
    ASSERT_EQ(linesOf(l), (std::vector<std::string>{"abcd", "ab"}));
    EXPECT_FLOAT_EQ(l.glyphs[0].x, 5.f);
    EXPECT_FLOAT_EQ(l.glyphs[4].x, 15.f);
}

TEST(Layout, ShrinkMakesALongPassageFitWithoutSplittingWords) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i % 10) + " ";
    std::u32string text = u32(words);
    const Size box{670.f, 330.f};
    TextLayout l = lay(text, 50.f, box, true);

    EXPECT_LT(l.fontSize, 50.f);
    EXPECT_LE(l.textSize.height, box.height);
    for (float w : l.lineWidths) EXPECT_LE(w, box.width);
    for (const std::string& line : linesOf(l)) EXPECT_EQ(line.size() % 6, 5u) << line;  // whole words only
    // And it is the largest size that fits: a little bigger overflows the box.
    TextLayout bigger = lay(text, l.fontSize * 1.02f, box);
    EXPECT_GT(bigger.textSize.height, box.height);
}

TEST(Layout, ShrinkStartsAtAKnownUpperSize) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i % 10) + " ";
    std::u32string text = u32(words);
    const Size box{670.f, 330.f};
    const float fresh = lay(text, 50.f, box, true).fontSize;
    auto from = [&](float atMost) {
        LayoutRequest r;
        r.text = text;
        r.fontSize = 50.f;
        r.box = box;
        r.shrinkToFit = true;
        r.shrinkAtMost = atMost;
        return layoutText(FixedFont{}, r).fontSize;
    };
    // A size that fits is kept as it is; one too big is searched down from; none above the
    // font size counts.
    EXPECT_FLOAT_EQ(from(fresh * 0.9f), fresh * 0.9f);
    EXPECT_NEAR(from(fresh * 1.5f), fresh, 0.02f);
    EXPECT_LE(from(fresh * 1.5f), fresh * 1.001f);
    EXPECT_FLOAT_EQ(from(80.f), fresh);
    EXPECT_FLOAT_EQ(from(0.f), fresh);
}

TEST(Layout, ShrinkLeavesFittingTextAlone) {
    std::u32string text = U"Amen.";
    EXPECT_FLOAT_EQ(lay(text, 50.f, {670.f, 330.f}, true).fontSize, 50.f);
}

TEST(Layout, ShrinkFitsAWordWiderThanTheBoxOnOneLine) {
    std::u32string text = U"abcdefghij";  // 5 em wide: fits 50 units at size 10
    TextLayout l = lay(text, 50.f, {50.f, 100.f}, true);
    EXPECT_NEAR(l.fontSize, 10.f, 0.05f);
    EXPECT_LE(l.fontSize, 10.f);
    EXPECT_EQ(linesOf(l).size(), 1u);
}

TEST(Layout, NonsenseSizesGiveAnEmptyLayoutNotACrash) {
    std::u32string text = U"abc def";
    for (float size : {-5.f, 0.f, std::nanf("")}) {
        TextLayout l = lay(text, size, {-10.f, std::nanf("")}, true);
        EXPECT_EQ(l.fontSize, 0.f);
        EXPECT_EQ(l.textSize.width, 0.f);
    }
}

}  // namespace
}  // namespace vel
