// velmoranth: the game in a desktop window, or headless for scripts, the tour and the monkey.
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/desktop/options.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    desktop::ParsedOptions parsed = desktop::parseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "velmoranth: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usage().c_str(), stdout);
        return 0;
    }
    if (std::string e = desktop::checkPaths(parsed.options); !e.empty()) {
        std::fprintf(stderr, "velmoranth: %s\n", e.c_str());
        return 2;
    }
    return 0;
}
