// Native method names under the JNI rule for the package the build sets: VEL_JNI_ACTIVITY is
// "Java_<package>_AppActivity", VEL_JNI_RENDERER "Java_<package>_GameRenderer".
#pragma once

#include <jni.h>

#if !defined(VEL_JNI_ACTIVITY) || !defined(VEL_JNI_RENDERER)
#error "VEL_JNI_ACTIVITY and VEL_JNI_RENDERER must come from the build"
#endif

#define VEL_JNI_CAT2(a, b) a##b
#define VEL_JNI_CAT(a, b) VEL_JNI_CAT2(a, b)
#define VEL_ACTIVITY_NATIVE(name) \
    extern "C" JNIEXPORT void JNICALL VEL_JNI_CAT(VEL_JNI_ACTIVITY, VEL_JNI_CAT(_, name))
#define VEL_RENDERER_NATIVE(ret, name) \
    extern "C" JNIEXPORT ret JNICALL VEL_JNI_CAT(VEL_JNI_RENDERER, VEL_JNI_CAT(_, name))
