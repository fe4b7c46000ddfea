// The JNI host against a scripted JNIEnv, for failures a real JVM will not produce on demand:
// lookups that fail in the host's constructor and Java strings that cannot be made (out of
// memory). No JNI call may be made while an exception is pending.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "platform/android/jni_host.h"

namespace {

// Distinct non-null handles.
int gAnchor, gClassClass, gLoaderClass, gActivity, gLoader, gString;
// Only the addresses of these integers are used, as opaque method ids that the fakes compare.
// Nothing reads through them.
int gGetLoader, gLoadClass, gStaticMethod;

// One global record, because the functions in a JNI table are plain function pointers and cannot
// carry a test's state.
struct Fake {
    bool pending = false;
    std::vector<std::string> violations;  // calls made with an exception pending
    std::vector<std::string> calls;
    std::set<std::string> failing;  // operations that fail: "getClassLoader", "NewString", "FindClass:<name>"
} fake;

// Has to come before fails() in each fake. The other way round, a call that raises the exception
// itself would be listed as made while one was pending.
void enter(const std::string& what) {
    fake.calls.push_back(what);
    if (fake.pending) fake.violations.push_back(what);
}
// Fails the operation when the scenario says so, leaving an exception pending as the JVM does.
bool fails(const std::string& what) {
    if (!fake.failing.contains(what)) return false;
    fake.pending = true;
    return true;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    enter(std::string("FindClass ") + name);
    // The key includes the class name, so a scenario can fail one lookup and let the others
    // through.
    if (fails("FindClass:" + std::string(name))) return nullptr;
    if (!std::strcmp(name, "java/lang/Class")) return reinterpret_cast<jclass>(&gClassClass);
    if (!std::strcmp(name, "java/lang/ClassLoader")) return reinterpret_cast<jclass>(&gLoaderClass);
    if (!std::strcmp(name, "org/x/AppActivity")) return reinterpret_cast<jclass>(&gActivity);
    // Other names, such as the anchor class, are found too. A class is missing only when the
    // scenario lists it.
    return reinterpret_cast<jclass>(&gAnchor);
}
jmethodID JNICALL getMethodID(JNIEnv*, jclass, const char* name, const char*) {
    enter(std::string("GetMethodID ") + name);
    // Here the key is the bare method name, so "loadClass" in a scenario fails the lookup of that
    // method and not the call to it.
    if (fails(name)) return nullptr;
    return reinterpret_cast<jmethodID>(!std::strcmp(name, "loadClass") ? &gLoadClass : &gGetLoader);
}
jobject JNICALL callObjectMethod(JNIEnv*, jobject, jmethodID id, va_list) {
    // The call is recorded under a different text from the lookup, "loadClass" against
    // "GetMethodID loadClass". Counting exact matches therefore counts only real calls.
    enter(id == reinterpret_cast<jmethodID>(&gLoadClass) ? "loadClass" : "getClassLoader()");
    // A failed lookup yields a null id, and calling with it is an error even if the exception has
    // been cleared.
    if (!id) fake.violations.push_back("CallObjectMethod with no method");
    return id == reinterpret_cast<jmethodID>(&gLoadClass) ? reinterpret_cast<jobject>(&gActivity)
                                                          : reinterpret_cast<jobject>(&gLoader);
}
// This function, the two below it and the fakes that release references or pop a frame do not go
// through enter(), since JNI permits them while an exception is pending.
jboolean JNICALL exceptionCheck(JNIEnv*) { return fake.pending ? JNI_TRUE : JNI_FALSE; }
void JNICALL exceptionDescribe(JNIEnv*) {}
void JNICALL exceptionClear(JNIEnv*) { fake.pending = false; }
jobject JNICALL newGlobalRef(JNIEnv*, jobject o) {
    enter("NewGlobalRef");
    // Handing back the same handle keeps the address comparisons valid for global references too.
    return o;
}
void JNICALL deleteRef(JNIEnv*, jobject) {}
jstring JNICALL newString(JNIEnv*, const jchar*, jsize) {
    enter("NewString");
    if (fails("NewString")) return nullptr;
    return reinterpret_cast<jstring>(&gString);
}
jint JNICALL pushLocalFrame(JNIEnv*, jint) {
    enter("PushLocalFrame");
    // Zero means success, so the host goes on as if it had its frame.
    return 0;
}
jobject JNICALL popLocalFrame(JNIEnv*, jobject) { return nullptr; }
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass, const char* name, const char*) {
    enter(std::string("GetStaticMethodID ") + name);
    return reinterpret_cast<jmethodID>(&gStaticMethod);
}
void JNICALL callStaticVoidMethodA(JNIEnv*, jclass, jmethodID, const jvalue*) {
    enter("CallStaticVoidMethodA");
}

JNINativeInterface_ makeTable() {
    // The slots start as null, so a JNI function not filled in below would be called through a
    // null pointer and stop the test.
    JNINativeInterface_ t{};
    t.FindClass = findClass;
    t.GetMethodID = getMethodID;
    t.CallObjectMethodV = callObjectMethod;  // what the C++ wrapper calls
    t.ExceptionCheck = exceptionCheck;
    t.ExceptionDescribe = exceptionDescribe;
    t.ExceptionClear = exceptionClear;
    t.NewGlobalRef = newGlobalRef;
    t.DeleteLocalRef = deleteRef;
    t.DeleteGlobalRef = deleteRef;
    t.NewString = newString;
    t.PushLocalFrame = pushLocalFrame;
    t.PopLocalFrame = popLocalFrame;
    t.GetStaticMethodID = getStaticMethodID;
    t.CallStaticVoidMethodA = callStaticVoidMethodA;
    return t;
}
// The environment below keeps a pointer to this table, so the table must live as long as the
// program and be initialised first, which the order of definition ensures.
const JNINativeInterface_ kTable = makeTable();
JNIEnv gEnv{&kTable};

jint JNICALL getEnv(JavaVM*, void** env, jint) {
    *env = &gEnv;
    // Reports the calling thread as attached, so the host gets this environment without attaching
    // anything.
    return JNI_OK;
}
JNIInvokeInterface_ makeInvoke() {
    JNIInvokeInterface_ t{};
    t.GetEnv = getEnv;
    return t;
}
const JNIInvokeInterface_ kInvoke = makeInvoke();
JavaVM gVm{&kInvoke};

class FakeJni : public ::testing::Test {
protected:
    void SetUp() override {
        fake = Fake{};
        // The observer captures this fixture, so it has to be removed in TearDown, before the
        // fixture and its log are destroyed.
        logId_ = vel::addLogObserver([this](std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override { vel::removeLogObserver(logId_); }
    std::vector<std::string> log;

private:
    int logId_ = 0;
};

// Walks through the steps of finding the class loader and breaks one at a time. Whichever step
// fails, the constructor must clear the exception, make no further call before that, and log a
// single line.
TEST_F(FakeJni, AFailedClassLoaderLookupIsClearedAndLoggedNotCalled) {
    for (const char* failing :
         {"FindClass:java/lang/Class", "FindClass:java/lang/ClassLoader", "getClassLoader", "loadClass"}) {
        SCOPED_TRACE(failing);
        // All four scenarios share one fixture, so the record and the log are reset here and not
        // only in SetUp.
        fake = Fake{};
        fake.failing = {failing};
        log.clear();
        vel::android::JniHost host(&gVm, &gEnv, "org/x/Anchor");
        EXPECT_EQ(fake.violations, std::vector<std::string>{});
        EXPECT_FALSE(fake.pending);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("no class loader"), std::string::npos) << log[0];
    }
}

TEST_F(FakeJni, AJavaStringThatCannotBeMadeStopsTheCallItFeeds) {
    vel::android::JniHost host(&gVm, &gEnv, "org/x/Anchor");
    ASSERT_TRUE(log.empty());
    fake.calls.clear();
    // Set only after the host is built, so the constructor succeeds and the failure hits the
    // string made for the argument. Clearing the calls likewise leaves only what callStatic does.
    fake.failing = {"NewString"};
    const game::HostArg args[] = {std::string("saveImage.png")};
    auto result = host.callStatic("org/x/AppActivity", "saveToGallary", "(Ljava/lang/String;)V", args);
    EXPECT_TRUE(result.has_value());  // found all the same, as a method that threw
    EXPECT_EQ(fake.violations, std::vector<std::string>{});
    // The method was found but must not be invoked, since its argument does not exist.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "CallStaticVoidMethodA"), 0);
    EXPECT_FALSE(fake.pending);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("saveToGallary"), std::string::npos) << log[0];
}

TEST_F(FakeJni, AClassNameThatCannotBeMadeForTheAppsLoaderIsNotFound) {
    vel::android::JniHost host(&gVm, &gEnv, "org/x/Anchor");
    fake.calls.clear();
    // The direct lookup fails first, which sends the host to the app's class loader. That way
    // needs the class name as a Java string, which fails as well.
    fake.failing = {"FindClass:org/x/Missing", "NewString"};
    // An empty result means that the class was not found, unlike the previous test, where a value
    // comes back although the call was dropped.
    EXPECT_FALSE(host.callStatic("org/x/Missing", "moreApps", "()V", {}).has_value());
    EXPECT_EQ(fake.violations, std::vector<std::string>{});
    // Without a name to pass, the loader must not be called.
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "loadClass"), 0);
    EXPECT_FALSE(fake.pending);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("org/x/Missing"), std::string::npos) << log[0];
}

}  // namespace
