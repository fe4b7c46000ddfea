/*
 * Turns the game's requests into static calls on the host activity and reads the answers from
 * settings keys. Requests clear their keys before calling; the host's callbacks set them later,
 * and the check methods poll them. The connectivity question is the exception: its answer comes
 * back directly as the call's result.
 */
#include "game/bridge/bridge_class.h"

#include <string_view>

#include "engine/platform/file_utils.h"
#include "engine/storage/settings.h"
#include "game/bridge/host.h"
#include "game/bridge/status_keys.h"
#include "game/globals/globals.h"

namespace game {
namespace {

void callActivity(const char* method) { callHost(AppActivityClassName, method, "()V"); }

void writeBool(const char* key, bool value) {
    vel::Settings* settings = vel::Settings::getInstance();
    settings->setBool(key, value);
    settings->flush();
}

bool readBool(const char* key) { return vel::Settings::getInstance()->getBool(key, false); }

}  // namespace

void BridgeClass::showBannerAd() { callActivity("showBannerAd"); }

void BridgeClass::requestFullScreenAd() {
    // Cleared before the call, because the host may answer from another thread at once; clearing
    // afterwards could wipe out that answer.
    writeBool(keys::kFullScreenAdStatus, false);
    callActivity("requestNewInterstitial");
}

void BridgeClass::showFullScreenAd() { callActivity("ShowFullScreenAd"); }

bool BridgeClass::checkFullScreenAdStatus() { return readBool(keys::kFullScreenAdStatus); }

void BridgeClass::requestRewardedVideo() {
    writeBool(keys::kRewardedVideoAdStatus, false);
    // The completed mark of an earlier video must go too, or it would count for the new one.
    writeBool(keys::kVideoCompleted, false);
    callActivity("requestNewRewardedVideo");
}

void BridgeClass::showRewardedVideo() {
    writeBool(keys::kVideoClosed, false);
    writeBool(keys::kVideoCompleted, false);
    callActivity("ShowRewardedVideo");
}

bool BridgeClass::checkRewardedVideoAdStatus() { return readBool(keys::kRewardedVideoAdStatus); }

bool BridgeClass::checkRewardedVideoCompleted() { return readBool(keys::kVideoCompleted); }

void BridgeClass::saveToGallary(const std::string& fileName) {
    HostArg arg = fileName;
    // The span covers the single local argument, which lives until the call returns.
    callHost(AppActivityClassName, "saveToGallary", "(Ljava/lang/String;)V", {&arg, 1});
}

void BridgeClass::moreApps() { callActivity("moreApps"); }

void BridgeClass::requestTrakingPermission() {}

std::string shareImagePath() {
    return vel::FileUtils::getInstance()->getWritablePath() + "imageNameToSave.png";
}

std::string connectivityClassName() {
    std::string_view activity = AppActivityClassName;
    size_t slash = activity.rfind('/');
    // The slash is kept: "a/b/AppActivity" gives "a/b/" and so "a/b/Connectivity". A name without
    // a slash gives plain "Connectivity".
    std::string path(slash == std::string_view::npos ? std::string_view{} : activity.substr(0, slash + 1));
    return path + "Connectivity";
}

bool isConnectedToInternet() {
    std::optional<HostResult> r = callHost(connectivityClassName().c_str(), "isConnectedToInternet", "()Z");
    // No host, a method that was not found and a result that is not a bool all end as null here,
    // and so as false.
    const bool* online = r ? std::get_if<bool>(&*r) : nullptr;
    return online && *online;
}

}  // namespace game
