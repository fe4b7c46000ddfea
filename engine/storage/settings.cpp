/*
 * Keeps key-value settings in memory, backed by one file in the writable directory. Reads and
 * writes go through syncLocked, which loads the file on first use and again when the writable
 * path's generation changes; a changed value only marks the map dirty until flush writes it out.
 * mutex_ guards the map, its path and flags, flushMutex_ keeps flushes and reloads apart, and
 * observerMutex_ covers the observer. Code that needs both takes flushMutex_ before mutex_.
 */
#include "engine/storage/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"

namespace fs = std::filesystem;

namespace vel {
namespace {

// Far above anything the game stores; a bigger file is not ours.
constexpr size_t kMaxFileSize = 4 << 20;

enum class ReadResult { Ok, Missing, Failed };

// Appends the file to out block by block. why doubles as the error flag, so it must come in empty:
// the result is Ok only if nothing was written to it.
ReadResult readWhole(const std::string& path, std::string& out, std::string& why) {
    // Non-blocking, so a FIFO in the file's place cannot hang the launch with the store locked.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return ReadResult::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        if (n <= 0) break;
        out.append(buf, size_t(n));
        if (out.size() > kMaxFileSize) {
            why = "too large";
            break;
        }
    }
    ::close(fd);
    return why.empty() ? ReadResult::Ok : ReadResult::Failed;
}

void setAside(const std::string& path, const std::string& why) {
    std::string bad = path + ".bad";
    std::error_code ec;
    // A rename cannot put a file over a directory, so whatever holds the .bad name is removed
    // first; only the latest damaged file is kept.
    fs::remove_all(bad, ec);
    fs::rename(path, bad, ec);
    if (ec) {
        logLine("settings file " + path + " is damaged (" + why + ") and could not be set aside (" +
                ec.message() + "); using defaults");
    } else {
        logLine("settings file " + path + " is damaged (" + why + "); set aside as " + bad +
                ", using defaults");
    }
}

// The store in the file: empty when there is none, nullopt (and why) when it is damaged.
std::optional<SettingsMap> readStore(const std::string& path, std::string& why) {
    std::string text;
    switch (readWhole(path, text, why)) {
        case ReadResult::Missing:
            // No file is the normal first start, not damage, so nothing is set aside.
            return SettingsMap{};
        case ReadResult::Failed:
            why = "unreadable: " + why;
            return std::nullopt;
        case ReadResult::Ok:
            break;
    }
    auto values = parseSettings(text);
    if (!values) why = text.empty() ? "empty" : "not a settings file or cut off";
    return values;
}

std::vector<std::pair<std::string, std::string>> asText(const SettingsMap& values) {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values.size());
    for (const auto& [k, v] : values) out.emplace_back(k, settingsValueText(v));
    return out;
}

// Converting a float outside int's range is undefined, so the limits come first: 3e9 gives
// 2147483647, NaN gives the fallback. The upper literal rounds to 2147483648 as a float, hence >=.
int toInt(float f, int fallback) {
    if (!std::isfinite(f)) return fallback;
    if (f >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(f);
}

}  // namespace

// Only reads: unlike loadFile, it leaves a damaged file in place. A missing file gives an empty
// list, not nullopt.
std::optional<std::vector<std::pair<std::string, std::string>>> listSettingsFile(const std::string& path,
                                                                                 std::string* why) {
    std::string reason;
    auto values = readStore(path, reason);
    if (!values) {
        if (why) *why = reason;
        return std::nullopt;
    }
    return asText(*values);
}

Settings* Settings::getInstance() {
    static Settings* instance = new Settings;  // host threads may still write during static teardown
    return instance;
}

Settings::Settings(std::string fileName) : fileName_(std::move(fileName)) {}

SettingsMap Settings::loadFile(const std::string& path) {
    std::string why;
    auto values = readStore(path, why);
    if (!values) {
        setAside(path, why);
        return {};
    }
    return std::move(*values);
}

// Opens the store in the current writable directory.
void Settings::loadLocked() {
    FileUtils* fu = FileUtils::getInstance();
    // Read before the path, so a generation change after this line makes the next syncLocked load
    // again.
    generation_ = fu->writablePathGeneration();
    path_ = fu->getWritablePath() + fileName_;
    values_ = loadFile(path_);
    // Temporaries of any of our files that a killed writer left in this folder.
    FileUtils::sweepStaleTemporaries(fu->getWritablePath());
    dirty_ = false;
    loaded_ = true;
}

// The caller holds mutex_. Unsaved values belong to the old folder, so they are written to the old
// path_, if that folder still exists, before loadLocked replaces both.
void Settings::syncLocked() {
    FileUtils* fu = FileUtils::getInstance();
    if (loaded_ && fu->writablePathGeneration() == generation_) return;
    if (loaded_ && dirty_) {
        std::error_code ec;
        if (fs::is_directory(fs::path(path_).parent_path(), ec))
            fu->writeStringToFile(formatSettings(values_), path_);
    }
    loadLocked();
}

std::optional<SettingsValue> Settings::findLocked(std::string_view key) {
    syncLocked();
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Settings::setLocked(std::string_view key, SettingsValue value) {
    syncLocked();
    auto it = values_.find(key);
    // An equal value leaves dirty_ alone, which spares a file write. The stored type counts too:
    // float 1 over int 1 is a change.
    if (it != values_.end() && it->second == value) return;
    if (it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
    dirty_ = true;
}

bool Settings::getBool(std::string_view key, bool defaultValue) {
    std::lock_guard lock(mutex_);
    auto v = findLocked(key);
    if (!v) return defaultValue;
    return std::visit([](auto x) { return x != 0; }, *v);
}

int Settings::getInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(mutex_);
    auto v = findLocked(key);
    if (!v) return defaultValue;
    if (const float* f = std::get_if<float>(&*v)) return toInt(*f, defaultValue);
    return std::visit([](auto x) { return int(x); }, *v);
}

float Settings::getFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(mutex_);
    auto v = findLocked(key);
    if (!v) return defaultValue;
    return std::visit([](auto x) { return float(x); }, *v);
}

// The observer runs after mutex_ is released, so it may read settings, but under observerMutex_,
// so it must not call set or setWriteObserver. It also hears of writes that change nothing.
void Settings::set(std::string_view key, SettingsValue value) {
    {
        std::lock_guard lock(mutex_);
        setLocked(key, value);
    }
    std::lock_guard lock(observerMutex_);
    if (observer_) observer_(key, value);
}

void Settings::setBool(std::string_view key, bool value) { set(key, value); }
void Settings::setInt(std::string_view key, int value) { set(key, int32_t(value)); }
void Settings::setFloat(std::string_view key, float value) { set(key, value); }

void Settings::setWriteObserver(WriteObserver observer) {
    std::lock_guard lock(observerMutex_);
    observer_ = std::move(observer);
}

bool Settings::flush() {
    std::lock_guard order(flushMutex_);
    SettingsMap snapshot;
    std::string path;
    {
        std::lock_guard lock(mutex_);
        syncLocked();
        if (!dirty_) return true;
        snapshot = values_;
        path = path_;
        // Cleared together with the snapshot, not after the write: a set that arrives while the
        // file is being written marks the map dirty again and is kept for the next flush.
        dirty_ = false;
    }
    if (FileUtils::getInstance()->writeStringToFile(formatSettings(snapshot), path)) return true;
    std::lock_guard lock(mutex_);
    // After a switch to another folder, the values in memory belong to a different file, so this
    // failure must not mark them.
    if (path == path_) dirty_ = true;  // try again on the next flush
    return false;
}

// Drops unsaved changes, since loadLocked does not write them first. Taking flushMutex_ lets a
// running flush finish before the file is read.
void Settings::reload() {
    std::lock_guard order(flushMutex_);
    std::lock_guard lock(mutex_);
    loadLocked();
}

std::string Settings::filePath() {
    std::lock_guard lock(mutex_);
    syncLocked();
    return path_;
}

std::vector<std::pair<std::string, std::string>> Settings::entries() {
    std::lock_guard lock(mutex_);
    syncLocked();
    return asText(values_);
}

}  // namespace vel
