/*
 * Runs the BridgeClass operations against a recording host and checks what reaches the host and
 * what happens to the status keys in the settings store. One table, hostOps(), gives the expected
 * call and cleared keys for each operation, and two tests walk it: one with a working host, one
 * with none to answer. The remaining tests cover the class names, the checks that read keys back,
 * and the connectivity query.
 */
#include "game/bridge/bridge_class.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge_fixture.h"
#include "game/globals/globals.h"

using game::BridgeClass;

namespace {

const std::string kActivity = std::string(VEL_JAVA_PACKAGE) + "/AppActivity";

// Operations are checked against all four keys, so clearing one that the table row does not list
// fails too.
const std::vector<std::string> kStatusKeys = {"FullScreenAdStatus", "RewardedVideoAdStatus",
                                              "isVideoCompleted", "isVideoClosed"};

struct HostOp {
    const char* name;
    std::function<void()> run;
    const char* method;  // nullptr: no host call
    // JNI notation: ()V takes nothing and returns void, (Ljava/lang/String;)V takes one string.
    const char* signature;
    std::vector<std::string> args;
    // Status keys the operation sets to false before calling, in this order.
    std::vector<std::string> cleared;
};

// The host's method names can differ from the C++ ones, as with requestFullScreenAd and
// requestNewInterstitial, so each row spells out both. The table is built on the first call and
// then shared.
const std::vector<HostOp>& hostOps() {
    static const std::vector<HostOp> ops = {
        {"showBannerAd", BridgeClass::showBannerAd, "showBannerAd", "()V", {}, {}},
        {"requestFullScreenAd",
         BridgeClass::requestFullScreenAd,
         "requestNewInterstitial",
         "()V",
         {},
         {"FullScreenAdStatus"}},
        {"showFullScreenAd", BridgeClass::showFullScreenAd, "ShowFullScreenAd", "()V", {}, {}},
        {"requestRewardedVideo",
         BridgeClass::requestRewardedVideo,
         "requestNewRewardedVideo",
         "()V",
         {},
         {"RewardedVideoAdStatus", "isVideoCompleted"}},
        {"showRewardedVideo",
         BridgeClass::showRewardedVideo,
         "ShowRewardedVideo",
         "()V",
         {},
         {"isVideoClosed", "isVideoCompleted"}},
        {"shareImage", BridgeClass::shareImage, "openShare", "()V", {}, {}},
        {"saveToGallary",
         [] { BridgeClass::saveToGallary("saveImage.png"); },
         "saveToGallary",
         "(Ljava/lang/String;)V",
         {"saveImage.png"},
         {}},
        {"moreApps", BridgeClass::moreApps, "moreApps", "()V", {}, {}},
        {"requestTrakingPermission", BridgeClass::requestTrakingPermission, nullptr, nullptr, {}, {}},
    };
    return ops;
}

// Flushes so that memory and disk agree before an operation runs; a key then found false on disk
// was cleared by the operation.
void setAllStatusKeys(vel::Settings& s, bool value) {
    for (const std::string& k : kStatusKeys) s.setBool(k, value);
    s.flush();
}

}  // namespace

TEST_F(BridgeTest, ActivityClassFollowsTheBuildPackage) {
    EXPECT_EQ(game::AppActivityClassName, kActivity);
    EXPECT_EQ(game::connectivityClassName(), std::string(VEL_JAVA_PACKAGE) + "/Connectivity");
}

TEST_F(BridgeTest, EachOperationCallsItsHostMethodAfterClearingItsKeysOnDisk) {
    for (const HostOp& op : hostOps()) {
        SCOPED_TRACE(op.name);
        setAllStatusKeys(store(), true);
        host_->clear();
        std::map<std::string, bool> atCall;
        // Reads the disk from inside the host call, which proves that the clearing was flushed
        // before the host was asked. A clear made later could wipe out an answer the host had
        // already written.
        host_->setOnCall([&](const game::HostCall&) {
            for (const std::string& k : kStatusKeys) atCall[k] = diskBool(k);
        });
        op.run();
        // The hook holds a reference to atCall, which dies with this loop pass.
        host_->setOnCall(nullptr);

        std::vector<game::HostCall> calls = host_->calls();
        if (!op.method) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].classPath, kActivity);
        EXPECT_EQ(calls[0].method, op.method);
        EXPECT_EQ(calls[0].signature, op.signature);
        std::vector<std::string> args;
        for (const game::HostArg& a : calls[0].args) args.push_back(std::get<std::string>(a));
        EXPECT_EQ(args, op.args);
        for (const std::string& k : kStatusKeys) {
            bool cleared = std::find(op.cleared.begin(), op.cleared.end(), k) != op.cleared.end();
            // For requestRewardedVideo this expects RewardedVideoAdStatus and isVideoCompleted to
            // be false at the call and the other two still true.
            EXPECT_EQ(atCall[k], !cleared) << k;
        }
    }
}

TEST_F(BridgeTest, WithoutTheHostOnlyTheRequestsClearTheirOwnKeys) {
    // The two ways build on each other: the first leaves the recorder installed but without the
    // activity class, the second then removes the host altogether.
    const std::vector<std::function<void()>> withoutHost = {
        [&] { host_->setClassMissing(kActivity); },
        [&] { game::setHost(nullptr); },
    };
    for (size_t mode = 0; mode < withoutHost.size(); ++mode) {
        SCOPED_TRACE(mode);
        withoutHost[mode]();
        for (const HostOp& op : hostOps()) {
            SCOPED_TRACE(op.name);
            setAllStatusKeys(store(), true);
            op.run();
            for (const std::string& k : kStatusKeys) {
                bool cleared = std::find(op.cleared.begin(), op.cleared.end(), k) != op.cleared.end();
                EXPECT_EQ(store().getBool(k, false), !cleared) << k;
            }
        }
        EXPECT_TRUE(host_->calls().empty());
    }
}

TEST_F(BridgeTest, ChecksReadTheStatusKeysAndStartFalse) {
    struct Check {
        const char* key;
        std::function<bool()> read;
    };
    const std::vector<Check> checks = {
        {"FullScreenAdStatus", BridgeClass::checkFullScreenAdStatus},
        {"RewardedVideoAdStatus", BridgeClass::checkRewardedVideoAdStatus},
        {"isVideoCompleted", BridgeClass::checkRewardedVideoCompleted},
    };
    // Must come before the loop below, which writes the keys and would end the fresh state.
    for (const Check& c : checks) EXPECT_FALSE(c.read()) << c.key << " on a fresh install";
    for (const Check& c : checks) {
        store().setBool(c.key, true);
        EXPECT_TRUE(c.read()) << c.key;
        store().setBool(c.key, false);
        EXPECT_FALSE(c.read()) << c.key;
    }
    EXPECT_TRUE(host_->calls().empty()) << "checks never ask the host";
}

TEST_F(BridgeTest, ConnectivityAnswerOrFalseWhenItCannotBeAsked) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool online;
    };
    const std::vector<Case> cases = {
        {"online", [&] { host_->setResult("isConnectedToInternet", true); }, true},
        {"offline", [&] { host_->setResult("isConnectedToInternet", false); }, false},
        {"method missing", [&] { host_->setMethodMissing("isConnectedToInternet"); }, false},
        {"no host", [] { game::setHost(nullptr); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = std::make_shared<game::RecordingHost>();
        game::setHost(host_);
        // The setups reach host_ through the fixture when they run, so they configure the recorder
        // made just above, and no answer carries over from the previous case.
        c.setup();
        EXPECT_EQ(game::isConnectedToInternet(), c.online);
    }
    // The last case took the host away; a new recorder also keeps the count below to this single
    // call.
    host_ = std::make_shared<game::RecordingHost>();
    game::setHost(host_);
    game::isConnectedToInternet();
    ASSERT_EQ(host_->calls().size(), 1u);
    EXPECT_EQ(host_->calls()[0].classPath, game::connectivityClassName());
    EXPECT_EQ(host_->calls()[0].signature, "()Z");
}
