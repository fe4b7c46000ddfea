// The program end to end: bad command lines, a headless script, the tour and the monkey.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/render/image.h"
#include "platform/desktop/log_watch.h"
#include "run_program.h"

namespace desktop::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets an empty folder, runs the built program as a separate process and judges it from
// outside, by exit status, captured output and the files left in the folder. In these tests status
// 2 goes with a start refused for bad input or an unusable path, and status 1 with a failure later
// on.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the test's own name goes into the path, not its suite's, so two tests of one name
        // built with the same VEL_BINARY_DIR would delete each other's files.
        root = fs::path(VEL_BINARY_DIR) / "test_tmp" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A failed run leaves its folder behind, so it has to be cleared before a test looks for
        // files that must not exist.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // HasFailure looks at the current test only. A failed test keeps its scripts, traces and
        // pictures until its next SetUp.
        if (!HasFailure()) fs::remove_all(root);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    // Creates or overwrites a file and returns its full path. The folder part of name must exist
    // already, since ofstream makes no folders. The stream is a temporary that closes at the end
    // of its statement, so the text is complete before the program starts.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(root / name) << text;
        return path(name);
    }
    // Headless with this test's own writable folder and the build's pack.
    std::vector<std::string> headless(std::vector<std::string> args) const {
        // The common flags go in front and the test's own follow. path("w") is the same folder on
        // each call within a test, so a second run finds what the first one stored unless the test
        // removes it.
        args.insert(args.begin(), {"--headless", "--assets", VEL_TEST_ASSETS, "--writable", path("w")});
        return args;
    }
    // Lines on standard error that mean a missing or damaged asset or an error.
    // The program's own lines on standard error (the game's log goes there too).
    static std::vector<std::string> ownLines(const ProgramRun& run) {
        std::vector<std::string> out;
        for (const std::string& l : lines(run.err))
            if (l.starts_with("velmoranth: ")) out.push_back(l);
        return out;
    }
    static std::vector<std::string> problems(const ProgramRun& run) {
        std::vector<std::string> out;
        // Every line of standard error is judged, the program's own warnings included, so a run
        // that rightly warns does not give an empty list here.
        for (const std::string& l : lines(run.err))
            if (isProblemLine(l)) out.push_back(l);
        return out;
    }
    fs::path root;
};

TEST_F(Program, BadInputGivesOneErrorLineStatusTwoAndWritesNothing) {
    const std::string good = write("good.txt", "wait 1\n");
    const std::string bad = write("bad.txt", "wait 1\n\ntap 10\nwait 2\n");
    const std::string file = write("plain", "x");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "velmoranth: unknown flag '--frobnicate' (see --help)"},
        {{"--window", "wide"}, "velmoranth: --window wants WIDTHxHEIGHT in pixels (1 to 8192), got 'wide'"},
        {{"--assets", path("nope"), "--headless", "--script", good},
         "velmoranth: --assets: no such folder '" + path("nope") + "'"},
        {{"--writable", file + "/w", "--headless", "--script", good},
         "velmoranth: --writable: cannot create folder '" + file + "/w'"},
        {{"--headless", "--script", bad}, "velmoranth: " + bad + ":3: tap takes X Y, got 1 argument"},
        {{"--headless", "--script", path("missing.txt")},
         "velmoranth: --script: cannot read '" + path("missing.txt") + "'"},
        {{"--headless"},
         "velmoranth: --headless needs --script, --tour or --monkey (there is no one to play)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> args = c.args;
        // Where a good run would write: none of it may appear.
        if (std::find(args.begin(), args.end(), "--writable") == args.end())
            args.insert(args.end(), {"--writable", path("w")});
        // Asking for a trace in each case would show up a trace file that was created before the
        // input was found bad.
        args.insert(args.end(), {"--trace", path("trace.txt")});
        ProgramRun run = runProgram(args);
        EXPECT_EQ(run.status, 2);
        // Standard error is compared as a whole: one line, with no log output or second message
        // around it.
        EXPECT_EQ(run.err, c.error + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(root / "w"));
        EXPECT_FALSE(fs::exists(root / "trace.txt"));
    }
    // This error is searched for instead of compared, because the list of known scenes goes on
    // after LoadingScreen. The folder w must be absent here too, whether it was never made or was
    // taken away again.
    ProgramRun unknownScene = runProgram(headless({"--start", "Nowhere", "--script", good}));
    EXPECT_EQ(unknownScene.status, 2);
    EXPECT_NE(unknownScene.err.find("--start: unknown scene 'Nowhere'; known: LoadingScreen"),
              std::string::npos)
        << unknownScene.err;
    EXPECT_FALSE(fs::exists(root / "w"));
}

TEST_F(Program, HeadlessScriptWritesShotDumpSettingsAndTrace) {
    // The waits set the times of the dumps: loading.txt is written after wait 1, main.txt after 1
    // + 5 = 6, and popup.txt 0.5 after back.
    const std::string script = write("s.txt",
                                     "# the launch loading screen, then the title screen\n"
                                     "wait 1\n"
                                     "dump " +
                                         path("loading.txt") +
                                         "\n"
                                         "wait 5\n"
                                         "shot " +
                                         path("main.png") +
                                         "\n"
                                         "dump " +
                                         path("main.txt") +
                                         "\n"
                                         "settings " +
                                         path("keys.txt") +
                                         "\n"
                                         "host offline\n"
                                         "back\n"
                                         "wait 0.5\n"
                                         "dump " +
                                         path("popup.txt") + "\n");
    ProgramRun run = runProgram(headless({"--script", script, "--trace", path("trace.txt")}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(problems(run).empty()) << run.err;

    auto png = readFile(path("main.png"));
    auto frame = vel::decodeImage({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 768);
    EXPECT_EQ(frame->height(), 1024);
    const uint32_t* px = frame->argb();
    // In a blank frame each pixel equals the first one, so a single pixel that differs is enough
    // to pass.
    EXPECT_TRUE(std::any_of(px, px + 768 * 1024, [&](uint32_t p) { return p != px[0]; }))
        << "the frame is blank";

    EXPECT_NE(readFile(path("loading.txt")).find("type=Label text=\"Resources are\" tag=-1 pos=(384,316)"),
              std::string::npos)
        << readFile(path("loading.txt"));

    auto dump = lines(readFile(path("main.txt")));
    // Fatal, because the next lines index dump[0] to dump[2].
    ASSERT_GE(dump.size(), 3u);
    // Only the whole part of the time is pinned: waits of 1 and 5 give 6, and the decimals are
    // left open.
    EXPECT_TRUE(dump[0].starts_with("scene=MainScreen time=6.")) << dump[0];
    EXPECT_TRUE(dump[1].starts_with("type=Scene ")) << dump[1];
    EXPECT_TRUE(dump[2].starts_with("  type=MainScreen ")) << dump[2];
    EXPECT_NE(readFile(path("main.txt")).find("pic=\"MS_play.png\""), std::string::npos);
    // Back on the title screen opens the exit popup (tag 333).
    EXPECT_NE(readFile(path("popup.txt")).find("type=ExitPopup tag=333"), std::string::npos);

    auto keys = lines(readFile(path("keys.txt")));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // find compares whole lines, so both the key and its exact value must match.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "AdScaleRatio=1"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "videoMakeup_5=0"), keys.end());

    std::string trace = readFile(path("trace.txt"));
    // Entries that begin with t=0.000 fix the moment as well as the event: they must happen at
    // launch. Those that begin with a space match at any time. Only their presence is checked, not
    // their order.
    for (const char* expected :
         {"t=0.000 log \"device is ipad or tab\"\n", "t=0.000 scene LoadingScreen\n",
          "t=0.000 music play file=\"music.mp3\" loop=1\n", "t=0.000 settings AdScaleRatio=1\n",
          " scene MainScreen\n", " host org/velmoranth/app/AppActivity showBannerAd ()V found\n"})
        EXPECT_NE(trace.find(expected), std::string::npos) << expected;
    // The exit line must be the very last one, so a trace that is cut short fails here. On failure
    // only the last 200 characters are printed.
    EXPECT_TRUE(trace.ends_with("exit status=0\n"))
        << trace.substr(trace.size() > 200 ? trace.size() - 200 : 0);
}

TEST_F(Program, TraceShowsLaunchWritesThatKeepAStoredValue) {
    // The second launch writes the same values into the same store: they are writes all the same.
    const std::string script = write("s.txt", "frames 2\n");
    // This run fills the store in w. The next one is given the same folder by headless(), so each
    // value it writes at launch is already there.
    ASSERT_EQ(runProgram(headless({"--script", script})).status, 0);
    ProgramRun again = runProgram(headless({"--script", script, "--trace", path("trace.txt")}));
    ASSERT_EQ(again.status, 0) << again.err;
    std::string trace = readFile(path("trace.txt"));
    for (const char* expected : {"t=0.000 settings AdScaleRatio=1\n", "t=0.000 settings isPermission=false\n",
                                 "t=0.000 settings videoCarDecor_2=0\n"})
        EXPECT_NE(trace.find(expected), std::string::npos) << expected << "\n" << trace;
}

TEST_F(Program, ScriptOutputThatCannotBeWrittenNamesTheLine) {
    // The shot stands on the second line, which is where the ":2:" in the expected message comes
    // from. The script itself is well formed, so the run starts and fails with status 1, not 2.
    const std::string script = write("s.txt", "frames 2\nshot " + path("no/such/dir/x.png") + "\n");
    ProgramRun run = runProgram(headless({"--script", script}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(script + ":2: shot: cannot write \"" + path("no/such/dir/x.png") + "\""),
              std::string::npos)
        << run.err;
}

TEST_F(Program, ScriptOutputsNeverReplaceWhatIsNotAPlainFile) {
    // The atomic replace would turn each of these into a plain file.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // This file is the target of link.png. Its text is compared at the end, which would reveal a
    // dump written through the link.
    write("theirs.png", "someone's picture");
    fs::create_symlink(path("theirs.png"), path("link.png"));
    fs::create_directories(root / "folder.png");
    const struct {
        const char* command;
        const char* target;
        const char* why;
    } cases[] = {
        {"shot", "fifo", "is a FIFO"},
        {"dump", "link.png", "is a symbolic link"},
        {"settings", "folder.png", "is a folder"},
    };
    // s.txt is rewritten for each case, and the command always stands on its second line. ownLines
    // filters out the game's log, so the refusal must be the only line the program itself prints.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string script =
            write("s.txt", std::string("frames 2\n") + c.command + " " + path(c.target) + "\n");
        ProgramRun run = runProgram(headless({"--script", script}));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(ownLines(run),
                  std::vector<std::string>{"velmoranth: " + script + ":2: " + c.command +
                                           ": cannot write \"" + path(c.target) + "\": " + c.why +
                                           ", not a regular file; refusing to replace it"});
    }
    EXPECT_EQ(fs::status(path("fifo")).type(), fs::file_type::fifo);
    // is_symlink looks at the link itself, while the line after it reads the target. Together they
    // show that neither was replaced.
    EXPECT_TRUE(fs::is_symlink(path("link.png")));
    EXPECT_EQ(readFile(path("theirs.png")), "someone's picture");
    EXPECT_TRUE(fs::is_directory(root / "folder.png"));
    // A plain file is replaced as before.
    write("old.png", "old");
    const std::string script = write("s.txt", "frames 2\nshot " + path("old.png") + "\n");
    EXPECT_EQ(runProgram(headless({"--script", script})).status, 0);
    // The refusal must not go so far as to block overwriting: an ordinary file that already exists
    // still gets the new picture.
    EXPECT_NE(readFile(path("old.png")), "old");
}

TEST_F(Program, AFailedStartLeavesWhatTheTraceNamesAlone) {
    // No window can open: the start fails after the trace was opened.
    const std::string script = write("s.txt", "frames 2\n");
    write("err.log", "earlier lines");
    fs::create_symlink(path("err.log"), path("trace-link"));
    // One trace path leads through a link to a file that was there before, the other names a file
    // that does not exist yet. The failed start may clean up only the second.
    for (const std::string& trace : {path("trace-link"), path("fresh-trace.txt")}) {
        SCOPED_TRACE(trace);
        // There is no --headless here, so a window is needed. SDL_VIDEODRIVER picks SDL's video
        // driver by name, and an unknown name makes its video start fail.
        ProgramRun run = runProgram(
            {"--assets", VEL_TEST_ASSETS, "--writable", path("w"), "--script", script, "--trace", trace},
            {"SDL_VIDEODRIVER=no-such-driver"});
        EXPECT_EQ(run.status, 1) << run.err;
    }
    EXPECT_TRUE(fs::is_symlink(path("trace-link")));
    EXPECT_TRUE(fs::is_regular_file(path("err.log")));
    EXPECT_FALSE(fs::exists(path("fresh-trace.txt")));  // made by the failed run: gone again
}

TEST_F(Program, ATraceThatCannotBeWrittenFailsTheRun) {
    const std::string script = write("s.txt", "frames 2\n");
    // On Linux /dev/full opens normally but fails each write with "No space left on device". The
    // error therefore comes after the start, and the run ends with status 1 instead of the 2 given
    // for a trace that cannot be opened.
    ProgramRun run = runProgram(headless({"--script", script, "--trace", "/dev/full"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ownLines(run), std::vector<std::string>{
                                 "velmoranth: --trace: cannot write '/dev/full': No space left on device"});
}

TEST_F(Program, ATraceThatCannotBeOpenedLeavesNoFolderBehind) {
    const std::string script = write("s.txt", "frames 2\n");
    // The link lies in a folder that exists, so a check of the trace's parent folder finds nothing
    // wrong. Opening it fails all the same, because the folder its target names is missing.
    fs::create_symlink(path("no/such/folder/t.txt"), path("dangling"));
    ProgramRun run = runProgram({"--headless", "--assets", VEL_TEST_ASSETS, "--writable", path("w/deep"),
                                 "--script", script, "--trace", path("dangling")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "velmoranth: --trace: cannot write '" + path("dangling") + "': No such file or directory\n");
    // Both levels, w and w/deep, were asked for by this run, so neither may remain after the
    // refused start.
    EXPECT_FALSE(fs::exists(root / "w"));
}

TEST_F(Program, AnUnwritableHomeFallsBackWithOneWarning) {
    const std::string script = write("s.txt", "frames 2\n");
    write("home", "a file, not a folder");
    fs::create_directories(root / "tmp");
    // headless() is not used, because it would pass --writable, and the per-user folder is looked
    // up only without it. HOME names a plain file, so no folder can be made under it.
    ProgramRun run = runProgram({"--headless", "--assets", VEL_TEST_ASSETS, "--script", script},
                                {"HOME=" + path("home"), "XDG_DATA_HOME=", "TMPDIR=" + path("tmp")});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string fallback = path("tmp") + "/velmoranth-" + std::to_string(::getuid());
    auto errLines = ownLines(run);
    // Fatal, because errLines[0] is read below.
    ASSERT_EQ(errLines.size(), 1u) << run.err;
    EXPECT_TRUE(problems(run).size() == 1) << run.err;  // the warning itself; no failed writes
    EXPECT_TRUE(errLines[0].starts_with("velmoranth: warning: the per-user folder: cannot create folder '" +
                                        path("home") + "/.local/share/velmoranth/'"))
        << errLines[0];
    EXPECT_TRUE(errLines[0].ends_with("settings and pictures go to '" + fallback + "' instead"))
        << errLines[0];
    // The settings file shows that the fallback folder was really used, not just named in the
    // warning.
    EXPECT_TRUE(fs::is_regular_file(fallback + "/settings.txt"));
}

TEST_F(Program, TemporariesOfKilledWritersAreSweptAtStart) {
    // A writer that is gone: a child that has ended.
    pid_t child = fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // inherited from the test process.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // An ended child keeps its process id until it is waited for. Only after this call does the
    // number stand for a writer that is gone.
    waitpid(child, nullptr, 0);
    // The test process itself plays the live writer, since it keeps running while the program
    // starts and sweeps.
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    fs::create_directories(root / "w" / "shared");
    fs::create_directories(root / "w" / "gallery");
    // The names end in ".tmp-", a process id and a number. They lie in the writable folder itself
    // and in its shared and gallery folders, so the sweep has to look in all three.
    const std::vector<std::string> swept = {
        "w/saveImage.png.tmp-" + dead + "-3", "w/settings.txt.tmp-" + dead + "-0",
        "w/shared/imageNameToSave.png.tmp-" + dead + "-1", "w/gallery/saveImage.png.tmp-" + dead + "-12"};
    // Each of these must survive for its own reason: the first belongs to a live process, the
    // second has no process id after ".tmp-", and the third is no temporary at all.
    const std::vector<std::string> kept = {"w/saveImage.png.tmp-" + alive + "-4",  // still being written
                                           "w/notes.tmp-draft", "w/gallery/holiday.png"};
    for (const auto& f : swept) write(f, "half a picture");
    for (const auto& f : kept) write(f, "keep");
    const std::string script = write("s.txt", "frames 2\n");
    ProgramRun run = runProgram(headless({"--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& f : swept) EXPECT_FALSE(fs::exists(root / f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(root / f)) << f;
}

TEST_F(Program, AScriptCutShortByTheExitPopupSaysSo) {
    const std::string script = write("s.txt",
                                     "wait 6\n"
                                     "back\n"
                                     "wait 0.5\n"
                                     "tap 517 412\n"  // the exit popup's yes
                                     "wait 1\n"
                                     "shot " +
                                         path("late.png") +
                                         "\n"
                                         "wait 1\n");
    ProgramRun run = runProgram(headless({"--script", script}));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(path("late.png")));
    EXPECT_EQ(ownLines(run), std::vector<std::string>{"velmoranth: " + script +
                                                      ":6: the game ended (status 0) before this line; 2 "
                                                      "command(s) skipped, 1 of them writing a file"});
}

// The order matters: the tour numbers its pictures, and the test of the two equal tours builds
// their file names from the positions here, such as 01_LoadingScreen.png and 02_MainScreen.png. An
// entry added in the middle shifts the numbers of those after it.
const char* const kTourShots[] = {"LoadingScreen",
                                  "MainScreen",
                                  "ExitPopup",
                                  "LoadingScreen_ad",
                                  "LevelScreen",
                                  "hairSalon",
                                  "hairSalon_treatment",
                                  "hairSalon_wet",
                                  "hairSalon_cut",
                                  "hairSalon_styled",
                                  "SpaView",
                                  "SpaView_half_mask",
                                  "SpaView_mask",
                                  "SpaView_shower",
                                  "SpaView_wet",
                                  "SpaView_patches",
                                  "SpaView_cucumber_steam",
                                  "SpaView_done",
                                  "MakeupView_next",
                                  "MakeupView",
                                  "MakeupView_done",
                                  "DressupView_next",
                                  "DressupView",
                                  "DressupView_dressed",
                                  "WeddingView_next",
                                  "WeddingView",
                                  "WeddingView_entrance",
                                  "WeddingView_reading",
                                  "WeddingView_ring_design",
                                  "WeddingView_question",
                                  "WeddingView_ring_in_hand",
                                  "WeddingView_hands_met",
                                  "WeddingView_arras",
                                  "WeddingView_finale",
                                  "BukeyView",
                                  "BukeyView_countdown",
                                  "BukeyView_throw",
                                  "BukeyView_caught",
                                  "BukeyView_next",
                                  "BukeyView_replay",
                                  "BukeyView_again",
                                  "Photoshoot",
                                  "Photoshoot_autochange",
                                  "Photoshoot_swipe",
                                  "Photoshoot_camera",
                                  "Photoshoot_zoom",
                                  "Photoshoot_photo",
                                  "Photoshoot_closed",
                                  "Photoshoot_next",
                                  "CarDecoration",
                                  "LoadingVideo",
                                  "CarDecoration_decorated",
                                  "CarView"};

// The tour at the other window sizes players use (768x1024 is the test below): landscape, and the
// narrow screens whose layer is squeezed. 1080x1920 is left out: headless plays in design units,
// so it is the same game as 640x1136, trace and pictures alike.
TEST_F(Program, TourPlaysThroughAtEveryWindowShape) {
    const char* sizes[] = {"1024x768", "640x1136", "1920x1080"};
    std::vector<int> pids;
    for (const char* size : sizes) {
        std::string s = size;
        // The runs overlap, so each size has its own writable folder, tour folder and output
        // files.
        std::vector<std::string> args = {
            "--headless", "--assets", VEL_TEST_ASSETS, "--writable",    path("w" + s),
            "--window",   s,          "--tour",        path("tour" + s)};
        pids.push_back(startProgram(programPath(), args, {}, path(s + ".out"), path(s + ".err")));
    }
    for (std::size_t i = 0; i < pids.size(); ++i) {
        std::string s = sizes[i];
        ProgramRun run;
        // Waits in the order of starting. The other runs go on meanwhile, so the total is close to
        // the slowest run and not to the sum.
        run.status = waitProgram(pids[i], 300);
        run.out = readFile(path(s + ".out"));
        run.err = readFile(path(s + ".err"));
        EXPECT_EQ(run.status, 0) << s << "\n" << run.out << run.err;
        EXPECT_EQ(run.err.find("tour: stuck"), std::string::npos) << s << "\n" << run.err;
        EXPECT_TRUE(problems(run).empty()) << s << "\n" << run.err;
        // The "] " before and " at t=" after the name make the match exact: without them
        // "MakeupView" would also be found in the line for "MakeupView_next".
        for (const char* shot : kTourShots)
            EXPECT_NE(run.out.find(std::string("] ") + shot + " at t="), std::string::npos)
                << s << ": " << shot;
    }
}

// Played twice with the same seed: the same trace and byte for byte the same pictures. The
// writable folder is given relative to the working folder, as a player would type it.
TEST_F(Program, TourVisitsEverySceneWithACleanLogTheSameWayTwice) {
    // The result depends on this process's working folder, so the program must start in the same
    // one for the path to lead to root/w.
    const std::string writable = fs::relative(root / "w").string();
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first tour" : "second tour");
        // The second tour must not find settings stored by the first, nor may its pictures be
        // mixed with old ones; otherwise the comparison would prove nothing.
        fs::remove_all(root / "w");
        fs::remove_all(root / "tour");
        // Online: the car's locked decorations are unlocked by watching rewarded videos.
        ProgramRun run = runProgram({"--headless", "--assets", VEL_TEST_ASSETS, "--writable", writable,
                                     "--seed", "7", "--tour", path("tour"), "--trace", path("trace.txt")});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(problems(run).empty()) << run.err;
        int n = 0;
        for (const char* shot : kTourShots) {
            char name[64];
            // n grows before it is used, so numbering starts at 01, with two digits.
            std::snprintf(name, sizeof name, "%02d_%s.png", ++n, shot);
            EXPECT_TRUE(fs::is_regular_file(root / "tour" / name)) << name;
            EXPECT_NE(run.out.find(std::string("] ") + shot + " at t="), std::string::npos) << shot;
        }
        auto sheet = readFile(path("tour/contact_sheet.png"));
        auto picture = vel::decodeImage({reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size()});
        ASSERT_TRUE(picture);
        EXPECT_GT(picture->width(), 4 * 190);
        EXPECT_GT(picture->height(), 4 * 250);

        // Entry 0 is the trace and the pictures follow. Everything is read into memory here,
        // because the second round deletes and rewrites the same paths.
        std::vector<std::string> files{readFile(path("trace.txt"))};
        std::vector<fs::path> pictures;
        for (const auto& e : fs::directory_iterator(root / "tour")) pictures.push_back(e.path());
        // directory_iterator gives no fixed order, so the paths are sorted to make equal positions
        // in both rounds mean the same picture.
        std::sort(pictures.begin(), pictures.end());
        // The file name goes in front of the bytes, so a renamed picture counts as a difference,
        // and the failure message can take the name from the first line.
        for (const fs::path& p : pictures)
            files.push_back(p.filename().string() + "\n" + readFile(p.string()));
        if (round == 0) {
            first = files;
            continue;
        }
        // Fatal, because the loop uses the same index for both lists.
        ASSERT_EQ(files.size(), first.size());
        // Compares with == inside EXPECT_TRUE, so a difference prints only the picture's name and
        // not the raw bytes of both files.
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_TRUE(files[i] == first[i])
                << (i == 0 ? "the trace" : files[i].substr(0, files[i].find('\n')))
                << " differs between two runs";
    }
}

TEST_F(Program, TourFailsWhenThePackLacksAPicture) {
    // The pack without one picture the level screen needs.
    fs::create_directories(root / "pack");
    // Links each entry of the real pack into a new folder and leaves one out, which gives a nearly
    // complete pack without copying it.
    for (const auto& e : fs::directory_iterator(VEL_TEST_ASSETS))
        if (e.path().filename() != "LS_Next.png")
            fs::create_symlink(e.path(), root / "pack" / e.path().filename());
    ProgramRun run = runProgram({"--headless", "--offline", "--assets", path("pack"), "--writable", path("w"),
                                 "--tour", path("tour")});
    // The missing picture must change the exit status as well as the log, so that a caller who
    // looks only at the status notices it.
    EXPECT_EQ(run.status, 1);
    auto found = problems(run);
    ASSERT_FALSE(found.empty()) << run.err;
    // The first problem reported must name the missing file; later ones may be its consequences.
    EXPECT_NE(found.front().find("LS_Next.png"), std::string::npos) << found.front();
}

TEST_F(Program, MonkeyRoamsWithoutLeavingThroughTheExitPopup) {
    ProgramRun run = runProgram(headless({"--monkey", "400", "--seed", "5", "--trace", path("trace.txt")}));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(problems(run).empty()) << run.err;
    EXPECT_NE(run.out.find("monkey: 400/400 events"), std::string::npos) << run.out;
    // The monkey must use up its 400 events without the game being asked to end on the way.
    EXPECT_EQ(run.out.find("asked to end"), std::string::npos) << run.out;
    auto visited = run.out.find("monkey: scenes visited (");
    ASSERT_NE(visited, std::string::npos) << run.out;
    // 24 is the length of "monkey: scenes visited (", so atoi starts at the count and stops at the
    // first character that is not a digit.
    EXPECT_GE(std::atoi(run.out.c_str() + visited + 24), 3) << run.out;
    // The report: events spent on each scene, adding up to the run, and what was never reached.
    auto perScene = run.out.find("monkey: events per scene:");
    ASSERT_NE(perScene, std::string::npos) << run.out;
    // 25 is the length of "monkey: events per scene:". The text after it, up to the end of that
    // line, is split at spaces. Without a newline the length becomes huge, and substr stops at the
    // end of the output.
    std::istringstream report(run.out.substr(perScene + 25, run.out.find('\n', perScene) - perScene - 25));
    int total = 0;
    // Adds the number behind each '=': an entry "MainScreen=12" would add 12. The sum must come to
    // the 400 events, so an event that is lost or counted twice shows up.
    for (std::string entry; report >> entry;) total += std::atoi(entry.c_str() + entry.find('=') + 1);
    EXPECT_EQ(total, 400) << run.out;
    EXPECT_NE(run.out.find("monkey: scenes not visited ("), std::string::npos) << run.out;
    // Same seed, same run: the trace (virtual time) is identical.
    std::string first = readFile(path("trace.txt"));
    // The second run must begin with an empty store like the first. It writes its trace to the
    // same path, which is why the first trace was read before this point.
    fs::remove_all(root / "w");
    ProgramRun again = runProgram(headless({"--monkey", "400", "--seed", "5", "--trace", path("trace.txt")}));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(readFile(path("trace.txt")), first);
}

// The resident size the program reports on its last line about memory; -1 when there is none.
double residentMB(const ProgramRun& run) {
    for (const std::string& l : lines(run.out)) {
        auto at = l.find("memory: resident ");
        // 17 is the length of "memory: resident ", so stod starts at the number and stops at what
        // follows: "memory: resident 85.3 MB" would give 85.3.
        if (at != std::string::npos) return std::stod(l.substr(at + 17));
    }
    // A real size is above 0, so -1 makes the callers' checks against 0 fail instead of passing as
    // a very small process.
    return -1;
}

// Memory does not grow with play: after a pass through every scene, and after a long monkey
// run, the process is no bigger than 15 % over the largest scene opened on its own (unused
// pictures go at each scene change; freed pixels go back to the system). The monkey runs 1,000
// events here to keep this under the sanitizers quick; the note has a 20,000-event figure.
TEST_F(Program, ResidentSizeStaysNearTheLargestSceneAfterTheTourAndTheMonkey) {
    // Without the sanitizer's quarantine, freed memory is reused as it is in a release build.
    std::vector<std::string> env = {"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0"};
    const char* scenes[] = {"LoadingScreen", "MainScreen", "LevelScreen",   "hairSalon",
                            "SpaView",       "MakeupView", "DressupView",   "WeddingView",
                            "BukeyView",     "Photoshoot", "CarDecoration", "CarView"};
    // All at once: each is a process of its own.
    std::vector<int> pids;
    for (const char* scene : scenes) {
        // A headless run needs a script, a tour or a monkey, and one event is the least --monkey
        // accepts. Each process is thus little more than its one scene opened. Folders and output
        // files carry the scene's name because the runs overlap.
        std::vector<std::string> args = {
            "--headless", "--assets", VEL_TEST_ASSETS, "--writable", path(std::string("w_") + scene),
            "--monkey",   "1",        "--start",       scene};
        pids.push_back(startProgram(programPath(), args, env, path(std::string(scene) + ".out"),
                                    path(std::string(scene) + ".err")));
    }
    double largest = 0;
    std::string largestScene;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        ProgramRun run;
        run.status = waitProgram(pids[i], 120);
        run.out = readFile(path(std::string(scenes[i]) + ".out"));
        run.err = readFile(path(std::string(scenes[i]) + ".err"));
        double mb = residentMB(run);
        // Fatal, because without a figure for each scene the limit below could be too low. The
        // message adds the status and output of the run, which tell why no figure came.
        ASSERT_GT(mb, 0) << scenes[i] << ": status " << run.status << "\n" << run.out << run.err;
        // The comma joins both assignments under the one if, so the size and the scene's name stay
        // in step.
        if (mb > largest) largest = mb, largestScene = scenes[i];
    }
    // These two run one after the other and share the folder w, so the monkey starts with the
    // settings the tour left.
    ProgramRun tour = runProgram(headless({"--tour", path("tour")}), env);
    ProgramRun monkey = runProgram(headless({"--monkey", "1000", "--seed", "7"}), env);
    ASSERT_EQ(tour.status, 0) << tour.err;
    ASSERT_EQ(monkey.status, 0) << monkey.err;
    // Goes through pointers, so that comparing with &tour can choose the label in the messages.
    for (const ProgramRun* run : {&tour, &monkey}) {
        double mb = residentMB(*run);
        EXPECT_GT(mb, 0);
        // With a largest scene of 200 MB, for example, up to 230 MB would pass.
        EXPECT_LE(mb, largest * 1.15)
            << (run == &tour ? "after the tour" : "after the monkey") << ": " << mb
            << " MB, the largest scene alone (" << largestScene << ") " << largest << " MB";
        // Printed on success as well, so the distance to the limit can be read from a passing run.
        std::printf("%s resident %.1f MB; largest scene alone: %s %.1f MB\n",
                    run == &tour ? "tour" : "monkey", mb, largestScene.c_str(), largest);
    }
}

}  // namespace
}  // namespace desktop::testing
