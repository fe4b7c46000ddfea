/*
 * Checks how a command line becomes settings and how those settings are tried against the disk,
 * without starting the game. The plain tests feed argument lists to parseOptions and compare the
 * resulting fields or the exact error text. The OptionPaths tests build a scratch folder per test
 * and go on to checkInputs, readScriptFile and makeFolders, in the order prepare runs them.
 * makeFolders records what it created in a MadeFolders, whose undo takes those folders away again,
 * so the tests look at the disk as well as at the returned text. An empty error string means
 * success.
 */
#include "platform/desktop/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Takes a vector so that a test can pass a braced list of literals. The views do not own their
// text, so whatever they point to must outlive the call.
ParsedOptions parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(Options, ReadsEveryFlag) {
    // Mixes both spellings, "--flag value" and "--flag=value". The "-1" after --ad-delay must be
    // taken as that flag's value although it starts with a dash.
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

    // An empty command line gives the defaults. seed and adDelay have no value then, which keeps
    // "not given" apart from a given 0.
    Options d = parse({}).options;
    EXPECT_EQ(d.windowWidth, 768);
    EXPECT_EQ(d.windowHeight, 1024);
    EXPECT_FALSE(d.headless);
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_FALSE(d.adDelay.has_value());
}

TEST(Options, RejectsBadLinesWithOneClearError) {
    // The texts are compared in full. "0x600" is read as width 0 and height 600, not as a
    // hexadecimal number, and 800x9000 fails on the height, which is above 8192. For
    // "--fullscreen=1" the message names the flag without its value.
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
    // Both spellings set the same field, so 100x200 is replaced by 300x400 and the width ends as
    // 300.
    ParsedOptions p = parse({"--window", "100x200", "--window=300x400", "-h"});
    ASSERT_TRUE(p.ok()) << p.error;
    EXPECT_EQ(p.options.windowWidth, 300);
    EXPECT_TRUE(p.options.help);
    EXPECT_NE(usage().find("--ad-delay SECONDS"), std::string::npos);
}

class OptionPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the running test's name, which keeps the tests of this fixture out of
        // each other's files.
        root = fs::path(VEL_BINARY_DIR) / "test_tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left; several tests check that a folder
        // does not exist.
        fs::remove_all(root);
        fs::create_directories(root / "pack");
        std::ofstream(root / "file.txt") << "x";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// What main does before the game starts: every check, then the folders (taken away again when
// one cannot be made).
std::string prepare(Options o) {
    // Works on its own copy of the options, because makeFolders may write the folder it chose into
    // o.writable. The inputs come first, so a bad script or asset path is reported before any
    // folder is made.
    if (std::string e = checkInputs(o); !e.empty()) return e;
    if (std::string text; !o.script.empty())
        if (std::string e = readScriptFile(o.script, text); !e.empty()) return e;
    MadeFolders made;
    std::string warning;
    std::string e = makeFolders(o, made, warning);
    // One folder may already exist when the next one fails, so the failure path has to undo the
    // part that worked.
    if (!e.empty()) made.undo();
    return e;
}

TEST(Options, ErrorsStayOneLineWhateverTheValueHolds) {
    // The message quotes the first 300 of these 1000 characters and puts the dots after the
    // closing quote. The other cases expect a newline, an escape byte and a quote to come out as
    // visible escapes.
    const std::string longValue(1000, 'x');
    const struct {
        std::vector<std::string_view> args;
        std::string error;
    } cases[] = {
        {{"--window", "wide\nsecond line"},
         "--window wants WIDTHxHEIGHT in pixels (1 to 8192), got 'wide\\nsecond line'"},
        {{"--fro\x1b[2Jb"}, "unknown flag '--fro\\x1b[2Jb' (see --help)"},
        {{"--seed", "it's"}, "--seed wants an unsigned integer, got 'it\\'s'"},
        {{"--seed", longValue},
         "--seed wants an unsigned integer, got '" + longValue.substr(0, 300) + "'..."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error);
}

TEST_F(OptionPaths, NamesTheBadPathAndCreatesNothingOnError) {
    const std::string file = (root / "file.txt").string();
    const std::string fifo = (root / "fifo").string();
    // A plain blocking open for reading waits on a FIFO that has no writer, so the file type has
    // to be found out without such an open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = (root / "big.txt").string();
    std::ofstream(big) << "wait 1\n";
    fs::resize_file(big, kMaxScriptBytes + 1);  // sparse: costs no disk
    // Each case sets only the fields it needs; the rest keep their defaults, so the expected error
    // can come only from the paths given.
    const struct {
        Options o;
        std::string error;
    } cases[] = {
        {{.assets = (root / "nope").string()}, "--assets: no such folder '" + (root / "nope").string() + "'"},
        {{.assets = file}, "--assets: no such folder '" + file + "'"},
        {{.writable = file + "/sub"}, "--writable: cannot create folder '" + file + "/sub'"},
        {{.script = (root / "missing.txt").string()},
         "--script: cannot read '" + (root / "missing.txt").string() + "'"},
        {{.script = (root / "pack").string()},
         "--script: '" + (root / "pack").string() + "' is not a regular file"},
        {{.script = fifo}, "--script: '" + fifo + "' is not a regular file"},
        {{.script = "/dev/zero"}, "--script: '/dev/zero' is not a regular file"},
        {{.script = big}, "--script: '" + big + "' is larger than 4 MB"},
        {{.trace = (root / "no" / "t.txt").string()},
         "--trace: no such folder '" + (root / "no").string() + "'"},
        {{.writable = (root / "w").string(),
          .script = (root / "missing.txt").string(),
          .tour = (root / "t").string()},
         "--script: cannot read '" + (root / "missing.txt").string() + "'"},
        // One good folder and one bad: neither is made.
        {{.writable = file + "/w", .tour = (root / "t" / "deep").string()},
         "--writable: cannot create folder '" + file + "/w'"},
        {{.writable = (root / "w" / "deep").string(), .tour = file + "/t"},
         "--tour: cannot create folder '" + file + "/t'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(prepare(c.o), c.error);
        // The paths that could be made lie under w or t, so these two checks show that nothing was
        // left behind, whichever step failed.
        EXPECT_FALSE(fs::exists(root / "w"));
        EXPECT_FALSE(fs::exists(root / "t"));
    }
    // Checking inputs never makes a folder.
    EXPECT_EQ(checkInputs({.writable = (root / "w").string(), .tour = (root / "t").string()}), "");
    EXPECT_FALSE(fs::exists(root / "w"));
    EXPECT_FALSE(fs::exists(root / "t"));
}

TEST_F(OptionPaths, UndoTakesAwayOnlyTheFoldersThisRunMade) {
    fs::create_directories(root / "old");
    // Only old exists beforehand: a and b are both made by this call, although the option names
    // just the deepest folder.
    Options o{.writable = (root / "old" / "a" / "b").string(), .tour = (root / "tour").string()};
    MadeFolders made;
    std::string warning;
    ASSERT_EQ(makeFolders(o, made, warning), "");
    EXPECT_TRUE(fs::is_directory(root / "old" / "a" / "b"));
    // Makes tour non-empty after it was created. undo must then leave it, while the empty a and b
    // go.
    std::ofstream(root / "tour" / "kept.png") << "a picture put there meanwhile";
    made.undo();
    EXPECT_TRUE(fs::is_directory(root / "old"));
    EXPECT_FALSE(fs::exists(root / "old" / "a"));
    EXPECT_TRUE(fs::exists(root / "tour" / "kept.png"));
}

TEST_F(OptionPaths, AnUnusablePerUserFolderFallsBackToAPrivateTemporaryOne) {
    // HOME is a file: the per-user folder cannot be made under it.
    const std::string home = (root / "file.txt").string();
    const std::string tmp = (root / "tmp").string();
    fs::create_directories(tmp);
    const char* savedHome = std::getenv("HOME");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedTmp = std::getenv("TMPDIR");
    // setenv may invalidate the pointers from getenv, so the text is copied first. Afterwards the
    // pointers serve only to tell whether a variable was set at all.
    const std::string keepHome = savedHome ? savedHome : "", keepXdg = savedXdg ? savedXdg : "",
                      keepTmp = savedTmp ? savedTmp : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("TMPDIR", tmp.c_str(), 1);

    Options o;
    MadeFolders made;
    std::string warning;
    std::string error = makeFolders(o, made, warning);
    const std::string fallback = tmp + "/velmoranth-" + std::to_string(::getuid());
    EXPECT_EQ(error, "");
    EXPECT_EQ(o.writable, fallback);
    EXPECT_NE(warning.find("settings and pictures go to '" + fallback + "' instead"), std::string::npos)
        << warning;
    // Masked to the permission bits, the mode must be exactly 0700: full access for the owner,
    // none for group or others.
    EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);

    // A folder of that name that others may write into is not taken.
    fs::permissions(fallback, fs::perms::others_write, fs::perm_options::add);
    // A fresh Options is needed, because o.writable now names the fallback folder and would count
    // as a folder given by the user.
    Options again;
    EXPECT_NE(makeFolders(again, made, warning).find("is not a private folder of this user"),
              std::string::npos);

    // The environment belongs to the whole process, so later tests would see the changes. The
    // checks above are EXPECTs, which do not return early; an ASSERT there could skip this
    // restoring.
    savedHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
    savedXdg ? ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedTmp ? ::setenv("TMPDIR", keepTmp.c_str(), 1) : ::unsetenv("TMPDIR");
}

TEST_F(OptionPaths, AcceptsGoodPathsAndMakesTheFolders) {
    Options o{.assets = (root / "pack").string(),
              .writable = (root / "w" / "deep").string(),
              .script = (root / "file.txt").string(),
              .trace = (root / "trace.txt").string()};
    // file.txt holds just "x". It passes because prepare only reads the script and does not parse
    // it. trace.txt need not exist, only its folder.
    EXPECT_EQ(prepare(o), "");
    EXPECT_TRUE(fs::is_directory(root / "w" / "deep"));
    EXPECT_TRUE(fs::is_empty(root / "w" / "deep"));  // the write probe is gone
}

}  // namespace
}  // namespace desktop
