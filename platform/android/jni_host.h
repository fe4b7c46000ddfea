// The real host: static methods of the Java host classes, called through JNI.
#pragma once

#include <jni.h>

#include <string_view>

#include "game/bridge/host.h"

namespace vel::android {

class JniHost : public game::Host {
public:
    // anchorClass (a class of the app, looked up now on the loading thread) lends its class
    // loader to threads that the JVM did not start, whose FindClass sees only system classes.
    JniHost(JavaVM* vm, JNIEnv* env, const char* anchorClass);
    ~JniHost() override;

    std::optional<game::HostResult> callStatic(const char* classPath, const char* method,
                                               const char* signature,
                                               std::span<const game::HostArg> args) override;

private:
    jclass findClass(JNIEnv* env, const char* classPath);

    JavaVM* vm_;
    jobject loader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
};

// The calling thread's JNIEnv, attaching the thread (detached again when it ends) if needed.
JNIEnv* threadEnv(JavaVM* vm);

// A Java string from UTF-8; malformed bytes become U+FFFD. (NewStringUTF expects the JVM's
// modified UTF-8 and rejects four-byte sequences.) Returns a local reference.
jstring newJavaString(JNIEnv* env, std::string_view utf8);

}  // namespace vel::android
