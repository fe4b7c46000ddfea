// The command line is outside input: NUL-separated arguments either parse into options within
// their limits or give one error line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/desktop/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    // Splits at each NUL and keeps empty arguments: no input gives one empty argument, and "a\0"
    // gives "a" and an empty one. The <= lets that last one through; start then passes the size
    // and ends the loop.
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string_view::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    desktop::ParsedOptions p = desktop::parseOptions(args);
    if (!p.ok()) {
        if (p.error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    const desktop::Options& o = p.options;
    if (o.windowWidth < 1 || o.windowHeight < 1 || o.windowWidth > desktop::kMaxWindowSide ||
        o.windowHeight > desktop::kMaxWindowSide)
        __builtin_trap();
    if (o.monkey && (*o.monkey < 1 || *o.monkey > desktop::kMaxMonkeyEvents)) __builtin_trap();
    // Each test counts as 0 or 1, so a sum above 1 means that at least two of these three modes
    // were accepted together.
    if (!o.script.empty() + !o.tour.empty() + o.monkey.has_value() > 1) __builtin_trap();
    if (o.video != "" && o.video != "completed" && o.video != "closed" && o.video != "unavailable")
        __builtin_trap();
    return 0;
}
