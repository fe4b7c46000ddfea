// Asset lookup and the writable directory. One process-wide instance; safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

// Largest file of each kind read whole: far above any real asset, so that a huge or endless
// file is refused by its size before it costs memory.
inline constexpr size_t kMaxPictureFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxSoundFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxFontFileBytes = size_t(64) << 20;
inline constexpr size_t kMaxDataFileBytes = size_t(8) << 20;  // plists, passages, settings
// What getDataFromFile's why says for a name that is not in the asset folders.
inline constexpr std::string_view kFileNotFound = "file not found";

// Assets that are not plain files (on a device: inside the app package). Names are relative,
// normalised and never climb out ("..").
class AssetSource {
public:
    virtual ~AssetSource() = default;
    virtual bool exists(const std::string& name) const = 0;
    // The whole asset; nullopt and why when it is missing, unreadable or larger than maxBytes.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name, size_t maxBytes,
                                                     std::string* why) const = 0;
};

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

    // Whole file contents through fullPathForFilename; nullopt when missing, unreadable, not a
    // plain file or larger than maxBytes (checked before reading). why, when given, says which.
    std::optional<std::vector<uint8_t>> getDataFromFile(std::string_view name,
                                                        size_t maxBytes = kMaxDataFileBytes,
                                                        std::string* why = nullptr) const;
    std::optional<std::string> getStringFromFile(std::string_view name, size_t maxBytes = kMaxDataFileBytes,
                                                 std::string* why = nullptr) const;

    // Asked for a relative name that no search folder holds; null removes it.
    void setAssetSource(std::shared_ptr<const AssetSource> source);

    // The per-user folder for saved files, always absolute and ending in '/', created on demand.
    std::string getWritablePath() const;
    // The writable folder used when none is set ($XDG_DATA_HOME or ~/.local/share), not created.
    static std::string defaultWritablePath();
    void setWritablePath(std::string path);
    // Bumped whenever the writable directory changes, so stores living there can reload.
    uint64_t writablePathGeneration() const;

    // Replaces the file at fullPath atomically (temporary file, fsync, rename, fsync of the
    // folder): readers see the old or the new contents, never a torn file.
    bool writeDataToFile(std::span<const uint8_t> data, const std::string& fullPath) const;
    bool writeStringToFile(std::string_view text, const std::string& fullPath) const;

    // For outputs a user names: the rename above would turn a device, FIFO, link or folder at
    // fullPath into a plain file, so only a missing path or a plain file may be replaced.
    // false, and why, otherwise.
    static bool isReplaceable(const std::string& fullPath, std::string* why = nullptr);
    // Removes the temporaries in dir that an earlier writer of ours left when it was killed
    // mid-write ("<name>.tmp-<pid>-<n>" whose process is gone). Returns how many went.
    static int sweepStaleTemporaries(const std::string& dir, std::string_view namePrefix = "");

private:
    FileUtils();
    std::shared_ptr<const AssetSource> sourceFor(std::string_view name, std::string& sourceName) const;
    struct State;
    State* state_;
};

}  // namespace vel
