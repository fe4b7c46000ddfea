// The program's command line. Parsing is pure; checks that touch the disk come separately.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

struct Options {
    int windowWidth = 768;
    int windowHeight = 1024;
    std::string assets;    // "" = the pack next to the build
    std::string writable;  // "" = the per-user folder
    std::optional<uint64_t> seed;
    std::string start;  // scene class name opened after the launch sequence

    // Simulated host.
    bool offline = false;
    std::optional<double> adDelay;  // negative: the advertisement never becomes ready
    std::string video;              // "", "completed", "closed" or "unavailable"

    bool headless = false;
    std::string script;
    std::string tour;
    std::optional<int64_t> monkey;
    std::string trace;
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line naming the problem; empty when the line parsed
    bool ok() const { return error.empty(); }
};

// args excludes the program name. Accepts "--flag value" and "--flag=value"; a later flag wins.
ParsedOptions parseOptions(std::span<const std::string_view> args);

// Disk checks that change nothing: the assets folder exists, the script is readable, the trace's
// folder exists. Returns an error line or "".
std::string checkInputs(const Options& options);
// Makes the writable and tour folders and proves they take files. Returns an error line or "".
std::string makeFolders(const Options& options);

std::string usage();

// Largest window side accepted by --window.
inline constexpr int kMaxWindowSide = 8192;
// Most events a --monkey run may ask for.
inline constexpr int64_t kMaxMonkeyEvents = 10'000'000;

}  // namespace desktop
