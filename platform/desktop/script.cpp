/*
 * Turns script text into a list of commands, or into one error that names the line. Each line
 * loses its comment, is split into words, and has its first word looked up in a table that gives
 * the command kind and the shape of its arguments. The shape then decides how many arguments are
 * required, how they are read and what the error text says. The first bad line ends the parse. The
 * same tables turn kinds and host events back into words.
 */
#include "platform/desktop/script.h"

#include <array>
#include <cmath>
#include <optional>

#include "platform/desktop/numbers.h"
#include "platform/desktop/quote.h"

namespace desktop {
namespace {

using Kind = Command::Kind;

// Argument shapes: what follows the command word.
enum class Args { None, Seconds, Count, Point, Drag, Path, Host };

struct Syntax {
    const char* word;
    Kind kind;
    Args args;
};

// A new command with an existing argument shape needs only its Kind and a row here. A new shape
// also needs a case in argCount, argHelp and readArgs.
constexpr std::array kSyntax{
    Syntax{"wait", Kind::Wait, Args::Seconds},
    Syntax{"frames", Kind::Frames, Args::Count},
    Syntax{"tap", Kind::Tap, Args::Point},
    Syntax{"down", Kind::Down, Args::Point},
    Syntax{"move", Kind::Move, Args::Point},
    Syntax{"up", Kind::Up, Args::Point},
    Syntax{"drag", Kind::Drag, Args::Drag},
    Syntax{"back", Kind::Back, Args::None},
    Syntax{"background", Kind::Background, Args::None},
    Syntax{"foreground", Kind::Foreground, Args::None},
    Syntax{"shot", Kind::Shot, Args::Path},
    Syntax{"dump", Kind::Dump, Args::Path},
    Syntax{"settings", Kind::Settings, Args::Path},
    Syntax{"host", Kind::Host, Args::Host},
};

struct HostWord {
    const char* word;
    HostEvent event;
};

// The words are listed again by hand in argHelp, so a change here must be made there too.
constexpr std::array kHostWords{
    HostWord{"online", HostEvent::Online},
    HostWord{"offline", HostEvent::Offline},
    HostWord{"ad-ready", HostEvent::AdReady},
    HostWord{"video-ready", HostEvent::VideoReady},
    HostWord{"video-completed", HostEvent::VideoCompleted},
    HostWord{"video-closed", HostEvent::VideoClosed},
};

// The views point into the line, so they are valid only as long as the script text is. Runs of
// blanks count as one separator, and there is no quoting: a file name with a space becomes two
// arguments.
std::vector<std::string_view> tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// readArgs indexes its arguments without checking, so these counts must cover the highest index it
// uses for each shape, such as 4 for the seconds of a drag.
size_t argCount(Args a) {
    switch (a) {
        case Args::None:
            return 0;
        case Args::Seconds:
        case Args::Count:
        case Args::Path:
        case Args::Host:
            return 1;
        case Args::Point:
            return 2;
        case Args::Drag:
            return 5;
    }
    return 0;
}

const char* argHelp(Args a) {
    switch (a) {
        case Args::None:
            return "no arguments";
        case Args::Seconds:
            return "SECONDS";
        case Args::Count:
            return "a frame count N";
        case Args::Point:
            return "X Y";
        case Args::Drag:
            return "X1 Y1 X2 Y2 SECONDS";
        case Args::Path:
            return "FILE";
        case Args::Host:
            return "EVENT (online, offline, ad-ready, video-ready, video-completed, video-closed)";
    }
    return "";
}

// Fills cmd from the arguments; returns an error text or "".
std::string readArgs(const Syntax& syn, const std::vector<std::string_view>& args, Command& cmd) {
    // These helpers return an error text, with "" for success, so the calls below can be chained
    // and stop at the first problem.
    auto number = [&](size_t i, double& out) -> std::string {
        auto v = parseDouble(args[i]);
        if (!v) return quotedCut(args[i]) + " is not a number";
        out = *v;
        return "";
    };
    // A point far outside any window is no tap, and past float range it would not even convert.
    auto coordinate = [&](size_t i, double& out) -> std::string {
        if (auto e = number(i, out); !e.empty()) return e;
        if (std::abs(out) > kMaxScriptCoordinate)
            return "coordinates must be between -" + std::to_string(int(kMaxScriptCoordinate)) + " and " +
                   std::to_string(int(kMaxScriptCoordinate));
        return "";
    };
    // Writes straight into cmd, even when the value is then refused for its range; the caller
    // drops cmd on an error.
    auto seconds = [&](size_t i) -> std::string {
        if (auto e = number(i, cmd.seconds); !e.empty()) return e;
        if (cmd.seconds < 0 || cmd.seconds > kMaxScriptSeconds)
            return "seconds must be between 0 and " + std::to_string(int(kMaxScriptSeconds));
        return "";
    };
    std::string e;
    switch (syn.args) {
        case Args::None:
            break;
        case Args::Seconds:
            e = seconds(0);
            break;
        case Args::Count: {
            // The limit is an hour at 60 frames a second: 3600 * 60 = 216000 is accepted, 216001
            // is not.
            auto n = parseInt(args[0]);
            if (!n || *n < 0 || *n > int64_t(kMaxScriptSeconds * 60))
                return quotedCut(args[0]) + " is not a frame count (0 to " +
                       std::to_string(int64_t(kMaxScriptSeconds * 60)) + ")";
            cmd.frames = *n;
            break;
        }
        case Args::Point: {
            double x = 0, y = 0;
            // y is read only when x was good, so the error names the first bad value.
            if (e = coordinate(0, x); e.empty()) e = coordinate(1, y);
            cmd.from = vel::Vec2(float(x), float(y));
            break;
        }
        case Args::Drag: {
            double c[4] = {};
            // The loop stops at the first bad coordinate, and the seconds are then left unread so
            // that its message is not overwritten.
            for (size_t i = 0; i < 4 && e.empty(); ++i) e = coordinate(i, c[i]);
            if (e.empty()) e = seconds(4);
            cmd.from = vel::Vec2(float(c[0]), float(c[1]));
            cmd.to = vel::Vec2(float(c[2]), float(c[3]));
            break;
        }
        case Args::Path:
            // The name would be cut at the NUL when opened: another file than the one named.
            if (args[0].find('\0') != std::string_view::npos) return "a file name may not contain a NUL byte";
            cmd.path = std::string(args[0]);
            break;
        case Args::Host: {
            for (const HostWord& h : kHostWords)
                if (args[0] == h.word) {
                    cmd.host = h.event;
                    return "";
                }
            return "unknown host event " + quotedCut(args[0]) + "; expected " + argHelp(Args::Host);
        }
    }
    return e;
}

}  // namespace

ParsedScript parseScript(std::string_view text, std::string_view name) {
    ParsedScript out;
    int lineNo = 0;
    size_t pos = 0;
    // The test is <= so that a last line without a newline is read. "wait 1" plus a newline has 7
    // bytes: pos becomes 7, one more pass sees an empty line, and pos becomes 8, which ends the
    // loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // A '#' cuts the line wherever it stands, even inside a word, so a file name cannot
        // contain one.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Takes off the carriage return of a CRLF line ending, which would otherwise stick to the
        // last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto words = tokens(line);
        // Blank and comment lines yield no command but were counted above, so line numbers match
        // the text.
        if (words.empty()) continue;

        // Drops the commands parsed so far, so a failed parse gives an error and an empty list.
        auto fail = [&](const std::string& what) {
            out.commands.clear();
            out.error = std::string(name) + ":" + std::to_string(lineNo) + ": " + what;
        };
        const Syntax* syn = nullptr;
        for (const Syntax& s : kSyntax)
            if (words[0] == s.word) syn = &s;
        if (!syn) {
            fail("unknown command " + quotedCut(words[0]));
            return out;
        }
        std::vector<std::string_view> args(words.begin() + 1, words.end());
        // Must come before readArgs, which relies on the exact count.
        if (args.size() != argCount(syn->args)) {
            fail(std::string(syn->word) + " takes " + argHelp(syn->args) + ", got " +
                 std::to_string(args.size()) + " argument" + (args.size() == 1 ? "" : "s"));
            return out;
        }
        Command cmd;
        cmd.kind = syn->kind;
        cmd.line = lineNo;
        if (std::string e = readArgs(*syn, args, cmd); !e.empty()) {
            fail(std::string(syn->word) + ": " + e);
            return out;
        }
        out.commands.push_back(std::move(cmd));
    }
    return out;
}

const char* commandName(Command::Kind kind) {
    for (const Syntax& s : kSyntax)
        if (s.kind == kind) return s.word;
    return "?";
}

const char* hostEventName(HostEvent event) {
    for (const HostWord& h : kHostWords)
        if (h.event == event) return h.word;
    return "?";
}

}  // namespace desktop
