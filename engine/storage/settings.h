// The persistent key-value store: bool, int and float by key, kept in the writable directory.
// Safe from any thread (the host writes status keys from its own threads).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vel {

using SettingsValue = std::variant<bool, int32_t, float>;
using SettingsMap = std::map<std::string, SettingsValue, std::less<>>;

// The file format: a header line, one "<b|i|f> <key>=<value>" line per key (bytes of the key
// outside printable ASCII, '\' and '=' written as \xHH), and "end <count>" as the last line,
// so that a cut-off file is recognised. nullopt when the text is not such a file.
std::optional<SettingsMap> parseSettings(std::string_view text);
std::string formatSettings(const SettingsMap& values);
// The value as a person reads it: true/false, a decimal integer, a float that reads back exactly.
std::string settingsValueText(const SettingsValue& value);

// Every key of the file at `path` with its value as text, sorted by key, for inspecting a
// store from outside the game. Leaves the file alone; nullopt (and why) when it is damaged.
// A missing file is an empty store.
std::optional<std::vector<std::pair<std::string, std::string>>> listSettingsFile(const std::string& path,
                                                                                 std::string* why = nullptr);

class Settings {
public:
    static constexpr const char* kFileName = "settings.txt";

    // The store of the process, living in FileUtils' writable directory.
    static Settings* getInstance();

    // A store in the writable directory under `fileName`; it follows the writable directory
    // when that changes (pending writes go to the old folder first when it still exists).
    explicit Settings(std::string fileName = kFileName);

    bool getBool(std::string_view key, bool defaultValue = false);
    int getInt(std::string_view key, int defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    void setBool(std::string_view key, bool value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    // Writes the store if it changed since the last flush; false if the write failed.
    bool flush();
    // Drops unflushed changes and reads the file again.
    void reload();

    std::string filePath();
    // Every key with its value as text, sorted by key.
    std::vector<std::pair<std::string, std::string>> entries();

    // Told of every set, value unchanged or not, after it is stored, on the thread that made it
    // (host threads too); for the trace. An empty function removes the observer.
    using WriteObserver = std::function<void(std::string_view key, const SettingsValue& value)>;
    void setWriteObserver(WriteObserver observer);

    // Reads a settings file as the store would; a damaged file is set aside as "<path>.bad"
    // with one log line, and an empty map is returned.
    static SettingsMap loadFile(const std::string& path);

private:
    void syncLocked();
    void loadLocked();
    std::optional<SettingsValue> findLocked(std::string_view key);
    void setLocked(std::string_view key, SettingsValue value);
    void set(std::string_view key, SettingsValue value);

    std::mutex mutex_;
    std::mutex flushMutex_;  // keeps flushes in order, outside the data lock
    std::string fileName_;
    std::string path_;
    uint64_t generation_ = 0;
    bool loaded_ = false;
    bool dirty_ = false;
    SettingsMap values_;
    std::mutex observerMutex_;  // apart from the data lock: the observer may read the store
    WriteObserver observer_;
};

}  // namespace vel
