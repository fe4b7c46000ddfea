// Asset lookup and the writable directory. One process-wide instance; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Folders searched in order for asset names (the asset pack folder by default).
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(std::string path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // Full path of an asset, or "" when it is missing or the name is not allowed. A relative
    // name may not climb out of the search path (".."); an absolute path is accepted only
    // when it lies inside a search path or the writable directory.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;

    // Whole file contents through fullPathForFilename; nullopt when missing or unreadable.
    std::optional<std::vector<uint8_t>> getDataFromFile(std::string_view name) const;
    std::optional<std::string> getStringFromFile(std::string_view name) const;

    // The per-user folder for saved files, always ending in '/', created on demand.
    std::string getWritablePath() const;
    void setWritablePath(std::string path);
    // Bumped whenever the writable directory changes, so stores living there can reload.
    uint64_t writablePathGeneration() const;

    // Replaces the file at fullPath atomically (temporary file, fsync, rename, fsync of the
    // folder): readers see the old or the new contents, never a torn file.
    bool writeDataToFile(std::span<const uint8_t> data, const std::string& fullPath) const;
    bool writeStringToFile(std::string_view text, const std::string& fullPath) const;

private:
    FileUtils();
    struct State;
    State* state_;
};

}  // namespace vel
