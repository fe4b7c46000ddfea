// Test-only natives of BridgeProbe: they drive the game's side of the bridge inside the JVM.
// This library links against libvelmoranth, so it sees the same globals and settings store.
#include <jni.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/platform/process.h"
#include "engine/runtime/director.h"
#include "engine/storage/settings.h"
#include "game/app/game_app.h"
#include "game/bridge/bridge_class.h"
#include "game/bridge/host.h"
#include "game/globals/globals.h"

// Operands of ## are pasted as written, so the second layer is what lets a macro passed as the
// prefix be replaced before the pieces are joined.
#define VEL_PROBE_CAT2(a, b) a##b
#define VEL_PROBE_CAT(a, b) VEL_PROBE_CAT2(a, b)
#define VEL_PROBE(ret, name) \
    extern "C" JNIEXPORT ret JNICALL VEL_PROBE_CAT(VEL_JNI_PROBE, VEL_PROBE_CAT(_, name))

namespace {

using game::BridgeClass;

// Every entry has the same argument-free signature, so run() can call it by name alone.
// saveToGallary needs a file name, which a captureless lambda supplies because it still converts
// to a plain function pointer. The keys must match the strings the Java side sends, unusual
// spellings included.
const std::map<std::string, void (*)()> kOperations = {
    {"showBannerAd", BridgeClass::showBannerAd},
    {"requestFullScreenAd", BridgeClass::requestFullScreenAd},
    {"showFullScreenAd", BridgeClass::showFullScreenAd},
    {"requestRewardedVideo", BridgeClass::requestRewardedVideo},
    {"showRewardedVideo", BridgeClass::showRewardedVideo},
    {"shareImage", BridgeClass::shareImage},
    {"saveToGallary", [] { BridgeClass::saveToGallary("saveImage.png"); }},
    {"moreApps", BridgeClass::moreApps},
    {"requestTrakingPermission", BridgeClass::requestTrakingPermission},
};

const std::map<std::string, bool (*)()> kQueries = {
    {"checkFullScreenAdStatus", BridgeClass::checkFullScreenAdStatus},
    {"checkRewardedVideoAdStatus", BridgeClass::checkRewardedVideoAdStatus},
    {"checkRewardedVideoCompleted", BridgeClass::checkRewardedVideoCompleted},
    {"isConnectedToInternet", game::isConnectedToInternet},
};

// Taken while this library loads, before setActivityClass can replace the pointer, so that a null
// class path can bring the first value back.
const char* const kBuiltInActivity = game::AppActivityClassName;
// Owns the characters AppActivityClassName points at after an override; a local string would leave
// that pointer dangling once the native returned.
std::string activityOverride;

// The hook set in init writes this on whichever thread ends the process, and endReport may read it
// from another, so both take the mutex. An empty status means that no end has been recorded, which
// a plain int could not tell from status 0.
struct EndRecord {
    std::mutex mutex;
    std::thread::id engineThread;
    std::optional<int> status;
    bool onEngineThread = false;
} endRecord;

// Copies the characters so that the JVM's buffer can be released before returning. The string must
// not be null; setActivityClass, which accepts null, tests for it first.
std::string text(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Runs one operation or query; true when a query answered true.
bool run(const std::string& name) {
    // Operations are looked up before queries and give false after running. An unknown name also
    // gives false and calls nothing, so a misspelt query looks like one that answered no.
    if (auto op = kOperations.find(name); op != kOperations.end()) {
        op->second();
        return false;
    }
    if (auto q = kQueries.find(name); q != kQueries.end()) return q->second();
    return false;
}

}  // namespace

// The JVM looks JNI_OnLoad up through this library's handle, which would also find the game
// library's and run its start hook a second time.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

VEL_PROBE(void, init)(JNIEnv* env, jclass, jstring dir) {
    vel::FileUtils::getInstance()->setWritablePath(text(env, dir));
    std::lock_guard lock(endRecord.mutex);
    // The thread that calls init counts as the engine thread in every later report, so init has to
    // be called from the thread the test means.
    endRecord.engineThread = std::this_thread::get_id();
    vel::setProcessEndHook([](int status) {
        std::lock_guard lock(endRecord.mutex);
        endRecord.status = status;
        endRecord.onEngineThread = std::this_thread::get_id() == endRecord.engineThread;
    });
}

VEL_PROBE(void, call)(JNIEnv* env, jclass, jstring operation) { run(text(env, operation)); }

// Returns how many calls answered true: a query that is true on all of 5 calls gives 5, while an
// operation gives 0 however often it runs.
VEL_PROBE(jint, callRepeatedly)(JNIEnv* env, jclass, jstring operation, jint times, jboolean nativeThread) {
    // Converted before any thread starts, because a JNIEnv is valid only on its own thread and the
    // new std::thread is not attached to the JVM by this code.
    std::string name = text(env, operation);
    int yes = 0;
    auto loop = [&] {
        for (int i = 0; i < times; ++i) yes += run(name);
    };
    // Joining at once keeps the locals captured by reference alive for the whole loop and makes
    // the count complete before it is read.
    if (nativeThread)
        std::thread(loop).join();
    else
        loop();
    return yes;
}

// Takes raw bytes because GetStringUTFChars yields modified UTF-8, in which a character beyond
// U+FFFF takes six bytes instead of four. The array reaches saveToGallary byte for byte.
VEL_PROBE(void, saveToGallary)(JNIEnv* env, jclass, jbyteArray utf8) {
    std::string name(static_cast<size_t>(env->GetArrayLength(utf8)), '\0');
    env->GetByteArrayRegion(utf8, 0, static_cast<jsize>(name.size()), reinterpret_cast<jbyte*>(name.data()));
    BridgeClass::saveToGallary(name);
}

VEL_PROBE(jboolean, check)(JNIEnv* env, jclass, jstring query) {
    return run(text(env, query)) ? JNI_TRUE : JNI_FALSE;
}

VEL_PROBE(jboolean, hostCall)(JNIEnv* env, jclass, jstring classPath, jstring method, jstring signature) {
    return game::callHost(text(env, classPath).c_str(), text(env, method).c_str(),
                          text(env, signature).c_str())
               ? JNI_TRUE
               : JNI_FALSE;
}

VEL_PROBE(void, setActivityClass)(JNIEnv* env, jclass, jstring classPath) {
    if (!classPath) {
        game::AppActivityClassName = kBuiltInActivity;
        return;
    }
    // The pointer is taken again after each assignment, since assigning may move the string's
    // buffer.
    activityOverride = text(env, classPath);
    game::AppActivityClassName = activityOverride.c_str();
}

VEL_PROBE(jstring, activityClass)(JNIEnv* env, jclass) {
    return env->NewStringUTF(game::AppActivityClassName);
}

VEL_PROBE(jboolean, getBool)(JNIEnv* env, jclass, jstring key, jboolean fallback) {
    return vel::Settings::getInstance()->getBool(text(env, key), fallback != JNI_FALSE) ? JNI_TRUE
                                                                                        : JNI_FALSE;
}

VEL_PROBE(jstring, settingsPath)(JNIEnv* env, jclass) {
    return env->NewStringUTF(vel::Settings::getInstance()->filePath().c_str());
}

VEL_PROBE(jfloat, getFloat)(JNIEnv* env, jclass, jstring key, jfloat fallback) {
    return vel::Settings::getInstance()->getFloat(text(env, key), fallback);
}

VEL_PROBE(void, setBool)(JNIEnv* env, jclass, jstring key, jboolean value) {
    vel::Settings* s = vel::Settings::getInstance();
    s->setBool(text(env, key), value != JNI_FALSE);
    s->flush();
}

VEL_PROBE(jboolean, isAmazonApp)(JNIEnv*, jclass) { return game::isAmazonApp ? JNI_TRUE : JNI_FALSE; }

VEL_PROBE(void, runFrames)(JNIEnv*, jclass, jint frames) {
    for (int i = 0; i < frames; ++i) vel::Director::getInstance()->mainLoop();
}

VEL_PROBE(jstring, endReport)(JNIEnv* env, jclass) {
    std::lock_guard lock(endRecord.mutex);
    std::string report = !endRecord.status
                             ? "none"
                             : std::to_string(*endRecord.status) +
                                   (endRecord.onEngineThread ? " on engine thread" : " on other thread");
    return env->NewStringUTF(report.c_str());
}

VEL_PROBE(jboolean, appStarted)(JNIEnv*, jclass) { return game::startedApp() ? JNI_TRUE : JNI_FALSE; }

// An empty hook replaces the recorder from init. Whatever endRecord already holds stays readable
// through endReport.
VEL_PROBE(void, useRealProcessEnd)(JNIEnv*, jclass) { vel::setProcessEndHook({}); }
