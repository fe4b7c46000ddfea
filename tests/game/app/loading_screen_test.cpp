/*
 * Steps the two loading screens through time and checks when they leave, where they go and which
 * calls reach the host. Without an advertisement they leave after about three seconds. With one
 * they ask the host for it at two seconds, then wait for the host's callback or give up after ten
 * seconds, and leave one second after either. LoadingScreen moves on to a new scene, while
 * LoadingVideo is pushed over another scene and pops back to it. Most time checks come in pairs
 * just before and just after the expected moment, such as 1.95 s and 2.05 s.
 */
#include "game/app/loading_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings.h"
#include "engine/text/label.h"
#include "game/app/story.h"
#include "game/bridge/host_events.h"
#include "game_world.h"

namespace {

using apptest::GameWorld;
using vel::testing::byPicture;

// Seconds from now until the running scene is of class `name` (a fade counts from its start),
// or -1 if it does not happen within `limit`.
double secondsUntilScene(GameWorld& w, const std::string& name, double limit) {
    // Looks before it advances, so a scene that already runs gives 0. The answer is exact to one
    // frame.
    double start = w.h.time();
    while (w.h.time() - start < limit) {
        if (w.sceneName() == name) return w.h.time() - start;
        w.h.advanceFrames(1);
    }
    // The last frame may cross the limit, so the scene is checked once more. The -1 for a miss
    // also fails the range checks of the callers.
    return w.sceneName() == name ? w.h.time() - start : -1;
}

struct PlainCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }
    int target;
    // What the caller asks for. Offline or without the connectivity class the screen still decides
    // against an advertisement.
    bool withAd;
    enum { Online, Offline, NoConnectivityClass } host;
    const char* next;
};

class LoadingWithoutAd : public ::testing::TestWithParam<PlainCase> {};

TEST_P(LoadingWithoutAd, LeavesAboutThreeSecondsAfterBuildWithTheBanner) {
    const PlainCase& c = GetParam();
    GameWorld w;
    // Only the Online case is connected. The case without the class goes further and makes the
    // host lack the class that would be asked.
    w.setOnline(c.host == PlainCase::Online);
    if (c.host == PlainCase::NoConnectivityClass) w.host->setClassMissing(game::connectivityClassName());
    w.h.run(game::LoadingScreen::createScene(c.target, c.withAd));
    auto* loading = w.layer<game::LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->messageLabel()->getString(), "Resources are");
    EXPECT_FALSE(loading->adWanted());

    w.h.advance(1.95);
    EXPECT_FLOAT_EQ(loading->messageLabel()->getScale(), 1.f);
    w.h.advance(0.1);
    EXPECT_EQ(loading->messageLabel()->getNumberOfRunningActions(), 1u);  // shrinking
    // The clock already stands at 2.05 s, so that is added back to compare with 3.0 s. The
    // tolerance is one and a half frames, 0.025 s.
    EXPECT_NEAR(secondsUntilScene(w, c.next, 5.0) + 2.05, 3.0, 1.5 / 60);

    std::vector<std::string> calls = w.hostMethods();
    // Whether the connection was asked about differs between the cases, so that call is dropped
    // before the rest is compared.
    std::erase(calls, "isConnectedToInternet");
    EXPECT_EQ(calls, std::vector<std::string>{"showBannerAd"});
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingWithoutAd,
                         ::testing::Values(PlainCase{"first_screen", 0, false, PlainCase::Online,
                                                     "MainScreen"},
                                           PlainCase{"offline", 10, true, PlainCase::Offline, "LevelScreen"},
                                           PlainCase{"no_connectivity_class", 10, true,
                                                     PlainCase::NoConnectivityClass, "LevelScreen"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingScreen, ShowsAnAdvertisementOnceTheHostHasOne) {
    GameWorld w;
    w.setOnline(true);
    w.h.run(game::LoadingScreen::createScene(10, true));
    auto* loading = w.layer<game::LoadingScreen>();
    EXPECT_EQ(loading->messageLabel()->getString(), "Ad is");
    EXPECT_TRUE(loading->adWanted());

    w.h.advance(2.05);
    EXPECT_EQ(w.hostCalls("requestNewInterstitial"), 1);
    // Goes on to about 4 s, past the point where the screen would leave without an advertisement.
    // It must stay and show nothing until the host reports one.
    w.h.advance(2.0);
    EXPECT_EQ(w.hostCalls("ShowFullScreenAd"), 0);
    EXPECT_EQ(w.sceneName(), "LoadingScreen");

    game::callCheckFullScreenAdStatus();  // the host has loaded one
    // Longer than one 0.1 s tick, so the screen has looked at the status at least once since the
    // callback.
    w.h.advance(0.15);
    EXPECT_EQ(w.hostCalls("ShowFullScreenAd"), 1);
    EXPECT_EQ(w.hostCalls("showBannerAd"), 0);
    double left = secondsUntilScene(w, "LevelScreen", 2.0);
    // The 1 s delay began somewhere inside the 0.15 s just advanced, so roughly 0.85 to 1.0 s of
    // it is left.
    EXPECT_GT(left, 0.8);
    EXPECT_LT(left, 1.0);
    // The banner comes last: it returns only when the screen leaves, after the full-screen
    // advertisement.
    EXPECT_EQ(w.hostMethods(), (std::vector<std::string>{"isConnectedToInternet", "requestNewInterstitial",
                                                         "ShowFullScreenAd", "showBannerAd"}));
}

struct GiveUpCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.name; }
    // Picks the video screen pushed over MakeupView instead of the plain loading screen.
    bool video;
    const char* request;
    const char* show;
    const char* next;
};

class GivesUp : public ::testing::TestWithParam<GiveUpCase> {};

// 10 s give-up, up to one 0.1 s tick, then the 1 s delay; nothing shown, nothing unlocked.
TEST_P(GivesUp, OnAnAdvertisementThatNeverComes) {
    const GiveUpCase& c = GetParam();
    GameWorld w;
    w.setOnline(true);
    if (c.video) {
        // The video screen leaves by popping, so it needs a scene below it to return to.
        w.h.run(game::storyRow("MakeupView")->create());
        w.h.director().pushScene(game::LoadingVideo::createScene(11, true));
    } else {
        w.h.run(game::LoadingScreen::createScene(10, true));
    }
    double t = secondsUntilScene(w, c.next, 13.0);
    // The expected range is 10 + 1 = 11 s up to 11.1 s with a late tick, with 0.05 s of slack at
    // both ends.
    EXPECT_GE(t, 10.95);
    EXPECT_LE(t, 11.15);
    EXPECT_EQ(w.hostCalls(c.request), 1);
    EXPECT_EQ(w.hostCalls(c.show), 0);
    EXPECT_EQ(w.hostCalls("showBannerAd"), 1);
    EXPECT_FALSE(game::BridgeClass::checkRewardedVideoCompleted());
}

INSTANTIATE_TEST_SUITE_P(Screens, GivesUp,
                         ::testing::Values(GiveUpCase{"screen", false, "requestNewInterstitial",
                                                      "ShowFullScreenAd", "LevelScreen"},
                                           GiveUpCase{"video", true, "requestNewRewardedVideo",
                                                      "ShowRewardedVideo", "MakeupView"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingVideo, OfflineExplainsAsksForAVideoForLaterAndPopsBack) {
    GameWorld w;
    w.h.run(game::storyRow("MakeupView")->create());
    // Leftovers of an earlier video, set to true so the test can show that the new screen does not
    // take them for its own reward.
    vel::Settings::getInstance()->setBool("RewardedVideoAdStatus", true);
    vel::Settings::getInstance()->setBool("isVideoCompleted", true);
    w.h.director().pushScene(game::LoadingVideo::createScene(11, true));
    auto* video = w.layer<game::LoadingVideo>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->messageLabel()->getString(), "Video Ad is");
    EXPECT_FALSE(video->adWanted());
    ASSERT_EQ(w.h.alerts().size(), 1u);
    EXPECT_EQ(w.h.alerts()[0].first, "Whoops!");
    EXPECT_EQ(w.h.alerts()[0].second, "SLOW or NO INTERNET\nPlease check your connection and Try again...");
    // Even offline a video is requested, while the connection is asked about only once.
    EXPECT_EQ(w.hostMethods(),
              (std::vector<std::string>{"isConnectedToInternet", "requestNewRewardedVideo"}));
    EXPECT_FALSE(game::BridgeClass::checkRewardedVideoCompleted());

    w.h.advance(2.95);
    // The video screen is still on the stack just before 3 s; after the pop only the scene below
    // is left.
    EXPECT_EQ(w.h.director().getSceneCount(), 2u);
    w.h.advance(0.1);
    EXPECT_EQ(w.h.director().getSceneCount(), 1u);
    EXPECT_EQ(w.sceneName(), "MakeupView");
    EXPECT_EQ(w.hostCalls("ShowRewardedVideo"), 0);
    EXPECT_EQ(w.hostCalls("showBannerAd"), 1);
    EXPECT_FALSE(game::BridgeClass::checkRewardedVideoCompleted());
}

TEST(LoadingVideo, OnlineShowsTheVideoWhenReadyThenTheBannerAndPops) {
    GameWorld w;
    w.setOnline(true);
    w.h.run(game::storyRow("MakeupView")->create());
    w.h.director().pushScene(game::LoadingVideo::createScene(11, true));
    w.h.advance(2.05);
    EXPECT_EQ(w.hostCalls("requestNewRewardedVideo"), 1);
    game::callCheckRewardedVideoAdStatus();
    // One tick is enough for the screen to notice the callback and show the video; the 1 s delay
    // then runs before the pop.
    w.h.advance(0.1);
    EXPECT_EQ(w.hostCalls("ShowRewardedVideo"), 1);
    w.h.advance(1.0);
    EXPECT_EQ(w.sceneName(), "MakeupView");
    EXPECT_EQ(w.hostMethods(), (std::vector<std::string>{"isConnectedToInternet", "requestNewRewardedVideo",
                                                         "ShowRewardedVideo", "showBannerAd"}));
    EXPECT_TRUE(w.h.alerts().empty());
}

struct StrayCase {
    const char* name;
    // A failing case is named by what it checks, not by a byte dump.
    friend void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }
    bool video;
    // A number the screen has no way out for. It depends on the kind: 11 strands the plain screen
    // but is a valid target for the video screen.
    int target;
};

class UnknownDestination : public ::testing::TestWithParam<StrayCase> {};

TEST_P(UnknownDestination, StaysWithItsDotsBlinking) {
    const StrayCase& c = GetParam();
    GameWorld w;
    w.h.run(c.video ? game::LoadingVideo::createScene(c.target, false)
                    : game::LoadingScreen::createScene(c.target, false));
    // The two kinds of screen have different names, so the current one is remembered and compared
    // at the end.
    std::string name = w.sceneName();
    std::vector<vel::Node*> dots = w.h.findAll(byPicture("LoadingTextDot.png"));
    ASSERT_EQ(dots.size(), 3u);
    auto shown = [&] {
        int n = 0;
        // Only a fully opaque dot counts as shown.
        for (vel::Node* d : dots) n += d->getOpacity() == 255;
        return n;
    };
    // One more dot each second, all gone again every 4 s, for as long as the screen stays.
    for (double t : {0.5, 12.5}) {
        w.h.advance(t - w.h.time());
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(shown(), k) << "at " << w.h.time();
            w.h.advance(1.0);
        }
    }
    EXPECT_EQ(w.sceneName(), name);
    EXPECT_EQ(w.h.director().getSceneCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Targets, UnknownDestination,
                         ::testing::Values(StrayCase{"screen_11", false, 11}, StrayCase{"screen_5", false, 5},
                                           StrayCase{"video_12", true, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadingScreen, AsksForTrackingPermissionOncePerLaunch) {
    GameWorld w;
    vel::Settings* settings = vel::Settings::getInstance();
    settings->setBool("isPermission", false);
    w.h.run(game::LoadingVideo::createScene(0, false));
    w.h.advance(2.05);
    // The fallback is the opposite of the expected value, so a missing key would fail too. The
    // same holds for the later checks.
    EXPECT_FALSE(settings->getBool("isPermission", true));  // the video screen never asks

    w.h.run(game::LoadingScreen::createScene(0, false));
    w.h.advance(1.95);
    EXPECT_FALSE(settings->getBool("isPermission", true));
    w.h.advance(0.1);
    EXPECT_TRUE(settings->getBool("isPermission", false));
    // Reads the file itself, which shows the answer was saved and not only kept in memory.
    EXPECT_TRUE(vel::Settings::loadFile(settings->filePath()).count("isPermission"));
}

}  // namespace
