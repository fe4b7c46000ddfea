/*
 * Defines state shared across the screens with its starting values: sound on, screen not narrow,
 * host class name from the build.
 */
#include "game/app/globals.h"

#ifndef VEL_APP_ACTIVITY_CLASS
#error "VEL_APP_ACTIVITY_CLASS must come from the build (the host package)"
#endif

namespace game {

int Music = 1;
unsigned int SFX = 0;
bool isIphone5 = false;
std::atomic<bool> isAmazonApp{false};
int keyBackPopupAction = -1;
const char* AppActivityClassName = VEL_APP_ACTIVITY_CLASS;

}  // namespace game
