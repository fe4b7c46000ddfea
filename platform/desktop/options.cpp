/*
 * Turns the command line into Options and prepares the files and folders they name. The work is
 * split by side effect: parseOptions reads only the arguments, checkInputs and readScriptFile look
 * at the disk without changing it, and makeFolders creates what is needed. Each folder made is
 * noted in MadeFolders, so the caller can undo them when a later step fails. Apart from
 * parseOptions, which puts its message in the result, the steps return an error text, and an empty
 * string means success.
 */
#include "platform/desktop/options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "engine/platform/file_utils.h"
#include "platform/desktop/numbers.h"
#include "platform/desktop/quote.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using Setter = std::function<std::string(Options&, std::string_view value)>;

struct Flag {
    const char* name;
    const char* value;  // nullptr: a switch without a value
    // nullptr keeps the flag out of usage(), as for -h.
    const char* help;
    // Stores the value and returns an error text, or an empty string when the value is accepted.
    Setter set;
};

std::string windowSize(Options& o, std::string_view v) {
    // Splits at the first x: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2", which
    // parseInt refuses.
    size_t x = v.find('x');
    auto w = x == std::string_view::npos ? std::nullopt : parseInt(v.substr(0, x));
    auto h = x == std::string_view::npos ? std::nullopt : parseInt(v.substr(x + 1));
    // The range is tested on the 64-bit values, before the casts to int below could cut them.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxWindowSide || *h > kMaxWindowSide)
        return "--window wants WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxWindowSide) + "), got " +
               quotedArg(v);
    o.windowWidth = int(*w);
    o.windowHeight = int(*h);
    return "";
}

// An empty field means "flag not given" to the rest of the program, so "--script=" has to be an
// error and not a silent no.
std::string nonEmpty(std::string& field, const char* flag, std::string_view v) {
    if (v.empty()) return std::string(flag) + " wants a value";
    field = std::string(v);
    return "";
}

const std::array<Flag, 15>& flags() {
    // The rows appear in usage() in this order. The array size must equal the number of rows: with
    // fewer, the remaining entries would have a null name, which findFlag cannot compare.
    static const std::array<Flag, 15> table{{
        {"--window", "WxH", "window size in pixels (default 768x1024)", windowSize},
        {"--assets", "DIR", "asset pack folder (default: the generated placeholder pack)",
         [](Options& o, std::string_view v) { return nonEmpty(o.assets, "--assets", v); }},
        {"--writable", "DIR", "folder for settings and saved pictures (default: per-user folder)",
         [](Options& o, std::string_view v) { return nonEmpty(o.writable, "--writable", v); }},
        {"--seed", "N", "seed of the game's random numbers",
         [](Options& o, std::string_view v) -> std::string {
             auto n = parseUnsigned(v);
             if (!n) return "--seed wants an unsigned integer, got " + quotedArg(v) + "";
             o.seed = *n;
             return "";
         }},
        {"--start", "SCENE", "open this scene (class name) after the launch sequence",
         [](Options& o, std::string_view v) { return nonEmpty(o.start, "--start", v); }},
        {"--offline", nullptr, "the simulated host reports no connection",
         [](Options& o, std::string_view) {
             o.offline = true;
             return std::string();
         }},
        {"--ad-delay", "SECONDS", "seconds until an advertisement is ready (negative: never)",
         [](Options& o, std::string_view v) -> std::string {
             auto d = parseDouble(v);
             if (!d) return "--ad-delay wants a number of seconds, got " + quotedArg(v) + "";
             o.adDelay = *d;
             return "";
         }},
        {"--video", "OUTCOME", "rewarded video outcome: completed, closed or unavailable",
         [](Options& o, std::string_view v) -> std::string {
             // These are the words parseVideoOutcome accepts; the two lists must change together.
             if (v != "completed" && v != "closed" && v != "unavailable")
                 return "--video wants completed, closed or unavailable, got " + quotedArg(v) + "";
             o.video = std::string(v);
             return "";
         }},
        {"--headless", nullptr, "no window and no sound device, on the virtual clock",
         [](Options& o, std::string_view) {
             o.headless = true;
             return std::string();
         }},
        {"--script", "FILE", "play a script, then end",
         [](Options& o, std::string_view v) { return nonEmpty(o.script, "--script", v); }},
        {"--tour", "DIR", "visit every scene, writing screenshots and contact_sheet.png into DIR",
         [](Options& o, std::string_view v) { return nonEmpty(o.tour, "--tour", v); }},
        {"--monkey", "EVENTS", "random taps, drags and back presses (with --seed)",
         [](Options& o, std::string_view v) -> std::string {
             auto n = parseInt(v);
             if (!n || *n < 1 || *n > kMaxMonkeyEvents)
                 return "--monkey wants an event count from 1 to " + std::to_string(kMaxMonkeyEvents) +
                        ", got " + quotedArg(v) + "";
             o.monkey = *n;
             return "";
         }},
        {"--trace", "FILE", "write one line per event with the virtual time",
         [](Options& o, std::string_view v) { return nonEmpty(o.trace, "--trace", v); }},
        {"--help", nullptr, "show this text",
         [](Options& o, std::string_view) {
             o.help = true;
             return std::string();
         }},
        {"-h", nullptr, nullptr,
         [](Options& o, std::string_view) {
             o.help = true;
             return std::string();
         }},
    }};
    return table;
}

// Names must match in full; shortened flags are unknown.
const Flag* findFlag(std::string_view name) {
    for (const Flag& f : flags())
        if (name == f.name) return &f;
    return nullptr;
}

// The deepest part of dir that exists (dir itself when it does).
fs::path existingAncestor(const fs::path& dir) {
    std::error_code ec;
    // Walks up until something exists: for /home/u/a/b with only /home/u present the result is
    // /home/u. symlink_status does not follow links, so a dangling link counts as existing, and
    // the callers then find that it is not a folder.
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    while (!p.empty() && !fs::exists(fs::symlink_status(p, ec)) && p != p.parent_path()) p = p.parent_path();
    return p;
}

// Whether dir exists as a folder or could be made: the part of it that exists is a folder we
// may write into. Changes nothing.
std::string checkCreatable(const std::string& dir, const char* flag) {
    fs::path base = existingAncestor(dir);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return std::string(flag) + ": cannot create folder " + quotedArg(dir);
    // Making an entry in a folder takes both write and search permission. The check applies only
    // when something has to be created; if dir itself exists, the write probe in makeWritableDir
    // decides.
    if (::access(base.c_str(), W_OK | X_OK) != 0 && base != fs::absolute(dir, ec).lexically_normal())
        return std::string(flag) + ": cannot create folder " + quotedArg(dir) + ": " + std::strerror(errno);
    return "";
}

// Makes dir level by level, noting each folder made, and proves a file can be made in it.
std::string makeWritableDir(const std::string& dir, const char* flag, MadeFolders& made) {
    std::error_code ec;
    fs::path target = fs::absolute(dir, ec).lexically_normal();
    fs::path base = existingAncestor(dir);
    std::vector<fs::path> levels;
    // Collects the missing levels from the deepest up, and the next loop goes backwards so that
    // parents come first. With /d present and /d/a/b wanted, levels holds b then a, and a is made
    // before b.
    for (fs::path p = target; p != base && !p.empty(); p = p.parent_path()) levels.push_back(p);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        if (!fs::create_directory(*it, ec)) break;
        // create_directory returns true only for a folder it made itself, so undo() leaves alone
        // what was there before.
        made.add(*it);
    }
    // Catches a level that could not be made as well as an existing path that is not a folder.
    if (!fs::is_directory(dir, ec)) return std::string(flag) + ": cannot create folder " + quotedArg(dir);
    // A real probe: access() says yes to root even on a read-only mount.
    fs::path probe = fs::path(dir) / (".write-probe-" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its size is read.
    std::ofstream(probe).put('x');
    // On failure file_size returns the largest possible value, which is not 1, so a probe that
    // could not be created also counts as not writable.
    bool wrote = fs::file_size(probe, ec) == 1;
    fs::remove(probe, ec);
    if (!wrote) return std::string(flag) + ": folder " + quotedArg(dir) + " is not writable";
    return "";
}

// Where settings go when the per-user folder cannot be used: a folder of this user's own in
// the temporary folder, refused when anyone else made it or can write into it.
std::string fallbackWritableDir(std::string& dir, MadeFolders& made) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, as the folder would then depend on where the program was
    // started.
    fs::path root = tmp && tmp[0] == '/' ? fs::path(tmp) : fs::path("/tmp");
    dir = (root / ("velmoranth-" + std::to_string(::getuid()))).string();
    // mkdir creates the folder or fails in a single step, and does not follow a link at that name.
    // Only a folder made here is noted for undo; an existing one goes on to the checks below.
    if (::mkdir(dir.c_str(), 0700) == 0)
        made.add(dir);
    else if (errno != EEXIST)
        return "cannot create " + quotedArg(dir) + ": " + std::strerror(errno);
    struct stat st {};
    // lstat examines the name itself, so a symbolic link fails the folder test even if it points
    // to one. The mask 077 picks the group and other bits: mode 0700 gives 0 and passes, 0750
    // gives 050 and is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return quotedArg(dir) + " is not a private folder of this user";
    return makeWritableDir(dir, "fallback", made);
}

}  // namespace

// Reads the arguments from left to right and stops at the first error. A flag given twice keeps
// its last value, since each setter overwrites the field.
ParsedOptions parseOptions(std::span<const std::string_view> args) {
    ParsedOptions out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only the first "=" splits, so "--trace=a=b" names the file "a=b".
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Flag* flag = findFlag(name);
        if (!flag) {
            out.error = arg.starts_with("-") ? "unknown flag " + quotedArg(name) + " (see --help)"
                                             : "unexpected argument " + quotedArg(arg) + " (see --help)";
            return out;
        }
        // Without this, "--offline=no" would switch offline on, because a switch ignores its
        // value.
        if (!flag->value && value) {
            out.error = std::string(name) + " takes no value";
            return out;
        }
        if (flag->value && !value) {
            if (i + 1 >= args.size()) {
                out.error = std::string(name) + " wants " + flag->value;
                return out;
            }
            // The next argument is taken whatever it looks like. That lets "--ad-delay -1" work,
            // but also makes "--script --tour" look for a script called "--tour".
            value = args[++i];
        }
        if (std::string e = flag->set(out.options, value.value_or("")); !e.empty()) {
            out.error = e;
            return out;
        }
    }
    const Options& o = out.options;
    // Each test counts as 0 or 1, so the sum is the number of modes chosen.
    int modes = !o.script.empty() + !o.tour.empty() + o.monkey.has_value();
    if (modes > 1) out.error = "--script, --tour and --monkey cannot be combined";
    return out;
}

// Parents must be added before the folders inside them, as undo() relies on that order.
void MadeFolders::add(std::filesystem::path dir) { made_.push_back(std::move(dir)); }

void MadeFolders::undo() {
    std::error_code ec;
    // Goes backwards so that a child is gone before its parent is tried. A folder that has gained
    // files stays, and the error is ignored.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) fs::remove(*it, ec);  // empty ones only
    // Makes a second undo() do nothing.
    made_.clear();
}

std::string checkInputs(const Options& o) {
    std::error_code ec;
    if (!o.assets.empty() && !fs::is_directory(o.assets, ec))
        return "--assets: no such folder " + quotedArg(o.assets);
    if (!o.trace.empty()) {
        // A plain name such as "trace.txt" has an empty parent, meaning the current folder, so the
        // parent is tested only when there is one.
        fs::path parent = fs::path(o.trace).parent_path();
        if (fs::is_directory(o.trace, ec)) return "--trace: " + quotedArg(o.trace) + " is a folder";
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return "--trace: no such folder " + quotedArg(parent.string());
    }
    if (!o.writable.empty())
        if (std::string e = checkCreatable(o.writable, "--writable"); !e.empty()) return e;
    if (!o.tour.empty())
        if (std::string e = checkCreatable(o.tour, "--tour"); !e.empty()) return e;
    return "";
}

std::string readScriptFile(const std::string& path, std::string& text) {
    // Non-blocking: a FIFO must not hang the start before it is found out.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "--script: cannot read " + quotedArg(path);
    struct stat st {};
    std::string error;
    // Examines the open descriptor and not the path, so the file that is checked is the one that
    // is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "--script: " + quotedArg(path) + " is not a regular file";
    } else if (uint64_t(st.st_size) > kMaxScriptBytes) {
        error = "--script: " + quotedArg(path) + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                " MB";
    } else {
        text.clear();
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            // A read interrupted by a signal is not an error and is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = "--script: cannot read " + quotedArg(path) + ": " + std::strerror(errno);
            // Ends the loop at the end of the file (0) and also after the error recorded above
            // (-1). In the second case text may hold part of the script, so callers must look at
            // the returned error first.
            if (n <= 0) break;
            text.append(buf, size_t(n));
            // The size is tested again because the file can grow after fstat.
            if (text.size() > kMaxScriptBytes) {
                error = "--script: " + quotedArg(path) + " is larger than " +
                        std::to_string(kMaxScriptBytes >> 20) + " MB";
                break;
            }
        }
    }
    ::close(fd);
    return error;
}

std::string makeFolders(Options& o, MadeFolders& made, std::string& warning) {
    if (!o.tour.empty())
        if (std::string e = makeWritableDir(o.tour, "--tour", made); !e.empty()) return e;
    // A folder the user named gets no fallback: if it cannot be used, the start fails.
    if (!o.writable.empty()) return makeWritableDir(o.writable, "--writable", made);
    // The per-user folder was never named, so it is checked here as --writable would be.
    std::string dir = vel::FileUtils::defaultWritablePath();
    std::string why = makeWritableDir(dir, "the per-user folder", made);
    if (why.empty()) {
        // The chosen folder is written back, so later code finds it in o.writable whether or not
        // the flag was given.
        o.writable = dir;
        return "";
    }
    std::string fallback;
    // When both folders fail, the message carries both reasons.
    if (std::string e = fallbackWritableDir(fallback, made); !e.empty())
        return why + "; no folder to fall back on: " + e;
    // Returned apart from the error because the start goes on; the caller decides when to print
    // it.
    warning = "warning: " + why + "; settings and pictures go to " + quotedArg(fallback) + " instead";
    o.writable = fallback;
    return "";
}

std::string usage() {
    std::string s =
        "usage: velmoranth [flags]\n"
        "Plays Velmoranth in a window (default) or headless on a virtual clock.\n\n";
    for (const Flag& f : flags()) {
        if (!f.help) continue;
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Lines the help texts up at column 22: "  --window WxH" has 14 characters and gets 8
        // spaces. A longer left part is followed by two spaces, so the texts never touch.
        if (left.size() < 22)
            left.resize(22, ' ');
        else
            left += "  ";
        s += left + f.help + "\n";
    }
    return s;
}

}  // namespace desktop
