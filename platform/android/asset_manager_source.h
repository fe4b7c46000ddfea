// A device's assets: read from the app package through its asset manager. Android only.
#pragma once

#include <android/asset_manager.h>
#include <jni.h>

#include "engine/platform/file_utils.h"

namespace vel::android {

class AssetManagerSource : public AssetSource {
public:
    // Holds a global reference to the Java AssetManager, which owns the native one; null when
    // assetManager is not one.
    static std::shared_ptr<AssetManagerSource> create(JNIEnv* env, jobject assetManager);
    ~AssetManagerSource() override;

    bool exists(const std::string& name) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& name, size_t maxBytes,
                                             std::string* why) const override;

private:
    AssetManagerSource(JavaVM* vm, jobject javaManager, AAssetManager* manager)
        : vm_(vm), javaManager_(javaManager), manager_(manager) {}
    JavaVM* vm_;
    jobject javaManager_;  // global reference
    AAssetManager* manager_;
};

}  // namespace vel::android
