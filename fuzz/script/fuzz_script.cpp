// Scripts are outside input: any bytes either parse into commands within the script limits or
// give one error line that is short and carries no raw control byte to the terminal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/desktop/script.h"

namespace {

bool inRange(vel::Vec2 v) {
    return std::abs(v.x) <= desktop::kMaxScriptCoordinate && std::abs(v.y) <= desktop::kMaxScriptCoordinate;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    desktop::ParsedScript p = desktop::parseScript(text, "fuzz.txt");
    if (!p.ok()) {
        if (!p.commands.empty() || p.error.size() > 400) __builtin_trap();
        for (unsigned char c : p.error)
            if (c < 0x20 || c == 0x7f) __builtin_trap();
        return 0;
    }
    int lastLine = 0;
    for (const desktop::Command& c : p.commands) {
        if (c.line <= lastLine) __builtin_trap();
        lastLine = c.line;
        if (!(c.seconds >= 0 && c.seconds <= desktop::kMaxScriptSeconds)) __builtin_trap();
        if (c.frames < 0 || c.frames > int64_t(desktop::kMaxScriptSeconds * 60)) __builtin_trap();
        if (!inRange(c.from) || !inRange(c.to)) __builtin_trap();
        if (c.path.find_first_of(std::string_view(" \t\n\0", 4)) != std::string::npos) __builtin_trap();
        (void)desktop::commandName(c.kind);
    }
    return 0;
}
