#include "engine/text/internal/utf8.h"

#include <cstdint>

namespace vel {
namespace {

// Length of the sequence a lead byte starts, and the allowed range of its second byte
// (which rules out overlong forms, surrogates and values above U+10FFFF up front).
struct Lead {
    int length;
    uint8_t lo, hi;
};

Lead classify(uint8_t b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

DecodedText decodeUtf8(std::string_view text) {
    DecodedText out;
    out.codepoints.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        Lead lead = classify(s[i]);
        if (lead.length == 1) {
            out.codepoints.push_back(s[i++]);
            continue;
        }
        if (lead.length == 0) {
            out.codepoints.push_back(kReplacementChar);
            ++i;
            continue;
        }
        char32_t cp = s[i] & (0xFF >> (lead.length + 1));
        std::size_t j = i + 1;
        bool valid = true;
        for (int k = 1; k < lead.length; ++k, ++j) {
            if (j == n) break;  // ran out of bytes: maybe unfinished
            uint8_t lo = k == 1 ? lead.lo : 0x80, hi = k == 1 ? lead.hi : 0xBF;
            if (s[j] < lo || s[j] > hi) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        if (valid && j == n && j - i < std::size_t(lead.length)) {
            out.completeBytes = i;  // a valid prefix at the very end: wait for the rest
            return out;
        }
        out.codepoints.push_back(valid ? cp : kReplacementChar);
        i = j;
    }
    out.completeBytes = n;
    return out;
}

}  // namespace vel
