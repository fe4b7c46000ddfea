// The native methods of AppActivity and the library's load hook, which runs the game's start
// hook. Symbol names follow the JNI rule for the package the build sets (VEL_JNI_ACTIVITY is
// "Java_<package>_AppActivity").
#include <jni.h>

#include <memory>

#include "game/app/game_app.h"
#include "game/bridge/host.h"
#include "game/bridge/host_events.h"
#include "game/globals/globals.h"
#include "platform/android/jni_host.h"

#ifndef VEL_JNI_ACTIVITY
#error "VEL_JNI_ACTIVITY must come from the build"
#endif

#define VEL_JNI_CAT2(a, b) a##b
#define VEL_JNI_CAT(a, b) VEL_JNI_CAT2(a, b)
#define VEL_ACTIVITY_NATIVE(name) \
    extern "C" JNIEXPORT void JNICALL VEL_JNI_CAT(VEL_JNI_ACTIVITY, VEL_JNI_CAT(_, name))

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    game::setHost(std::make_shared<vel::android::JniHost>(vm, env, game::AppActivityClassName));
    game::appStartHook();
    return JNI_VERSION_1_6;
}

VEL_ACTIVITY_NATIVE(callSetAppType)(JNIEnv*, jobject, jint type) { game::callSetAppType(type); }

VEL_ACTIVITY_NATIVE(callCheckFullScreenAdStatus)(JNIEnv*, jobject) { game::callCheckFullScreenAdStatus(); }

VEL_ACTIVITY_NATIVE(callCheckRewardedVideoAdStatus)(JNIEnv*, jobject) {
    game::callCheckRewardedVideoAdStatus();
}

VEL_ACTIVITY_NATIVE(callSetRewardedVideoCompleted)(JNIEnv*, jobject, jboolean completed) {
    game::callSetRewardedVideoCompleted(completed != JNI_FALSE);
}

VEL_ACTIVITY_NATIVE(callSetRewardedVideoClosed)(JNIEnv*, jobject, jboolean closed) {
    game::callSetRewardedVideoClosed(closed != JNI_FALSE);
}

VEL_ACTIVITY_NATIVE(callScaleMyView)(JNIEnv*, jobject, jfloat ratio) { game::callScaleMyView(ratio); }

VEL_ACTIVITY_NATIVE(callBackOnKeyBack)(JNIEnv*, jobject) { game::callBackOnKeyBack(); }
