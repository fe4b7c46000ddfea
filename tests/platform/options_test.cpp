#include "platform/desktop/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace desktop {
namespace {

namespace fs = std::filesystem;

ParsedOptions parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(Options, ReadsEveryFlag) {
    ParsedOptions p = parse({"--window", "1920x1080", "--assets", "pack", "--writable=out", "--seed", "42",
                             "--start", "CarDecoration", "--offline", "--ad-delay", "-1", "--video=closed",
                             "--headless", "--monkey", "500", "--trace", "t.txt"});
    ASSERT_TRUE(p.ok()) << p.error;
    const Options& o = p.options;
    EXPECT_EQ(o.windowWidth, 1920);
    EXPECT_EQ(o.windowHeight, 1080);
    EXPECT_EQ(o.assets, "pack");
    EXPECT_EQ(o.writable, "out");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.start, "CarDecoration");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.adDelay, -1.0);
    EXPECT_EQ(o.video, "closed");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.monkey, 500);
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_FALSE(o.help);

    Options d = parse({}).options;
    EXPECT_EQ(d.windowWidth, 768);
    EXPECT_EQ(d.windowHeight, 1024);
    EXPECT_FALSE(d.headless);
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_FALSE(d.adDelay.has_value());
}

TEST(Options, RejectsBadLinesWithOneClearError) {
    const struct {
        std::vector<std::string_view> args;
        const char* error;
    } cases[] = {
        {{"--fullscreen"}, "unknown flag '--fullscreen' (see --help)"},
        {{"--fullscreen=1"}, "unknown flag '--fullscreen' (see --help)"},
        {{"play"}, "unexpected argument 'play' (see --help)"},
        {{"--window"}, "--window wants WxH"},
        {{"--window", "800"}, "--window wants WIDTHxHEIGHT in pixels (1 to 8192), got '800'"},
        {{"--window", "0x600"}, "--window wants WIDTHxHEIGHT in pixels (1 to 8192), got '0x600'"},
        {{"--window", "800x9000"}, "--window wants WIDTHxHEIGHT in pixels (1 to 8192), got '800x9000'"},
        {{"--window", "800x600x2"}, "--window wants WIDTHxHEIGHT in pixels (1 to 8192), got '800x600x2'"},
        {{"--seed", "-3"}, "--seed wants an unsigned integer, got '-3'"},
        {{"--ad-delay", "soon"}, "--ad-delay wants a number of seconds, got 'soon'"},
        {{"--video", "skipped"}, "--video wants completed, closed or unavailable, got 'skipped'"},
        {{"--monkey", "0"}, "--monkey wants an event count from 1 to 10000000, got '0'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--assets="}, "--assets wants a value"},
        {{"--script", "a", "--tour", "b"}, "--script, --tour and --monkey cannot be combined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parse(c.args).error, c.error);
    }
}

TEST(Options, LaterFlagWinsAndHelpIsAFlag) {
    ParsedOptions p = parse({"--window", "100x200", "--window=300x400", "-h"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.windowWidth, 300);
    EXPECT_TRUE(p.options.help);
    EXPECT_NE(usage().find("--ad-delay SECONDS"), std::string::npos);
}

class OptionPaths : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(VEL_BINARY_DIR) / "test_tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "pack");
        std::ofstream(root / "file.txt") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(OptionPaths, NamesTheBadPathAndCreatesNothingOnError) {
    const std::string file = (root / "file.txt").string();
    const struct {
        Options o;
        std::string error;
    } cases[] = {
        {{.assets = (root / "nope").string()}, "--assets: no such folder '" + (root / "nope").string() + "'"},
        {{.assets = file}, "--assets: no such folder '" + file + "'"},
        {{.writable = file + "/sub"}, "--writable: cannot create folder '" + file + "/sub'"},
        {{.script = (root / "missing.txt").string()},
         "--script: cannot read '" + (root / "missing.txt").string() + "'"},
        {{.script = (root / "pack").string()}, "--script: cannot read '" + (root / "pack").string() + "'"},
        {{.trace = (root / "no" / "t.txt").string()},
         "--trace: no such folder '" + (root / "no").string() + "'"},
        {{.writable = (root / "w").string(),
          .script = (root / "missing.txt").string(),
          .tour = (root / "t").string()},
         "--script: cannot read '" + (root / "missing.txt").string() + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string e = checkInputs(c.o);
        EXPECT_EQ(e.empty() ? makeFolders(c.o) : e, c.error);
    }
    // Checking inputs never makes a folder.
    EXPECT_EQ(checkInputs({.writable = (root / "w").string(), .tour = (root / "t").string()}), "");
    EXPECT_FALSE(fs::exists(root / "w"));
    EXPECT_FALSE(fs::exists(root / "t"));
}

TEST_F(OptionPaths, AcceptsGoodPathsAndMakesTheFolders) {
    Options o{.assets = (root / "pack").string(),
              .writable = (root / "w" / "deep").string(),
              .script = (root / "file.txt").string(),
              .trace = (root / "trace.txt").string()};
    EXPECT_EQ(checkInputs(o), "");
    EXPECT_EQ(makeFolders(o), "");
    EXPECT_TRUE(fs::is_directory(root / "w" / "deep"));
    EXPECT_TRUE(fs::is_empty(root / "w" / "deep"));  // the write probe is gone
}

}  // namespace
}  // namespace desktop
