/*
 * Escapes text byte by byte between two marks, with an optional length cut made before the
 * escaping.
 */
#include "platform/desktop/quote.h"

#include <cstdio>

namespace desktop {

std::string quoted(std::string_view text, char mark) {
    std::string out(1, mark);
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control bytes
    // below 0x20.
    for (unsigned char c : text) {
        if (c == static_cast<unsigned char>(mark)) {
            out += '\\';
            out += mark;
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + mark;
}

std::string quotedCut(std::string_view text, size_t maxBytes, char mark) {
    if (text.size() <= maxBytes) return quoted(text, mark);
    // text[end] exists because the text is longer than maxBytes. With a two-byte character at 59
    // and 60, a cut at 60 moves back to 59.
    size_t end = maxBytes;
    // Back off over UTF-8 continuation bytes so no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return quoted(text.substr(0, end), mark) + "...";
}

}  // namespace desktop
