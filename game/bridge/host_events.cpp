/*
 * Records what the host reports, nearly all of it as settings keys that the game polls later,
 * flushing after each write.
 */
#include "game/bridge/host_events.h"

#include <type_traits>

#include "engine/storage/settings.h"
#include "game/bridge/status_keys.h"
#include "game/globals/globals.h"

namespace game {
namespace {

template <typename T>
void writeKey(const char* key, T value) {
    vel::Settings* settings = vel::Settings::getInstance();
    // Any type other than bool takes the float branch.
    if constexpr (std::is_same_v<T, bool>)
        settings->setBool(key, value);
    else
        settings->setFloat(key, value);
    settings->flush();
}

}  // namespace

void callSetAppType(int type) {
    // The flag is only ever raised here; no type lowers it again.
    if (type == 1) isAmazonApp = true;
}

void callCheckFullScreenAdStatus() { writeKey(keys::kFullScreenAdStatus, true); }

void callCheckRewardedVideoAdStatus() { writeKey(keys::kRewardedVideoAdStatus, true); }

void callSetRewardedVideoCompleted(bool completed) {
    // Only a true report is written; clearing the key is left to the next request or show.
    if (completed) writeKey(keys::kVideoCompleted, true);
}

void callSetRewardedVideoClosed(bool closed) {
    if (closed) writeKey(keys::kVideoClosed, true);
}

void callScaleMyView(float ratio) { writeKey(keys::kAdScaleRatio, ratio); }

}  // namespace game
