// What the host's native callbacks do. The JNI exports and the desktop host call these.
// All but callBackOnKeyBack only write a settings key (or isAmazonApp) and may run on any
// thread.
#pragma once

namespace game {

// Type 1 marks the store variant; any other value changes nothing.
void callSetAppType(int type);
void callCheckFullScreenAdStatus();
void callCheckRewardedVideoAdStatus();
// false changes nothing.
void callSetRewardedVideoCompleted(bool completed);
void callSetRewardedVideoClosed(bool closed);
void callScaleMyView(float ratio);
// Ends the program (keyBackPopupAction -1) on the engine's thread, whichever thread calls.
void callBackOnKeyBack();

}  // namespace game
