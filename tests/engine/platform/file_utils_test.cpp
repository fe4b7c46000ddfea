#include "engine/platform/file_utils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vel-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "a" / "sub");
        fs::create_directories(root_ / "b");
        write(root_ / "a" / "one.png", "A1");
        write(root_ / "a" / "sub" / "deep.plist", "deep");
        write(root_ / "b" / "one.png", "B1");
        write(root_ / "b" / "two.mp3", "B2");
        write(root_ / "secret.txt", "outside");
        savedPaths_ = fu()->getSearchPaths();
        savedWritable_ = fu()->getWritablePath();
        fu()->setSearchPaths({(root_ / "a").string(), (root_ / "b").string()});
        fu()->setWritablePath((root_ / "w").string());
        vel::resetLogOnce();
        logId_ = vel::addLogObserver([this](std::string_view l) { log_.emplace_back(l); });
    }
    void TearDown() override {
        vel::removeLogObserver(logId_);
        fu()->setSearchPaths(savedPaths_);
        fu()->setWritablePath(savedWritable_);
        fs::remove_all(root_);
    }
    static vel::FileUtils* fu() { return vel::FileUtils::getInstance(); }
    static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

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
        EXPECT_EQ(fu()->getDataFromFile(c.name).has_value(), !c.expected.empty()) << c.name;
    }
    int rejected = 0;
    for (const auto& l : log_) rejected += l.find("rejected") != std::string::npos;
    EXPECT_EQ(rejected, 5);
}

TEST_F(FileUtilsTest, AbsoluteNamesInsideARelativeSearchFolderAreFound) {
    auto cwd = fs::current_path();
    fs::current_path(root_);
    fu()->setSearchPaths({"b"});
    std::string full = (root_ / "b" / "two.mp3").string();
    EXPECT_EQ(fu()->fullPathForFilename(full), full);
    EXPECT_EQ(fu()->fullPathForFilename("two.mp3"), "b/two.mp3");
    EXPECT_EQ(fu()->fullPathForFilename((root_ / "secret.txt").string()), "");
    fs::current_path(cwd);
}

TEST_F(FileUtilsTest, SearchPathsCanBePrependedAndAppended) {
    fu()->addSearchPath((root_ / "b").string(), true);
    EXPECT_EQ(fu()->getStringFromFile("one.png"), "B1");
    fu()->setSearchPaths({(root_ / "a").string()});
    fu()->addSearchPath((root_ / "b").string());
    EXPECT_EQ(fu()->getStringFromFile("one.png"), "A1");
    EXPECT_EQ(fu()->getStringFromFile("two.mp3"), "B2");
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashIsCreatedAndBumpsGeneration) {
    uint64_t gen = fu()->writablePathGeneration();
    fu()->setWritablePath((root_ / "w").string() + "/");  // same folder: no change
    EXPECT_EQ(fu()->writablePathGeneration(), gen);
    fu()->setWritablePath((root_ / "fresh" / "dir").string());
    EXPECT_EQ(fu()->writablePathGeneration(), gen + 1);
    std::string w = fu()->getWritablePath();
    EXPECT_EQ(w, (root_ / "fresh" / "dir").string() + "/");
    EXPECT_TRUE(fs::is_directory(w));
}

TEST_F(FileUtilsTest, WriteReplacesWholeFileAndLeavesNoTemporaries) {
    std::string path = fu()->getWritablePath() + "saveImage.png";
    std::vector<uint8_t> big(200000, 7), small = {0, 1, 0, 2};
    ASSERT_TRUE(fu()->writeDataToFile(big, path));
    ASSERT_TRUE(fu()->writeDataToFile(small, path));
    EXPECT_EQ(fu()->getDataFromFile(path), small);  // absolute paths inside the writable dir are allowed
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fu()->getWritablePath()))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"saveImage.png"});
}

TEST_F(FileUtilsTest, WriteIntoMissingFolderFailsAndSaysSo) {
    std::string path = (root_ / "nowhere" / "x.bin").string();
    EXPECT_FALSE(fu()->writeStringToFile("data", path));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(path), std::string::npos);
}

}  // namespace
