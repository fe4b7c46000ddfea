/*
 * Feeds byte strings to decodeUtf8 and checks both the codepoints it returns and the number of
 * bytes it used up. One parameterised test runs the whole table, so a new rule needs only a new
 * row. The rows cover well-formed text, malformed bytes that turn into U+FFFD, and a sequence cut
 * off at the end, which is held back.
 */
#include "engine/text/internal/utf8.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string codepoints;
    std::size_t completeBytes;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, DecodesAndHoldsBackAnUnfinishedTail) {
    const Utf8Case& c = GetParam();
    DecodedText d = decodeUtf8(c.bytes);
    EXPECT_EQ(std::u32string(d.codepoints.begin(), d.codepoints.end()), c.codepoints);
    EXPECT_EQ(d.completeBytes, c.completeBytes);
}

const std::u32string R = U"\uFFFD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(
        Utf8Case{"ascii", "Amen.", U"Amen.", 5},
        Utf8Case{"all_lengths", "a\xC3\xA9\xE2\x80\x99\xF0\x9F\x92\x8D", U"a\u00E9\u2019\U0001F48D", 10},
        // The curly apostrophe typed one byte at a time: nothing shows until it is whole.
        Utf8Case{"tail_one_of_three", "I\xE2", U"I", 1}, Utf8Case{"tail_two_of_three", "I\xE2\x80", U"I", 1},
        Utf8Case{"tail_three_of_four", "\xF0\x9F\x92", U"", 0},
        Utf8Case{"unfinished_then_more",
                 "\xE2\x80"
                 "a",
                 R + U"a", 3},
        Utf8Case{"stray_continuation", "\x80x", R + U"x", 2}, Utf8Case{"overlong", "\xC0\xAF", R + R, 2},
        Utf8Case{"surrogate", "\xED\xA0\x80", R + R + R, 3},
        Utf8Case{"above_max", "\xF4\x90\x80\x80", R + R + R + R, 4},
        Utf8Case{"bad_lead_at_end", "a\xFF", U"a" + R, 2}, Utf8Case{"empty", "", U"", 0}),
    [](const testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vel
