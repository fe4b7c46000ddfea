// The native methods of AppActivity and GameRenderer (the host's GL surface renderer) and the
// library's load hook, which runs the game's start hook. Names: jni_names.h.
#include <jni.h>

#include <memory>
#include <string>

#include "game/app/game_app.h"
#include "game/bridge/host.h"
#include "game/bridge/host_events.h"
#include "game/globals/globals.h"
#include "platform/android/jni_host.h"
#include "platform/android/jni_names.h"
#include "platform/android/surface_loop.h"
#ifdef VEL_ANDROID_LOG
#include "platform/android/android_log.h"
#endif

using vel::android::SurfaceLoop;

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
#ifdef VEL_ANDROID_LOG
    vel::android::installAndroidLogSink();
#endif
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

// --- GameRenderer: the surface view's renderer calls these on its GL thread; the input and
// lifecycle ones may come from any thread. ---------------------------------------------------

VEL_RENDERER_NATIVE(void, nativeSurfaceCreated)(JNIEnv*, jobject) {
    SurfaceLoop::instance().surfaceCreated();
}

VEL_RENDERER_NATIVE(void, nativeSurfaceChanged)(JNIEnv*, jobject, jint width, jint height) {
    SurfaceLoop::instance().surfaceChanged(width, height);
}

// nanoTime: System.nanoTime() at the start of the frame. True when the surface was drawn.
VEL_RENDERER_NATIVE(jboolean, nativeDrawFrame)(JNIEnv*, jobject, jlong nanoTime) {
    return SurfaceLoop::instance().drawFrame(nanoTime) ? JNI_TRUE : JNI_FALSE;
}

// action: MotionEvent.getActionMasked(); x, y in surface pixels.
VEL_RENDERER_NATIVE(void, nativeTouch)(JNIEnv*, jobject, jint action, jint pointerId, jfloat x, jfloat y) {
    SurfaceLoop::instance().touch(action, pointerId, x, y);
}

VEL_RENDERER_NATIVE(void, nativeKey)(JNIEnv*, jobject, jint keyCode, jboolean down) {
    SurfaceLoop::instance().key(keyCode, down != JNI_FALSE);
}

VEL_RENDERER_NATIVE(void, nativePause)(JNIEnv*, jobject) { SurfaceLoop::instance().pause(); }

VEL_RENDERER_NATIVE(void, nativeResume)(JNIEnv*, jobject) { SurfaceLoop::instance().resume(); }

// Context.getFilesDir(), before the first frame.
VEL_RENDERER_NATIVE(void, nativeSetWritableFolder)(JNIEnv* env, jobject, jstring path) {
    if (!path) return;
    const char* chars = env->GetStringUTFChars(path, nullptr);
    if (!chars) return;  // out of memory: the exception is pending for the caller
    std::string folder = chars;
    env->ReleaseStringUTFChars(path, chars);
    SurfaceLoop::instance().setWritableFolder(folder);
}
