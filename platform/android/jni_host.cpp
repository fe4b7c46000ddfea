#include "platform/android/jni_host.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace vel::android {
namespace {

// Decodes one UTF-8 sequence at s[i] and advances i; malformed input gives U+FFFD for one byte.
char32_t decodeUtf8(std::string_view s, size_t& i) {
    auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                   : lead >= 0xE0 && lead <= 0xEF ? 2
                   : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                  : 0;
    if (extra == 0 || s.size() - i <= extra) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

// A pending exception is described (it is a host fault worth seeing) and cleared, so that the
// next JNI call on this thread is legal.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// What a signature parameter letter needs from a HostArg; false when a Java string could not
// be made (out of memory), with the exception cleared.
bool toJValue(JNIEnv* env, const game::HostArg& arg, jvalue& v) {
    v = jvalue{};
    if (auto* b = std::get_if<bool>(&arg))
        v.z = *b ? JNI_TRUE : JNI_FALSE;
    else if (auto* n = std::get_if<int>(&arg))
        v.i = *n;
    else if (auto* f = std::get_if<float>(&arg))
        v.f = *f;
    else if (!(v.l = newJavaString(env, std::get<std::string>(arg)))) {
        clearException(env);
        return false;
    }
    return true;
}

struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

// Android's jni.h takes JNIEnv**, the JDK's void**: whichever header this is built against.
template <class Vm>
jint attachCurrentThread(Vm* vm, JNIEnv** env) {
    if constexpr (requires { vm->AttachCurrentThread(env, nullptr); })
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}

JNIEnv* threadEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) return nullptr;
    if (attachCurrentThread(vm, &env) != JNI_OK) return nullptr;
    thread_local Detacher detacher;
    detacher.vm = vm;
    return env;
}

JniHost::JniHost(JavaVM* vm, JNIEnv* env, const char* anchorClass) : vm_(vm) {
    jclass anchor = env->FindClass(anchorClass);
    if (!anchor) {
        env->ExceptionClear();  // no app class yet: FindClass alone has to do
        return;
    }
    // Every step may fail (out of memory, a stripped runtime): then FindClass alone has to do.
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = classClass ? env->FindClass("java/lang/ClassLoader") : nullptr;
    jmethodID getLoader =
        loaderClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jmethodID loadClass =
        getLoader ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                  : nullptr;
    jobject loader = loadClass ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    if (clearException(env) || !loader) {
        vel::logLine("host: no class loader of the app for host threads; their class lookups may fail");
    } else if ((loader_ = env->NewGlobalRef(loader))) {
        loadClass_ = loadClass;
    } else {
        clearException(env);
    }
    if (loader) env->DeleteLocalRef(loader);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
    if (classClass) env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(anchor);
}

JniHost::~JniHost() {
    if (!loader_) return;
    if (JNIEnv* env = threadEnv(vm_)) env->DeleteGlobalRef(loader_);
}

jclass JniHost::findClass(JNIEnv* env, const char* classPath) {
    if (jclass cls = env->FindClass(classPath)) return cls;
    env->ExceptionClear();  // NoClassDefFoundError: try the app's loader below
    if (!loader_) return nullptr;
    std::string dotted = classPath;
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = newJavaString(env, dotted);
    if (!name) {
        clearException(env);
        vel::logLine(std::string("host: out of memory looking up ") + classPath);
        return nullptr;
    }
    jobject cls = env->CallObjectMethod(loader_, loadClass_, name);
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {  // ClassNotFoundException: a missing class is skipped silently
        env->ExceptionClear();
        return nullptr;
    }
    return static_cast<jclass>(cls);
}

std::optional<game::HostResult> JniHost::callStatic(const char* classPath, const char* method,
                                                    const char* signature,
                                                    std::span<const game::HostArg> args) {
    std::optional<game::HostSignature> sig = game::parseHostSignature(signature);
    if (!sig || !game::argsMatch(*sig, args)) return std::nullopt;
    JNIEnv* env = threadEnv(vm_);
    if (!env) return std::nullopt;
    // Every local reference made below (class, strings) goes when the frame is popped; an
    // attached native thread never returns to Java to free them otherwise.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 4) != 0) {
        env->ExceptionClear();
        return std::nullopt;
    }
    std::optional<game::HostResult> result;
    jclass cls = findClass(env, classPath);
    jmethodID id = cls ? env->GetStaticMethodID(cls, method, signature) : nullptr;
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError
    } else {
        std::vector<jvalue> values(args.size());
        bool ready = true;
        for (size_t i = 0; i < args.size() && ready; ++i) ready = toJValue(env, args[i], values[i]);
        if (!ready) {
            // Found, but the call cannot be made: as if it had thrown.
            vel::logLine(std::string("host: out of memory for the arguments of ") + method + "; not called");
            env->PopLocalFrame(nullptr);
            return game::zeroResult(sig->result);
        }
        switch (sig->result) {
            case 'Z':
                result = game::HostResult{env->CallStaticBooleanMethodA(cls, id, values.data()) == JNI_TRUE};
                break;
            case 'I':
                result = game::HostResult{int(env->CallStaticIntMethodA(cls, id, values.data()))};
                break;
            case 'F':
                result = game::HostResult{float(env->CallStaticFloatMethodA(cls, id, values.data()))};
                break;
            default:
                env->CallStaticVoidMethodA(cls, id, values.data());
                result = game::HostResult{};
                break;
        }
        // A method that threw was found all the same; its result is the zero value.
        if (clearException(env)) result = game::zeroResult(sig->result);
    }
    env->PopLocalFrame(nullptr);
    return result;
}

}  // namespace vel::android
