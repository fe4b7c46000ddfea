// Outside text in our own lines (trace events, error messages): quoted so that one event stays
// one line and no control byte reaches a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace desktop {

// "text" in double quotes with \", \\, \n and other control bytes escaped.
std::string quoted(std::string_view text);
// The same, cut after maxBytes (at a character boundary) with "..." after the closing quote.
std::string quotedCut(std::string_view text, size_t maxBytes = 60);

}  // namespace desktop
