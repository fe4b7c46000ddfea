// Test-only natives of SurfaceProbe: the EGL pbuffer that stands in for the surface view's
// surface, and what the engine did with the frames and input the renderer natives gave it.
#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/egl_pbuffer.h"
#include "engine/testing/finders.h"
#include "game/globals/globals.h"
#include "platform/android/surface_loop.h"

#define VEL_PROBE_CAT2(a, b) a##b
#define VEL_PROBE_CAT(a, b) VEL_PROBE_CAT2(a, b)
#define VEL_SURFACE_PROBE(ret, name) \
    extern "C" JNIEXPORT ret JNICALL VEL_PROBE_CAT(VEL_JNI_SURFACE_PROBE, VEL_PROBE_CAT(_, name))

namespace {

using vel::android::SurfaceLoop;

// Null until createSurface succeeds, and again after closeSurface or a failed create. Resizing or
// losing the context then answers false.
std::unique_ptr<vel::testing::EglPbuffer> gSurface;

// The scene observer and the input listeners write here, and the trace natives read it, possibly
// from another thread, hence the mutex. Nothing clears it, so names and counts add up for as long
// as the library stays loaded.
struct Record {
    std::mutex mutex;
    std::vector<std::string> scenes;
    int inputOnGlThread = 0, inputElsewhere = 0;
} gRecord;

// The pixel bits pass unchanged into Java's signed ints: 0xFF000000 arrives as -16777216. If the
// array cannot be allocated, null is returned with the JVM's exception pending.
jintArray toJava(JNIEnv* env, const uint32_t* pixels, size_t count) {
    jintArray out = env->NewIntArray(jsize(count));
    if (out) env->SetIntArrayRegion(out, 0, jsize(count), reinterpret_cast<const jint*>(pixels));
    return out;
}

void noteInput() {
    std::lock_guard lock(gRecord.mutex);
    // Both branches are int lvalues, so the conditional picks the counter itself and the increment
    // lands in the record.
    ++(SurfaceLoop::instance().onGlThread() ? gRecord.inputOnGlThread : gRecord.inputElsewhere);
}

}  // namespace

// An empty string reports success; otherwise the text is the reason create gave. A surface held
// before is released only after create has returned.
VEL_SURFACE_PROBE(jstring, createSurface)(JNIEnv* env, jclass, jint width, jint height) {
    std::string why;
    gSurface = vel::testing::EglPbuffer::create(width, height, &why);
    return env->NewStringUTF(gSurface ? "" : why.c_str());
}

VEL_SURFACE_PROBE(jboolean, resizeSurface)(JNIEnv*, jclass, jint width, jint height) {
    return gSurface && gSurface->resize(width, height) ? JNI_TRUE : JNI_FALSE;
}

// A new context as well: what the device does when the surface is created again.
VEL_SURFACE_PROBE(jboolean, loseContext)(JNIEnv*, jclass, jint width, jint height) {
    return gSurface && gSurface->recreate(width, height) ? JNI_TRUE : JNI_FALSE;
}

// Needs a live surface: createSurface must have succeeded and closeSurface must not have run
// since.
VEL_SURFACE_PROBE(jintArray, readSurface)(JNIEnv* env, jclass) {
    std::vector<uint32_t> pixels = gSurface->readPixels();
    return toJava(env, pixels.data(), pixels.size());
}

VEL_SURFACE_PROBE(void, closeSurface)(JNIEnv*, jclass) { gSurface.reset(); }

// The compositor's own frame: {width, height, pixels...}. Drawing it again changes nothing when
// nothing moved since the last draw frame.
VEL_SURFACE_PROBE(jintArray, composedFrame)(JNIEnv* env, jclass) {
    const vel::Texture2D& f = vel::Director::getInstance()->renderFrame();
    // Two leading ints carry the size. A 3 by 2 frame gives 8 elements: 3, 2 and then 6 pixels,
    // which is why the copy below takes out.size() - 2. Widening each side first keeps the product
    // out of int arithmetic.
    std::vector<uint32_t> out(2 + size_t(f.width()) * size_t(f.height()));
    out[0] = uint32_t(f.width());
    out[1] = uint32_t(f.height());
    std::copy(f.argb(), f.argb() + (out.size() - 2), out.begin() + 2);
    return toJava(env, out.data(), out.size());
}

VEL_SURFACE_PROBE(jfloatArray, designSize)(JNIEnv* env, jclass) {
    vel::Size s = vel::Director::getInstance()->getWinSize();
    // The flag travels as 1 or 0 in the third float so that one array can carry all three values.
    jfloat v[3] = {s.width, s.height, game::isIphone5 ? 1.f : 0.f};
    jfloatArray out = env->NewFloatArray(3);
    if (out) env->SetFloatArrayRegion(out, 0, 3, v);
    return out;
}

// frames, steps, composed, presented, redrawn, uploads, rowsUploaded, rebuilds
VEL_SURFACE_PROBE(jlongArray, counters)(JNIEnv* env, jclass) {
    SurfaceLoop::Counters c = SurfaceLoop::instance().counters();
    // The stats pointer may be null, in which case the last three counters read 0.
    const vel::Gles2Presenter::Stats* p = SurfaceLoop::instance().presenterStats();
    jlong v[8] = {jlong(c.frames),
                  jlong(c.steps),
                  jlong(c.composed),
                  jlong(c.presented),
                  jlong(c.redrawn),
                  p ? jlong(p->uploads) : 0,
                  p ? jlong(p->rowsUploaded) : 0,
                  p ? jlong(p->rebuilds) : 0};
    jlongArray out = env->NewLongArray(8);
    if (out) env->SetLongArrayRegion(out, 0, 8, v);
    return out;
}

VEL_SURFACE_PROBE(void, traceScenes)(JNIEnv*, jclass) {
    vel::Director::getInstance()->setSceneObserver([](vel::Scene* scene, vel::SceneChange) {
        std::lock_guard lock(gRecord.mutex);
        // Stores the class name instead of the pointer, so the trace stays readable after a scene
        // is gone. Each notification adds an entry, whatever kind of change it reports.
        gRecord.scenes.push_back(scene ? vel::sceneClassName(*scene) : "none");
    });
}

VEL_SURFACE_PROBE(jstring, sceneTrace)(JNIEnv* env, jclass) {
    std::lock_guard lock(gRecord.mutex);
    std::string joined;
    // The comma goes before each name after the first, giving "A,B" for two scenes and an empty
    // string for none.
    for (const std::string& s : gRecord.scenes) joined += (joined.empty() ? "" : ",") + s;
    return env->NewStringUTF(joined.c_str());
}

VEL_SURFACE_PROBE(jstring, runningScene)(JNIEnv* env, jclass) {
    vel::Director* d = vel::Director::getInstance();
    vel::Scene* s = d->getRunningScene();
    // Empty while no scene runs or a transition is under way, so a name means that the scene has
    // settled.
    std::string name = s && !d->isInTransition() ? vel::sceneClassName(*s) : "";
    return env->NewStringUTF(name.c_str());
}

// Listeners on a node on top of the running scene, asked first and claiming nothing, that note
// on which thread touches and keys arrive; {on the GL thread, elsewhere}.
VEL_SURFACE_PROBE(void, watchInput)(JNIEnv*, jclass) {
    vel::Director* d = vel::Director::getInstance();
    auto watcher = vel::makeRef<vel::Node>();
    // Needs a running scene. The watcher belongs to that scene, so one that replaces it later is
    // not watched until this is called again.
    d->getRunningScene()->addChild(watcher.get(), 1 << 30);
    auto touches = vel::TouchListener::create();
    // Runs once per touch, so moves and releases add nothing to the count. Returning false leaves
    // the touch to the listeners after this one.
    touches->onTouchBegan = [](vel::Touch*, vel::Event*) {
        noteInput();
        return false;
    };
    auto keys = vel::KeyboardListener::create();
    // Only the release is noted, so a press and its release count as one input.
    keys->onKeyReleased = [](vel::KeyCode, vel::Event*) { noteInput(); };
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(touches.get(), watcher.get());
    d->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys.get(), watcher.get());
}

// Reading does not reset the counts; a test that watches several inputs has to compare against an
// earlier reading.
VEL_SURFACE_PROBE(jintArray, inputThreads)(JNIEnv* env, jclass) {
    std::lock_guard lock(gRecord.mutex);
    uint32_t v[2] = {uint32_t(gRecord.inputOnGlThread), uint32_t(gRecord.inputElsewhere)};
    return toJava(env, v, 2);
}

VEL_SURFACE_PROBE(jboolean, paused)(JNIEnv*, jclass) {
    return vel::Director::getInstance()->isPaused() ? JNI_TRUE : JNI_FALSE;
}

VEL_SURFACE_PROBE(jfloat, musicVolume)(JNIEnv*, jclass) {
    return vel::AudioEngine::getInstance()->getMusicVolume();
}

// Where a picture of the running scene shows, in window pixels {x, y}; empty when absent.
VEL_SURFACE_PROBE(jfloatArray, picturePixel)(JNIEnv* env, jclass, jstring picture) {
    const char* chars = env->GetStringUTFChars(picture, nullptr);
    std::string name = chars;
    env->ReleaseStringUTFChars(picture, chars);
    vel::Director* d = vel::Director::getInstance();
    vel::Node* node = vel::testing::findNode(d->getRunningScene(), vel::testing::byPicture(name));
    if (!node) return env->NewFloatArray(0);
    vel::Size size = node->getContentSize();
    // Aims at the middle of the picture: a 100 by 40 node gives the local point (50, 20), which
    // goes to world space and then through the view to window pixels.
    vel::Vec2 pixel =
        d->getView()->designToWindow(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    jfloat v[2] = {pixel.x, pixel.y};
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, v);
    return out;
}
