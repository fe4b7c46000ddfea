/*
 * Defines the process-wide globals with their launch values, sharing constants between the
 * initialisers and resetForLaunch() so that a first launch and a later reset agree.
 */
#include "game/globals/globals.h"

#ifndef VEL_APP_ACTIVITY_CLASS
#error "VEL_APP_ACTIVITY_CLASS must come from the build (the host package)"
#endif

namespace game {

namespace {

constexpr int kMusicOn = 1;
constexpr int kLeaveOnBack = -1;

}  // namespace

int Music = kMusicOn;
unsigned int SFX = 0;
bool isIphone5 = false;
std::atomic<bool> isAmazonApp{false};
int keyBackPopupAction = kLeaveOnBack;
const char* AppActivityClassName = VEL_APP_ACTIVITY_CLASS;

void resetForLaunch() {
    Music = kMusicOn;
    SFX = 0;
    isIphone5 = false;
    keyBackPopupAction = kLeaveOnBack;
}

}  // namespace game
