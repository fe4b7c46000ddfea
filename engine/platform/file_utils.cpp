/*
 * Resolves asset names to files, reads them under a size limit, and replaces saved files whole. A
 * read first tries the search folders through fullPathForFilename; when that yields no path,
 * sourceFor offers the name to the installed AssetSource. Names are normalised as text and refused
 * when they leave the permitted roots. Writes take the full path as given, fill a temporary beside
 * the target and rename it into place; sweepStaleTemporaries removes temporaries whose writer has
 * died. The folders and the source share one mutex, held just to copy or replace them, so disk
 * work runs unlocked.
 */
#include "engine/platform/file_utils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace vel {

// The mutex guards the folders and the source. The generation is atomic, so it can be polled
// without the lock.
struct FileUtils::State {
    mutable std::mutex mutex;
    std::vector<std::string> searchPaths;
    std::string writablePath;
    std::atomic<uint64_t> writableGeneration{0};
    std::shared_ptr<const AssetSource> assets;
};

namespace {

// An empty path stays empty; a slash added to it would name the filesystem root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// True when `path` (already normalised) is `root` or lies below it.
bool isInside(const fs::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    fs::path r = fs::absolute(root, ec).lexically_normal();  // roots may be given relative to the cwd
    if (ec) return false;
    // With root "/a/assets/", "/a/assets/x.png" gives "x.png" and is inside, while
    // "/a/assets2/x.png" gives "../assets2/x.png" and is not. The root itself gives ".".
    auto rel = path.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again. A
            // short write is no error either: the loop goes on with the rest.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Files in the writable folder are named by full path, and a relative one would be read as an
// asset name: the folder is kept absolute.
std::string absolutePath(std::string path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

constexpr std::string_view kTempMark = ".tmp-";

// The writer's pid of "<name>.tmp-<pid>-<n>", or 0 when the name is not one of our temporaries.
pid_t temporaryWriter(std::string_view name) {
    // The last mark counts, since the target's own name may contain one. "save.json.tmp-4321-7"
    // leaves "4321-7" and gives 4321; a name that starts with the mark has no target and gives 0.
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + kTempMark.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    auto digits = [](std::string_view d) {
        // Ten digits at most, so the conversion below cannot overflow a 64-bit long.
        return !d.empty() && d.size() <= 10 && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return 0;
    long pid = std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
    // Zero and out-of-range numbers count as no writer. kill would take pid 0 to mean the caller's
    // whole process group, not one process.
    return pid > 0 && pid <= 0x3fffffff ? pid_t(pid) : 0;
}

// Signal 0 delivers nothing and just tests for existence. EPERM means that the process exists but
// belongs to another user.
bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

void syncFolder(const fs::path& file) {
    fs::path dir = file.parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string FileUtils::defaultWritablePath() {
    // A relative value is ignored, and HOME is tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withSlash(xdg) + "velmoranth/";
    }
    if (const char* home = std::getenv("HOME"); home && home[0]) {
        return withSlash(home) + ".local/share/velmoranth/";
    }
    return "velmoranth-data/";
}

FileUtils::FileUtils() : state_(new State) {
#ifdef VEL_DEFAULT_ASSET_DIR
    state_->searchPaths.push_back(withSlash(VEL_DEFAULT_ASSET_DIR));
#endif
    // The last fallback of defaultWritablePath is relative, so it is fixed here against the
    // current folder; a later chdir does not move it.
    state_->writablePath = withSlash(absolutePath(defaultWritablePath()));
}

FileUtils* FileUtils::getInstance() {
    // Never deleted, so threads and static destructors still running at exit can go on using it.
    static FileUtils* instance = new FileUtils;  // lives until the process ends
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    for (auto& p : paths) p = withSlash(std::move(p));
    std::lock_guard lock(state_->mutex);
    state_->searchPaths = std::move(paths);
}

void FileUtils::addSearchPath(std::string path, bool front) {
    path = withSlash(std::move(path));
    std::lock_guard lock(state_->mutex);
    auto& v = state_->searchPaths;
    v.insert(front ? v.begin() : v.end(), std::move(path));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(state_->mutex);
    return state_->searchPaths;
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return "";
    if (name.find('\0') != std::string_view::npos) {
        logOnce("badname:" + std::string(name), "file name rejected (contains a NUL byte)");
        return "";
    }
    // Normalising first lets the checks see where a name really leads: "ui/../a.png" becomes
    // "a.png", and "ui/../../a.png" becomes "../a.png".
    fs::path normal = fs::path(name).lexically_normal();
    std::vector<std::string> roots;
    std::string writable;
    {
        std::lock_guard lock(state_->mutex);
        // Copies, so that the file system is queried without holding the lock.
        roots = state_->searchPaths;
        writable = state_->writablePath;
    }
    if (normal.is_absolute()) {
        bool allowed = isInside(normal, writable);
        for (const auto& r : roots) allowed = allowed || isInside(normal, r);
        if (!allowed) {
            logOnce("badname:" + std::string(name),
                    "file name rejected (outside the asset and writable folders): " + std::string(name));
            return "";
        }
        return isRegularFile(normal) ? normal.string() : "";
    }
    // Looking at the first element is enough, because normalising a relative path leaves any
    // remaining ".." at the front.
    if (normal.empty() || *normal.begin() == "..") {
        logOnce("badname:" + std::string(name),
                "file name rejected (outside the asset folder): " + std::string(name));
        return "";
    }
    // The first folder holding the name wins, so a folder added with front set overrides the
    // others.
    for (const auto& r : roots) {
        fs::path candidate = fs::path(r) / normal;
        if (isRegularFile(candidate)) return candidate.string();
    }
    return "";
}

void FileUtils::setAssetSource(std::shared_ptr<const AssetSource> source) {
    std::lock_guard lock(state_->mutex);
    state_->assets = std::move(source);
}

// The asset source for a name the folders do not hold, with the name as the source wants it;
// null for names it may not see (absolute, climbing out, NUL bytes).
std::shared_ptr<const AssetSource> FileUtils::sourceFor(std::string_view name,
                                                        std::string& sourceName) const {
    std::shared_ptr<const AssetSource> source;
    {
        std::lock_guard lock(state_->mutex);
        // The shared pointer keeps the source alive through the caller's read, even if
        // setAssetSource replaces it meanwhile.
        source = state_->assets;
    }
    if (!source || name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    fs::path normal = fs::path(name).lexically_normal();
    if (normal.empty() || normal.is_absolute() || *normal.begin() == "..") return nullptr;
    sourceName = normal.generic_string();
    return source;
}

bool FileUtils::isFileExist(std::string_view name) const {
    // Same order as getDataFromFile: folders first, then the source.
    if (!fullPathForFilename(name).empty()) return true;
    std::string sourceName;
    auto source = sourceFor(name, sourceName);
    return source && source->exists(sourceName);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(std::string_view name, size_t maxBytes,
                                                               std::string* why) const {
    auto fail = [why](std::string reason) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        std::string sourceName;
        // The source applies the limit and fills in why itself, so its result is passed on
        // unchanged.
        if (auto source = sourceFor(name, sourceName)) return source->read(sourceName, maxBytes, why);
        return fail(std::string(kFileNotFound));
    }
    // Non-blocking: should a FIFO have taken the file's place since the lookup, do not wait on it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    // Checks the open descriptor, not the path, so the answer is about the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("file too large (" + std::to_string(st.st_size) + " bytes; the limit is " +
                    megabytes(maxBytes) + ")");
    }
    std::vector<uint8_t> data;
    // The size was checked against maxBytes just above, which bounds this allocation. It is merely
    // a hint: the loop reads until the end of the file, whatever size was reported.
    data.reserve(size_t(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before close, which may change errno.
            int err = errno;
            ::close(fd);
            return fail(std::string("read error: ") + std::strerror(err));
        }
        if (n == 0) break;
        if (data.size() + size_t(n) > maxBytes) {  // it grew while being read
            ::close(fd);
            return fail("file too large (the limit is " + megabytes(maxBytes) + ")");
        }
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name, size_t maxBytes,
                                                        std::string* why) const {
    auto data = getDataFromFile(name, maxBytes, why);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard lock(state_->mutex);
        path = state_->writablePath;
    }
    std::error_code ec;
    // A failure is not reported here; the path is returned all the same, and the later write is
    // what fails.
    fs::create_directories(path, ec);
    return path;
}

void FileUtils::setWritablePath(std::string path) {
    path = withSlash(absolutePath(std::move(path)));
    std::lock_guard lock(state_->mutex);
    // Setting the same folder again leaves the generation alone, so stores do not reload for
    // nothing.
    if (path == state_->writablePath) return;
    state_->writablePath = std::move(path);
    // Bumped under the lock, after the path has changed: whoever sees the new number gets the new
    // path, or a later one, from getWritablePath.
    state_->writableGeneration.fetch_add(1);
}

uint64_t FileUtils::writablePathGeneration() const { return state_->writableGeneration.load(); }

bool FileUtils::writeDataToFile(std::span<const uint8_t> data, const std::string& fullPath) const {
    // The pid separates processes and the counter separates calls within one, so concurrent
    // writers do not share a temporary. temporaryWriter parses this name, so the two must change
    // together.
    static std::atomic<unsigned> counter{0};
    std::string tmp =
        fullPath + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // O_EXCL fails if the name already exists, so a file or link already there is never written
    // through.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logFormat("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The data is synced before the rename; otherwise a power cut could leave the new name
    // pointing at incomplete contents.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // Keeps the reason for a failed write or sync, since close and unlink may overwrite errno.
    int err = errno;
    // close stands first so that it runs even after a failed write; its own failure also counts.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        logFormat("cannot write %s: %s", fullPath.c_str(), std::strerror(err));
        return false;
    }
    // Makes the rename itself durable. By now the new contents are in place, so this step does not
    // affect the result.
    syncFolder(fullPath);
    return true;
}

bool FileUtils::writeStringToFile(std::string_view text, const std::string& fullPath) const {
    return writeDataToFile({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, fullPath);
}

bool FileUtils::isReplaceable(const std::string& fullPath, std::string* why) {
    struct stat st {};
    // lstat, so that a link is judged as a link and not by its target.
    if (::lstat(fullPath.c_str(), &st) != 0) {
        // Just a missing path is free to use; any other error, such as a forbidden folder, counts
        // as a refusal.
        if (errno == ENOENT) return true;
        if (why) *why = std::strerror(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    if (why) {
        *why = S_ISLNK(st.st_mode)    ? "is a symbolic link"
               : S_ISDIR(st.st_mode)  ? "is a folder"
               : S_ISFIFO(st.st_mode) ? "is a FIFO"
               : S_ISSOCK(st.st_mode) ? "is a socket"
                                      : "is a device";
        *why += ", not a regular file; refusing to replace it";
    }
    return false;
}

int FileUtils::sweepStaleTemporaries(const std::string& dir, std::string_view namePrefix) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened sets ec and ends the loop at once, giving 0; an error midway
    // ends it with the count so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.starts_with(namePrefix)) continue;
        pid_t writer = temporaryWriter(name);
        // Files of this process are skipped, as another thread may be writing one now. A dead
        // writer's pid may have been reused, in which case the file just stays for a later sweep.
        if (writer == 0 || writer == ::getpid() || processAlive(writer)) continue;
        std::error_code statEc;
        // is_regular_file follows links, so links need the second test.
        if (!it->is_regular_file(statEc) || it->is_symlink(statEc)) continue;
        if (fs::remove(it->path(), statEc)) ++removed;
    }
    return removed;
}

}  // namespace vel
