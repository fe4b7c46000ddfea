// Outside text in our own lines (trace events, error messages): quoted so that one event stays
// one line and no control byte reaches a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace desktop {

// "text" in double quotes (or `mark`) with the mark, \\, \n and other control bytes escaped.
std::string quoted(std::string_view text, char mark = '"');
// The same, cut after maxBytes (at a character boundary) with "..." after the closing quote.
std::string quotedCut(std::string_view text, size_t maxBytes = 60, char mark = '"');
// A command-line value or path in an error line: 'text', escaped and cut as above.
inline std::string quotedArg(std::string_view text) { return quotedCut(text, 300, '\''); }

}  // namespace desktop
