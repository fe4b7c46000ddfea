/*
 * Calls the functions through which the host reports back to the game and checks their effect on
 * the settings file and on the isAmazonApp flag. The first tests take the callbacks one at a time;
 * the last runs them from four threads while the main thread polls. The fixture gives each test a
 * new directory, but isAmazonApp is global, so the tests that change it put it back to false.
 */
#include "game/bridge/host_events.h"

#include <atomic>
#include <thread>
#include <vector>

#include "bridge_fixture.h"
#include "game/bridge/bridge_class.h"
#include "game/globals/globals.h"

TEST_F(BridgeTest, AppTypeOnlyOneMarksTheStoreVariant) {
    const struct {
        int type;
        bool amazon;
    } cases[] = {{2, false}, {0, false}, {-1, false}, {1, true}, {2, true}};
    game::isAmazonApp = false;
    // The order matters: type 1 sets the flag, and the closing type 2 shows that another type does
    // not reset it.
    for (const auto& c : cases) {
        game::callSetAppType(c.type);
        EXPECT_EQ(game::isAmazonApp.load(), c.amazon) << "after type " << c.type;
    }
    game::isAmazonApp = false;
}

TEST_F(BridgeTest, CallbacksSetTheirKeysOnDisk) {
    const struct {
        const char* key;
        void (*callback)();
    } cases[] = {
        {"FullScreenAdStatus", game::callCheckFullScreenAdStatus},
        {"RewardedVideoAdStatus", game::callCheckRewardedVideoAdStatus},
        {"isVideoCompleted", [] { game::callSetRewardedVideoCompleted(true); }},
        {"isVideoClosed", [] { game::callSetRewardedVideoClosed(true); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(diskBool(c.key)) << c.key;
        c.callback();
        EXPECT_TRUE(diskBool(c.key)) << c.key;
    }
    game::callScaleMyView(0.75f);
    // 0.75 is exact in a float, so plain equality holds.
    EXPECT_EQ(std::get<float>(onDisk().at("AdScaleRatio")), 0.75f);
}

TEST_F(BridgeTest, FalseFromTheHostLeavesVideoKeysAsTheyWere) {
    const struct {
        const char* key;
        void (*callback)(bool);
    } cases[] = {
        {"isVideoCompleted", game::callSetRewardedVideoCompleted},
        {"isVideoClosed", game::callSetRewardedVideoClosed},
    };
    for (const auto& c : cases) {
        for (bool before : {false, true}) {
            store().setBool(c.key, before);
            store().flush();
            c.callback(false);
            // The default is the opposite of the expected value, so a missing key fails instead of
            // passing by chance.
            EXPECT_EQ(store().getBool(c.key, !before), before) << c.key;
            EXPECT_EQ(diskBool(c.key), before) << c.key;
        }
    }
}

// The host calls back from its own threads while the game polls on the main thread.
TEST_F(BridgeTest, CallbacksFromHostThreadsWhileTheGamePolls) {
    std::atomic<bool> go{false};
    std::vector<std::thread> hostThreads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        hostThreads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 100; ++i) {
                game::callCheckFullScreenAdStatus();
                game::callCheckRewardedVideoAdStatus();
                game::callSetRewardedVideoCompleted(true);
                game::callSetRewardedVideoClosed(true);
                game::callScaleMyView(float(t + 1));
                game::callSetAppType(t);
            }
        });
    }
    go = true;
    for (int i = 0; i < 400; ++i) {
        game::BridgeClass::checkFullScreenAdStatus();
        game::BridgeClass::checkRewardedVideoCompleted();
    }
    for (std::thread& t : hostThreads) t.join();
    vel::SettingsMap disk = onDisk();
    for (const char* key :
         {"FullScreenAdStatus", "RewardedVideoAdStatus", "isVideoCompleted", "isVideoClosed"})
        EXPECT_TRUE(std::get<bool>(disk.at(key))) << key;
    // The threads write 1 to 4 and whichever comes last wins, so any whole number in that range is
    // right.
    float ratio = std::get<float>(disk.at("AdScaleRatio"));
    EXPECT_TRUE(ratio >= 1.0f && ratio <= 4.0f && ratio == float(int(ratio))) << ratio;
    // Only thread 1 passes type 1, and the types from the other threads must not reset the flag.
    EXPECT_TRUE(game::isAmazonApp.load());
    game::isAmazonApp = false;
}
