// Every call from the game to the host activity. No instances, no state: the host answers
// through settings keys that its callbacks write (host_events.h) and the game polls.
#pragma once

#include <string>

namespace game {

class BridgeClass {
public:
    BridgeClass() = delete;

    static void showBannerAd();
    static void requestFullScreenAd();
    static void showFullScreenAd();
    static bool checkFullScreenAdStatus();
    static void requestRewardedVideo();
    static void showRewardedVideo();
    static bool checkRewardedVideoAdStatus();
    static bool checkRewardedVideoCompleted();
    // Captures the running scene now and writes it to shareImagePath() off the main thread;
    // the host is asked to share it PictureWrite::kSettleSeconds later, on the director's
    // clock, even when the scene has been replaced by then (at once when there is no scene
    // to capture).
    static void shareImage();
    // fileName names a file already saved in the writable directory.
    static void saveToGallary(const std::string& fileName);
    static void moreApps();
    // Nothing to ask for on this platform.
    static void requestTrakingPermission();
};

// The writable directory followed by "imageNameToSave.png".
std::string shareImagePath();

// The host's Connectivity class, in the same package as AppActivity.
std::string connectivityClassName();
// Asks Connectivity "isConnectedToInternet"; false when the host cannot be asked.
bool isConnectedToInternet();

}  // namespace game
