/*
 * Plays the game's side of the bridge against SimulatedHost and checks when advertisements become
 * ready, how they cover the game, where images are copied and which calls are answered. A test
 * installs a host with a HostConfig, makes requests through BridgeClass, and moves time on by
 * calling update() a frame at a time. Results come back through the settings store, which the
 * checks read, and through the background and foreground hooks, which append to events_.
 * Advertisement requests and shows take effect in a later update(), not inside the call.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "engine/core/log.h"
#include "game/bridge/bridge_class.h"
#include "game/globals/globals.h"
#include "platform/desktop/host/simulated_host.h"
#include "tests/support/files.h"

using desktop::Cover;
using desktop::HostConfig;
using desktop::SimulatedHost;
using desktop::VideoOutcome;
using game::BridgeClass;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using testsupport::readFile;
using testsupport::writeFile;

class DesktopHostTest : public BridgeTest {
protected:
    // Replaces the recorder from the fixture's SetUp with a host built from config. sim_ keeps it
    // reachable for stepping, and the hooks write to this fixture's events_. That list is not
    // cleared here, so a test that installs repeatedly and compares events must clear it itself.
    SimulatedHost& install(HostConfig config) {
        sim_ = std::make_shared<SimulatedHost>(
            config, desktop::HostHooks{[this] { events_.push_back("background"); },
                                       [this] {
                                           // What the game finds in the store as it comes back.
                                           if (BridgeClass::checkRewardedVideoCompleted())
                                               events_.push_back("completed");
                                           if (store().getBool("isVideoClosed", false))
                                               events_.push_back("closed");
                                           events_.push_back("foreground");
                                       }});
        game::setHost(sim_);
        return *sim_;
    }
    // Frames until `done` holds, at most `limit` seconds; -1 when it never does.
    double secondsUntil(const std::function<bool()>& done, double limit) {
        // The first check comes after one update, so the smallest answer is 1/60 s; something
        // ready at once reports that, not 0.
        for (int frame = 1; frame <= int(limit * 60); ++frame) {
            sim_->update(kFrame);
            if (done()) return frame * kFrame;
        }
        return -1;
    }
    std::shared_ptr<SimulatedHost> sim_;
    std::vector<std::string> events_;
};

}  // namespace

TEST(VideoOutcome, ParsesTheFlagValues) {
    EXPECT_EQ(desktop::parseVideoOutcome("completed"), VideoOutcome::Completed);
    EXPECT_EQ(desktop::parseVideoOutcome("closed"), VideoOutcome::Closed);
    EXPECT_EQ(desktop::parseVideoOutcome("unavailable"), VideoOutcome::Unavailable);
    EXPECT_EQ(desktop::parseVideoOutcome("Completed"), std::nullopt);
    EXPECT_EQ(desktop::parseVideoOutcome(""), std::nullopt);
}

TEST_F(DesktopHostTest, AdvertisementsBecomeReadyAfterTheDelay) {
    struct Case {
        const char* name;
        HostConfig config;
        bool video;
        double readyAt;  // seconds after the request; -1 never
    };
    // A zero delay still takes one update, hence kFrame. With a negative delay, an offline host or
    // an unavailable video, readiness never comes, whatever else the case sets.
    const Case cases[] = {
        {"interstitial after 2 s", {.adDelay = 2.0}, false, 2.0},
        {"interstitial at once", {.adDelay = 0.0}, false, kFrame},
        {"interstitial never", {.adDelay = -1.0}, false, -1},
        {"interstitial offline", {.offline = true, .adDelay = 1.0}, false, -1},
        {"video after 0.5 s", {.adDelay = 0.5}, true, 0.5},
        {"video unavailable", {.adDelay = 0.5, .video = VideoOutcome::Unavailable}, true, -1},
        {"video offline", {.offline = true, .adDelay = 0.5}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(c.config);
        if (c.video)
            BridgeClass::requestRewardedVideo();
        else
            BridgeClass::requestFullScreenAd();
        auto ready = c.video ? BridgeClass::checkRewardedVideoAdStatus : BridgeClass::checkFullScreenAdStatus;
        // The request clears the status key first, so a true left by an earlier case cannot pass
        // for readiness here.
        EXPECT_FALSE(ready()) << "ready inside the request";
        double at = secondsUntil(ready, 20.0);
        EXPECT_NEAR(at, c.readyAt, 1e-6);
    }
}

TEST_F(DesktopHostTest, FullScreenAdvertisementCoversTheGameForAWhile) {
    install({.adDelay = 0.0, .coverSeconds = 3.0});
    BridgeClass::showFullScreenAd();
    sim_->update(kFrame);
    EXPECT_FALSE(sim_->cover()) << "nothing was loaded";

    BridgeClass::requestFullScreenAd();
    sim_->update(kFrame);
    BridgeClass::showFullScreenAd();
    EXPECT_TRUE(events_.empty()) << "the game leaves only after the call returned";
    sim_->update(kFrame);
    ASSERT_TRUE(sim_->cover());
    EXPECT_EQ(sim_->cover()->kind, Cover::Kind::Advertisement);
    EXPECT_EQ(events_, std::vector<std::string>{"background"});
    // Counted from the update that raised the cover: 180 further frames make the 3 s.
    EXPECT_NEAR(secondsUntil([&] { return !sim_->cover(); }, 10.0), 3.0, 1e-6);
    EXPECT_EQ(events_, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DesktopHostTest, RewardedVideoReportsItsOutcomeBeforeTheGameReturns) {
    struct Case {
        VideoOutcome outcome;
        double shows;
        std::vector<std::string> events;
    };
    // A video closed early shows for 2 s here, half of the 4 s in coverSeconds. Both outcomes set
    // isVideoClosed, and only Completed also sets isVideoCompleted. The foreground hook reads the
    // store before it records itself, so these lists hold only if the keys are written before the
    // game returns.
    const Case cases[] = {
        {VideoOutcome::Completed, 4.0, {"background", "completed", "closed", "foreground"}},
        {VideoOutcome::Closed, 2.0, {"background", "closed", "foreground"}},
    };
    for (const Case& c : cases) {
        events_.clear();
        install({.adDelay = 1.0, .video = c.outcome, .coverSeconds = 4.0});
        BridgeClass::requestRewardedVideo();
        EXPECT_NEAR(secondsUntil(BridgeClass::checkRewardedVideoAdStatus, 5.0), 1.0, 1e-6);
        BridgeClass::showRewardedVideo();
        sim_->update(kFrame);
        ASSERT_TRUE(sim_->cover());
        EXPECT_EQ(sim_->cover()->kind, Cover::Kind::RewardedVideo);
        // Still false while the video plays: a true from the earlier case was cleared by the
        // request, and the reward shows up only at the end.
        EXPECT_FALSE(BridgeClass::checkRewardedVideoCompleted());
        EXPECT_NEAR(secondsUntil([&] { return !sim_->cover(); }, 10.0), c.shows, 1e-6);
        EXPECT_EQ(events_, c.events);
    }
}

TEST_F(DesktopHostTest, ShareAndGalleryCopyIntoTheirFolders) {
    install({});
    writeFile(dir_ / "imageNameToSave.png", "shared bytes");
    writeFile(dir_ / "saveImage.png", "gallery bytes");
    ASSERT_TRUE(game::callHost(game::AppActivityClassName, "openShare", "()V"));
    BridgeClass::saveToGallary("saveImage.png");
    EXPECT_EQ(readFile(dir_ / "shared" / "imageNameToSave.png"), "shared bytes");
    EXPECT_EQ(readFile(dir_ / "gallery" / "saveImage.png"), "gallery bytes");

    std::vector<std::string> lines;
    int observer = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });
    // Names with a folder part, an empty name, the parent directory and a missing file must each
    // log one line and copy nothing. gallery/saveImage.png does exist by now, from the save above,
    // and is refused all the same.
    for (const char* bad : {"../saveImage.png", "gallery/saveImage.png", "", "..", "missing.png"})
        BridgeClass::saveToGallary(bad);
    vel::removeLogObserver(observer);
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& l : lines) EXPECT_TRUE(l.rfind("host: ", 0) == 0) << l;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "gallery" / "missing.png"));
    EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "gallery"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "gallery" / "gallery"));
}

TEST_F(DesktopHostTest, AnswersOnlyTheHostMethodsItKnows) {
    SimulatedHost& host = install({.offline = true});
    EXPECT_FALSE(game::isConnectedToInternet());
    host.setOnline(true);
    EXPECT_TRUE(game::isConnectedToInternet());

    std::vector<std::string> lines;
    int observer = vel::addLogObserver([&](std::string_view l) { lines.emplace_back(l); });
    BridgeClass::moreApps();
    BridgeClass::showBannerAd();
    vel::removeLogObserver(observer);
    // Only moreApps logs; showing the banner leaves no line and is seen through bannerShown()
    // instead.
    EXPECT_EQ(lines, std::vector<std::string>{"host: would open the store page of the maker's other apps"});
    EXPECT_TRUE(host.bannerShown());

    const char* activity = game::AppActivityClassName;
    // A call is answered only if class, method and signature all match; each of these four gets
    // exactly one of them wrong.
    EXPECT_FALSE(game::callHost(activity, "noSuchMethod", "()V"));
    EXPECT_FALSE(game::callHost(activity, "moreApps", "()Z"));
    EXPECT_FALSE(game::callHost("org/other/AppActivity", "moreApps", "()V"));
    EXPECT_FALSE(game::callHost(game::connectivityClassName().c_str(), "isConnectedToInternet", "()V"));
}
