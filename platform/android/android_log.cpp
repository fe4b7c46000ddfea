#include "platform/android/android_log.h"

#include <android/log.h>

#include <string>

namespace vel::android {

LogSink androidLogSink() {
    return [](std::string_view line) {
        // The log wants a terminated string; a line with a NUL in it would end there anyway.
        std::string text(line);
        __android_log_write(ANDROID_LOG_DEBUG, kLogTag, text.c_str());
    };
}

void installAndroidLogSink() { setLogSink(androidLogSink()); }

}  // namespace vel::android
