/*
 * Serves the engine's assets from the app package through the native asset manager. The Java side
 * hands over its AssetManager once; the source built from it then opens an asset by name for each
 * lookup, and a handle closes that asset on every way out, errors included.
 */
#include "platform/android/asset_manager_source.h"

#include <android/asset_manager_jni.h>

#include "platform/android/jni_host.h"
#include "platform/android/jni_names.h"

namespace vel::android {
namespace {

struct AssetCloser {
    void operator()(AAsset* a) const { AAsset_close(a); }
};
using AssetHandle = std::unique_ptr<AAsset, AssetCloser>;

// Whole units of 1,048,576 bytes, rounded down: 1,572,864 bytes give "1 MB", and anything smaller
// than one unit gives "0 MB".
std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

std::shared_ptr<AssetManagerSource> AssetManagerSource::create(JNIEnv* env, jobject assetManager) {
    JavaVM* vm = nullptr;
    if (!assetManager || env->GetJavaVM(&vm) != JNI_OK) return nullptr;
    AAssetManager* manager = AAssetManager_fromJava(env, assetManager);
    if (!manager) return nullptr;
    // The argument is a local reference that ends with the native call, while the manager taken
    // from it is used long after.
    jobject global = env->NewGlobalRef(assetManager);
    if (!global) return nullptr;
    return std::shared_ptr<AssetManagerSource>(new AssetManagerSource(vm, global, manager));
}

// The JavaVM is kept because a JNIEnv belongs to one thread, and the last owner may let go on
// another.
AssetManagerSource::~AssetManagerSource() {
    if (JNIEnv* env = threadEnv(vm_)) env->DeleteGlobalRef(javaManager_);
}

bool AssetManagerSource::exists(const std::string& name) const {
    return AssetHandle(AAssetManager_open(manager_, name.c_str(), AASSET_MODE_UNKNOWN)) != nullptr;
}

std::optional<std::vector<uint8_t>> AssetManagerSource::read(const std::string& name, size_t maxBytes,
                                                             std::string* why) const {
    auto fail = [why](std::string reason) -> std::optional<std::vector<uint8_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Streaming: the whole asset comes into our own buffer once, not a second time in the
    // asset manager's.
    AssetHandle asset(AAssetManager_open(manager_, name.c_str(), AASSET_MODE_STREAMING));
    if (!asset) return fail(std::string(kFileNotFound));
    off64_t length = AAsset_getLength64(asset.get());
    if (length < 0) return fail("cannot read the asset's length");
    // Checked before the buffer is made, so an oversized asset allocates nothing.
    if (uint64_t(length) > maxBytes)
        return fail("file too large (" + std::to_string(length) + " bytes; the limit is " +
                    megabytes(maxBytes) + ")");
    std::vector<uint8_t> data(static_cast<size_t>(length));
    size_t done = 0;
    // One read may bring fewer bytes than asked: 10 bytes can arrive as 6, then 4. An empty asset
    // skips the loop and returns an empty vector, not nullopt.
    while (done < data.size()) {
        int n = AAsset_read(asset.get(), data.data() + done, data.size() - done);
        if (n < 0) return fail("read error in the app package");
        if (n == 0) break;
        done += size_t(n);
    }
    if (done != data.size()) return fail("the asset ended early");
    return data;
}

}  // namespace vel::android

// AssetManager of the app (Context.getAssets()), before the first frame: assets come from the
// package from then on.
VEL_RENDERER_NATIVE(void, nativeSetAssetManager)(JNIEnv* env, jobject, jobject assetManager) {
    vel::FileUtils::getInstance()->setAssetSource(
        vel::android::AssetManagerSource::create(env, assetManager));
}
