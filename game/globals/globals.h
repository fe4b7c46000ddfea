// Program-wide state that lives for the whole process and is never stored.
#pragma once

#include <atomic>

namespace game {

// 1 = sound on, 0 = sound off (as volume); every launch starts at 1.
extern int Music;
// Id of the effect last started by playSFX, so the next call can stop it.
extern unsigned int SFX;
// Narrow screen: short side / long side below 0.6; set once at launch.
extern bool isIphone5;
// Store variant; the host may set it from its own threads, hence atomic.
extern std::atomic<bool> isAmazonApp;
// What the host's back key does; -1 leaves the game.
extern int keyBackPopupAction;
// Slash-separated JNI path of the host activity; the package comes from the build.
extern const char* AppActivityClassName;

// Puts the game's own globals back to the values every launch starts from. The store flag is
// the host's and is left alone: the host may set it before the launch.
void resetForLaunch();

}  // namespace game
