// The settings reader on arbitrary bytes: never crashes, and whatever it accepts writes back
// to a file that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/storage/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto values = vel::parseSettings({reinterpret_cast<const char*>(data), size});
    if (!values) return 0;
    std::string text = vel::formatSettings(*values);
    auto again = vel::parseSettings(text);
    if (!again || vel::formatSettings(*again) != text || again->size() != values->size()) std::abort();
    for (const auto& [k, v] : *values) (void)vel::settingsValueText(v);
    return 0;
}
