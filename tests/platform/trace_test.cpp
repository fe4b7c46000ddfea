/*
 * Drives a trace through its life, from open through recording to finish or discard, and judges it
 * by what is left on disk. Log lines and alerts reach it through process-wide hooks, while host
 * and audio calls reach it through wrappers that forward to recording fakes. The clock is a
 * callback, so the tests set the time themselves and can compare whole lines exactly. The
 * remaining tests cover a path that can't be opened, a device that refuses writes, and discarding
 * over files that were already there.
 */
#include "platform/desktop/trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/recording_audio_engine.h"
#include "engine/core/log.h"
#include "game/bridge/recording_host.h"
#include "tests/support/files.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

using testsupport::readFile;

TEST(Trace, WritesEventsWithVirtualTimeUntilTheExitLine) {
    fs::path dir = fs::path(VEL_BINARY_DIR) / "test_tmp" / "trace";
    fs::create_directories(dir);
    fs::path file = dir / "trace.txt";
    std::atomic<double> now{0.0};
    std::string error;
    auto trace = Trace::open(
        file.string(), [&] { return now.load(); }, error);
    ASSERT_TRUE(trace) << error;

    int alerts = 0;
    // The counting alert backend and the silent log sink go in before install(), so the trace
    // finds them as the previous hooks: an alert is then both written to the file and counted.
    auto oldAlert = vel::setAlertBackend([&](std::string_view, std::string_view) { ++alerts; });
    auto oldSink = vel::setLogSink([](std::string_view) {});
    trace->install();

    auto inner = std::make_shared<game::RecordingHost>();
    inner->setMethodMissing("moreApps");
    TracingHost host(inner, *trace);
    // Stamps are rounded to three decimals, so 3.0166 comes out as t=3.017.
    now = 3.0166;
    vel::logLine("device is ipad or tab");
    host.callStatic("org/x/AppActivity", "showBannerAd", "()V", {});
    host.callStatic("org/x/AppActivity", "moreApps", "()V", {});
    now = 10.5;
    vel::showAlert("Whoops!", "SLOW or NO INTERNET\nPlease \"check\"");
    auto recording = std::make_shared<vel::RecordingAudioEngine>();
    TracingAudioEngine audio(recording, *trace);
    unsigned id = audio.playEffect("Sparkle_5.mp3", true);
    audio.stopEffect(id);
    // The smallest normal float would print as zero in fixed notation; the expected 1.17549e-38
    // pins six significant digits with an exponent.
    audio.setMusicVolume(1.17549435e-38f);
    audio.setEffectsVolume(0.5f);
    std::string finishError;
    EXPECT_TRUE(trace->finish(0, finishError)) << finishError;
    // The exit line must stay last, so an event after finish() leaves no text in the file.
    trace->event("after the end");

    EXPECT_EQ(alerts, 1) << "the previous alert backend still runs";
    EXPECT_EQ(recording->callsOf(vel::AudioCall::Op::StopEffect).size(), 1u) << "calls reach the real engine";
    const std::string sound = "t=10.500 sound play file=\"Sparkle_5.mp3\" id=" + std::to_string(id) +
                              " loop=1\n" + "t=10.500 sound stop id=" + std::to_string(id) + "\n";
    EXPECT_EQ(readFile(file),
              "t=3.017 log \"device is ipad or tab\"\n"
              "t=3.017 host org/x/AppActivity showBannerAd ()V found\n"
              "t=3.017 host org/x/AppActivity moreApps ()V not-found\n"
              "t=10.500 alert title=\"Whoops!\" message=\"SLOW or NO INTERNET\\nPlease \\\"check\\\"\"\n" +
                  sound +
                  "t=10.500 volume music=1.17549e-38\n"
                  "t=10.500 volume effects=0.5\n"
                  "t=10.500 exit status=0\n");

    trace.reset();  // uninstalls: the hooks are the test's again
    vel::showAlert("a", "b");
    EXPECT_EQ(alerts, 2);
    vel::setAlertBackend(oldAlert);
    vel::setLogSink(oldSink);
}

TEST(Trace, ReportsAFileThatCannotBeMade) {
    std::string error;
    auto trace =
        Trace::open((fs::path(VEL_BINARY_DIR) / "no-such-dir" / "t.txt").string(), [] { return 0.0; }, error);
    EXPECT_FALSE(trace);
    EXPECT_NE(error.find("--trace: cannot write"), std::string::npos) << error;
}

TEST(Trace, AFailedWriteFailsTheFinish) {
    std::string error;
    auto trace = Trace::open(
        "/dev/full", [] { return 0.0; }, error);
    // Opening /dev/full succeeds and only writing to it fails, so the error has to surface in
    // finish().
    ASSERT_TRUE(trace) << error;
    trace->event("scene MainScreen");
    EXPECT_FALSE(trace->finish(0, error));
    EXPECT_EQ(error, "--trace: cannot write '/dev/full': No space left on device");
}

TEST(Trace, DiscardRemovesOnlyAFileItMade) {
    fs::path dir = fs::path(VEL_BINARY_DIR) / "test_tmp" / "trace-discard";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // a trace opens the path.
    std::ofstream(dir / "target") << "someone's file";
    fs::create_symlink(dir / "target", dir / "link");
    std::ofstream(dir / "existing") << "old trace";
    std::string error;
    for (const char* name : {"link", "existing", "new"}) {
        auto trace = Trace::open((dir / name).string(), [] { return 0.0; }, error);
        ASSERT_TRUE(trace) << error;
        trace->discard();
    }
    // is_symlink looks at the link itself, while is_regular_file follows links, so link and target
    // are checked separately.
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_regular_file(dir / "target"));
    EXPECT_TRUE(fs::is_regular_file(dir / "existing"));
    EXPECT_FALSE(fs::exists(dir / "new"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace desktop
