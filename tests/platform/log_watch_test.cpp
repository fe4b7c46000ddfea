/*
 * Checks how log lines are sorted into problems and ordinary output, first by handing fixed lines
 * to isProblemLine, then by sending lines through vel::logLine while a LogWatch is alive. A watch
 * is expected to keep the problem lines alone, and a later watch to start with none of the earlier
 * ones.
 */
#include "platform/desktop/log_watch.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace desktop {
namespace {

TEST(LogWatch, TellsAssetProblemsAndErrorsFromTheGamesOwnLines) {
    // Lines starting with "host:" appear on both sides, so that prefix alone cannot decide the
    // answer.
    const struct {
        const char* line;
        bool problem;
    } cases[] = {
        {"texture: cannot load \"LS_Next.png\": file not found; showing a placeholder", true},
        {"sound missing or unreadable: Sparkle_1.mp3", true},
        {"sound unreadable: music.mp3: Unrecognized audio format", true},
        {"particles: FollowParticle.plist: maxParticles is not a number", true},
        {"text: font \"ROCCB___.ttf\" is damaged; using the bundled font", true},
        {"settings file /w/settings.txt is damaged (truncated); set aside as /w/settings.txt.bad, using "
         "defaults",
         true},
        {"file name rejected (outside the asset folder): ../x.png", true},
        {"host: could not copy /w/saveImage.png to /w/gallery/saveImage.png", true},
        {"addChild: node (tag 3) already has a parent; not added again", true},
        {"main: appStartHook", false},
        {"device is ipad or tab", false},
        {"device is iphone or phone", false},
        {"/home/player/.local/share/velmoranth/imageNameToSave.png", false},
        {"host: offline, nothing loads", false},
        {"host: would open the store page of the maker's other apps", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isProblemLine(c.line), c.problem) << c.line;
}

TEST(LogWatch, CollectsProblemLinesWhileItLives) {
    // A sink that drops everything keeps the deliberate problem lines out of the test's output.
    auto oldSink = vel::setLogSink([](std::string_view) {});
    {
        LogWatch watch;
        vel::logLine("device is ipad or tab");
        vel::logLine("sound missing or unreadable: a.mp3");
        EXPECT_EQ(watch.problems(), std::vector<std::string>{"sound missing or unreadable: a.mp3"});
    }
    // Created after the first watch has been destroyed; a count of 1 shows that a.mp3 was not
    // carried over.
    LogWatch later;
    vel::logLine("sound missing or unreadable: b.mp3");
    EXPECT_EQ(later.problems().size(), 1u);
    vel::setLogSink(oldSink);
}

}  // namespace
}  // namespace desktop
