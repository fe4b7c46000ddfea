// The program's command line. Parsing is pure; checks that touch the disk come separately.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Disk checks that change nothing: the assets folder exists, the trace's folder exists, the
// writable and tour folders exist or can be made. Returns an error line or "".
std::string checkInputs(const Options& options);
// The script's text: a regular file of at most kMaxScriptBytes. Returns an error line or "".
std::string readScriptFile(const std::string& path, std::string& text);

// Folders made by this run, so that a start that stops later can take them away again.
class MadeFolders {
public:
    void add(std::filesystem::path dir);
    // Removes them, deepest first; a folder that something was put into stays.
    void undo();

private:
    std::vector<std::filesystem::path> made_;
};

// Makes the tour and writable folders and proves they take files. Without --writable the
// per-user folder is checked the same way; when it cannot be used, a private folder in the
// temporary folder takes its place, named in `warning`. Sets options.writable to the folder
// used. Returns an error line or "".
std::string makeFolders(Options& options, MadeFolders& made, std::string& warning);

std::string usage();

// Largest window side accepted by --window.
inline constexpr int kMaxWindowSide = 8192;
// Largest script accepted by --script.
inline constexpr size_t kMaxScriptBytes = size_t(4) << 20;
// Most events a --monkey run may ask for.
inline constexpr int64_t kMaxMonkeyEvents = 10'000'000;

}  // namespace desktop
