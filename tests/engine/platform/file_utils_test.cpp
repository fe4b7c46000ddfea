/*
 * Exercises the FileUtils singleton on a small folder tree built afresh for each test: finding
 * names along the search paths, refusing names that lead out of them, size limits, whole-file
 * writes, sweeping leftovers, and falling back to an asset source. Search paths and writable path
 * are process-wide, so the fixture saves them, points them at its own folders and restores them
 * afterwards. It also records log lines, because several tests check what was reported as well as
 * what was returned.
 */
#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = temp_.path();
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "a" / "sub");
        fs::create_directories(root_ / "b");
        // The same name exists in both folders with different contents, so the text that comes
        // back tells which folder answered.
        write(root_ / "a" / "one.png", "A1");
        write(root_ / "a" / "sub" / "deep.plist", "deep");
        write(root_ / "b" / "one.png", "B1");
        write(root_ / "b" / "two.mp3", "B2");
        // Beside the search folders, not inside them: a file that exists and must still not be
        // reachable.
        write(root_ / "secret.txt", "outside");
        savedPaths_ = fu()->getSearchPaths();
        savedWritable_ = fu()->getWritablePath();
        fu()->setSearchPaths({(root_ / "a").string(), (root_ / "b").string()});
        fu()->setWritablePath((root_ / "w").string());
        // Tests count log lines, so messages already logged once by an earlier test must be able
        // to appear again.
        vel::resetLogOnce();
        logId_ = vel::addLogObserver([this](std::string_view l) { log_.emplace_back(l); });
    }
    void TearDown() override {
        // The observer writes into this fixture, so it has to go before the fixture is destroyed.
        vel::removeLogObserver(logId_);
        fu()->setSearchPaths(savedPaths_);
        fu()->setWritablePath(savedWritable_);
    }
    static vel::FileUtils* fu() { return vel::FileUtils::getInstance(); }
    static void write(const fs::path& p, const std::string& s) { testsupport::writeFile(p, s); }

    testsupport::TempDir temp_{"files"};
    fs::path root_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    std::vector<std::string> log_;
    int logId_ = 0;
};

TEST_F(FileUtilsTest, LooksUpNamesInSearchOrderAndRefusesEscapes) {
    const std::string a = (root_ / "a").string() + "/", b = (root_ / "b").string() + "/";
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"one.png", a + "one.png"},  // first folder wins
        {"two.mp3", b + "two.mp3"},  // falls through to the second
        {"sub/deep.plist", a + "sub/deep.plist"},
        {"sub/./../sub/deep.plist", a + "sub/deep.plist"},
        {"missing.png", ""},
        {"sub", ""},  // a folder is not a file
        {"", ""},
        {"../secret.txt", ""},
        {"sub/../../secret.txt", ""},
        {(root_ / "secret.txt").string(), ""},  // absolute, outside every root
        {"/etc/passwd", ""},
        {b + "two.mp3", b + "two.mp3"},  // absolute inside a search folder
        {b + "../secret.txt", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu()->fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(fu()->isFileExist(c.name), !c.expected.empty()) << c.name;
        // Lookup, existence and reading must agree on every name, including the refused ones.
        EXPECT_EQ(fu()->getDataFromFile(c.name).has_value(), !c.expected.empty()) << c.name;
    }
    int rejected = 0;
    for (const auto& l : log_) rejected += l.find("rejected") != std::string::npos;
    // Five names lead outside: two relative ones, two absolute ones, and the one that climbs out
    // of folder b. Each is asked for three times and still counts once. A missing file, a folder
    // and an empty name are plain misses and are not counted.
    EXPECT_EQ(rejected, 5);
}

TEST_F(FileUtilsTest, AbsoluteNamesInsideARelativeSearchFolderAreFound) {
    auto cwd = fs::current_path();
    fs::current_path(root_);
    fu()->setSearchPaths({"b"});
    std::string full = (root_ / "b" / "two.mp3").string();
    EXPECT_EQ(fu()->fullPathForFilename(full), full);
    // The result keeps the form of the search folder, so it is relative here, while an absolute
    // name comes back as it was given.
    EXPECT_EQ(fu()->fullPathForFilename("two.mp3"), "b/two.mp3");
    EXPECT_EQ(fu()->fullPathForFilename((root_ / "secret.txt").string()), "");
    // The working directory belongs to the whole process. Only EXPECT checks come before this
    // line, so a failed one does not skip it.
    fs::current_path(cwd);
}

TEST_F(FileUtilsTest, SearchPathsCanBePrependedAndAppended) {
    // Folder b is already on the list, in second place; adding it at the front makes its copy of
    // one.png win.
    fu()->addSearchPath((root_ / "b").string(), true);
    EXPECT_EQ(fu()->getStringFromFile("one.png"), "B1");
    fu()->setSearchPaths({(root_ / "a").string()});
    fu()->addSearchPath((root_ / "b").string());
    EXPECT_EQ(fu()->getStringFromFile("one.png"), "A1");
    EXPECT_EQ(fu()->getStringFromFile("two.mp3"), "B2");
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashIsCreatedAndBumpsGeneration) {
    // Compared with a starting value, since setting the path in SetUp and in other tests moves the
    // counter too.
    uint64_t gen = fu()->writablePathGeneration();
    fu()->setWritablePath((root_ / "w").string() + "/");  // same folder: no change
    EXPECT_EQ(fu()->writablePathGeneration(), gen);
    fu()->setWritablePath((root_ / "fresh" / "dir").string());
    EXPECT_EQ(fu()->writablePathGeneration(), gen + 1);
    std::string w = fu()->getWritablePath();
    EXPECT_EQ(w, (root_ / "fresh" / "dir").string() + "/");
    EXPECT_TRUE(fs::is_directory(w));
    // Kept absolute: full paths built on it must not read as asset names.
    fu()->setWritablePath(fs::relative(root_ / "rel").string());
    EXPECT_EQ(fu()->getWritablePath(), (root_ / "rel").string() + "/");
}

TEST_F(FileUtilsTest, WriteReplacesWholeFileAndLeavesNoTemporaries) {
    std::string path = fu()->getWritablePath() + "saveImage.png";
    // The large file is written first, so bytes left over from it would show behind the small one.
    // The small one contains zeros, which would cut it short if it were treated as C text.
    std::vector<uint8_t> big(200000, 7), small = {0, 1, 0, 2};
    ASSERT_TRUE(fu()->writeDataToFile(big, path));
    ASSERT_TRUE(fu()->writeDataToFile(small, path));
    EXPECT_EQ(fu()->getDataFromFile(path), small);  // absolute paths inside the writable dir are allowed
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fu()->getWritablePath()))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"saveImage.png"});
}

TEST_F(FileUtilsTest, AssetsAreRefusedBySizeBeforeTheyAreRead) {
    // Sparse: a gigabyte of name only, no disk and no memory.
    write(root_ / "a" / "huge.png", "");
    fs::resize_file(root_ / "a" / "huge.png", size_t(1) << 30);
    write(root_ / "a" / "small.png", "fits");
    std::string why;
    EXPECT_EQ(fu()->getDataFromFile("huge.png", vel::kMaxPictureFileBytes, &why), std::nullopt);
    EXPECT_EQ(why, "file too large (1073741824 bytes; the limit is 64 MB)");
    // The limit is inclusive: the 4 bytes of "fits" pass a limit of 4 and are refused at 3.
    EXPECT_EQ(fu()->getStringFromFile("small.png", 4, &why), "fits");
    EXPECT_EQ(fu()->getStringFromFile("small.png", 3, &why), std::nullopt);
    EXPECT_EQ(fu()->getDataFromFile("absent.png", vel::kMaxPictureFileBytes, &why), std::nullopt);
    EXPECT_EQ(why, vel::kFileNotFound);
    // A FIFO under an asset's name is no asset, and never waited on.
    ASSERT_EQ(::mkfifo((root_ / "a" / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(fu()->getDataFromFile("pipe.png", vel::kMaxPictureFileBytes, &why), std::nullopt);
}

TEST_F(FileUtilsTest, OnlyAMissingPathOrAPlainFileMayBeReplaced) {
    write(root_ / "plain.png", "x");
    // The link leads to a plain file that may be replaced, yet the link is refused: the path
    // itself is judged, not its target.
    fs::create_symlink(root_ / "plain.png", root_ / "link.png");
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    const struct {
        fs::path path;
        bool replaceable;
        const char* why;
    } cases[] = {
        {root_ / "new.png", true, ""},
        {root_ / "plain.png", true, ""},
        {root_ / "link.png", false, "is a symbolic link, not a regular file; refusing to replace it"},
        {root_ / "fifo", false, "is a FIFO, not a regular file; refusing to replace it"},
        {root_ / "a", false, "is a folder, not a regular file; refusing to replace it"},
        {"/dev/null", false, "is a device, not a regular file; refusing to replace it"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(vel::FileUtils::isReplaceable(c.path.string(), &why), c.replaceable) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
    }
}

TEST_F(FileUtilsTest, SweepRemovesOnlyTemporariesWhoseWriterIsGone) {
    // Makes a process id that is known to be gone. The child leaves through _exit, so it does not
    // run exit handlers or flush buffers inherited from the test run.
    pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child still occupies its process id, and its files could
    // pass for those of a live writer.
    waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    fs::path w = root_ / "w";
    fs::create_directories(w);
    for (std::string name : {"a.png.tmp-" + dead + "-0", "settings.txt.tmp-" + dead + "-17"})
        write(w / name, "half");
    // Each name misses one condition: the writer is this running process, the id is not a number,
    // the trailing number is absent, nothing stands before ".tmp-", or it is an ordinary file.
    const std::string keep[] = {"a.png.tmp-" + alive + "-1", "a.png.tmp-x-1", "a.png.tmp-" + dead,
                                ".tmp-" + dead + "-1", "a.png"};
    for (const std::string& name : keep) write(w / name, "keep");
    // The name fits the pattern, but it belongs to a folder, which the sweep must leave.
    fs::create_directory(w / ("dir.tmp-" + dead + "-2"));
    EXPECT_EQ(vel::FileUtils::sweepStaleTemporaries(w.string()), 2);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(w)) left.push_back(e.path().filename());
    // Directory iteration has no defined order, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(keep), std::end(keep));
    expected.push_back("dir.tmp-" + dead + "-2");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(FileUtilsTest, WriteIntoMissingFolderFailsAndSaysSo) {
    std::string path = (root_ / "nowhere" / "x.bin").string();
    EXPECT_FALSE(fu()->writeStringToFile("data", path));
    // The missing parent folder is not created on the way, so nothing may exist at the path
    // afterwards.
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(path), std::string::npos);
}

}  // namespace

namespace {

// An app package's assets in memory; it notes every name it is asked for.
class PackageAssets : public vel::AssetSource {
public:
    bool exists(const std::string& name) const override {
        asked.push_back(name);
        return files.count(name) > 0;
    }
    std::optional<std::vector<uint8_t>> read(const std::string& name, size_t maxBytes,
                                             std::string* why) const override {
        asked.push_back(name);
        auto it = files.find(name);
        // A file of exactly maxBytes is still returned. The reason tells a missing name from one
        // that is too large.
        if (it == files.end() || it->second.size() > maxBytes) {
            if (why) *why = it == files.end() ? "missing" : "too large";
            return std::nullopt;
        }
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    std::map<std::string, std::string> files;
    // Mutable because both const methods record the names they are given, in the form in which
    // they arrive.
    mutable std::vector<std::string> asked;
};

TEST_F(FileUtilsTest, NamesTheFoldersLackComeFromTheAssetSourceNormalisedAndNeverEscaping) {
    auto assets = std::make_shared<PackageAssets>();
    assets->files = {{"pack.png", "P"}, {"sub/x.plist", "X"}, {"one.png", "package copy"}};
    fu()->setAssetSource(assets);
    auto text = [](std::string_view name) { return fu()->getStringFromFile(name, 100).value_or("<none>"); };
    EXPECT_EQ(text("one.png"), "A1");  // a folder's file comes first
    EXPECT_EQ(text("pack.png"), "P");
    EXPECT_EQ(text("sub/./x.plist"), "X");
    EXPECT_TRUE(fu()->isFileExist("pack.png"));
    EXPECT_FALSE(fu()->isFileExist("nope.png"));
    std::string why;
    // With a limit of 0 even the one byte of "P" is too much, and the source's own reason must
    // reach the caller.
    EXPECT_FALSE(fu()->getDataFromFile("pack.png", 0, &why));
    EXPECT_EQ(why, "too large");
    // Cleared so that the check below sees only the bad names, which must be turned away before
    // the source is asked at all.
    assets->asked.clear();
    for (std::string_view bad : {"../secret.txt", "sub/../../secret.txt", "/etc/passwd", ""})
        EXPECT_EQ(text(bad), "<none>") << bad;
    EXPECT_TRUE(assets->asked.empty()) << assets->asked.front();
    // The singleton outlives this test, so the source is taken out again; the same name must then
    // no longer be found.
    fu()->setAssetSource(nullptr);
    EXPECT_EQ(text("pack.png"), "<none>");
}

}  // namespace
