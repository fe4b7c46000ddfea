// The device's log: every engine and game line goes to logcat under one tag.
#pragma once

#include "engine/core/log.h"

namespace vel::android {

inline constexpr const char* kLogTag = "velmoranth";

LogSink androidLogSink();
// Makes it the engine's sink; the library does this when it is loaded.
void installAndroidLogSink();

}  // namespace vel::android
