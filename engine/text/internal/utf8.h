// UTF-8 decoding for labels. Text may be typed one byte at a time, so a valid but unfinished
// last character is held back instead of being drawn as garbage. Private to engine/text.
#pragma once

#include <string_view>
#include <vector>

namespace vel {

inline constexpr char32_t kReplacementChar = 0xFFFD;

struct DecodedText {
    std::vector<char32_t> codepoints;
    // Bytes that decoded into codepoints; the rest is an unfinished character.
    std::size_t completeBytes = 0;
};

// Invalid bytes (overlong forms, surrogates, stray continuation bytes, values above U+10FFFF)
// become U+FFFD, one per maximal invalid subsequence.
DecodedText decodeUtf8(std::string_view text);

}  // namespace vel
