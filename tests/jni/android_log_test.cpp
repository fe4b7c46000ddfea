// The Android log sink against Debian's build of the Android log library: the lines the engine
// logs arrive there whole, under the game's tag.
#include "platform/android/android_log.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

struct Arrived {
    int priority;
    std::string tag, text;
};

std::mutex gMutex;
std::vector<Arrived> gArrived;

void catchLine(const __android_logger_data* data, const char* message) {
    std::lock_guard lock(gMutex);
    gArrived.push_back({data->priority, data->tag ? data->tag : "", message});
}

TEST(AndroidLog, EngineLinesArriveInTheSystemLogUnderTheGameTag) {
    __android_log_set_logger(catchLine);
    __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);  // a device shows debug lines
    vel::android::installAndroidLogSink();
    vel::logLine("device is iphone or phone");
    vel::logFormat("saved %s", "/data/files/imageNameToSave.png");
    // Part of a longer buffer: the sink must not read past the view.
    std::string buffer = "main: appStartHook and more";
    vel::logLine(std::string_view(buffer).substr(0, 18));
    vel::setLogSink({});
    __android_log_set_logger(__android_log_stderr_logger);

    std::lock_guard lock(gMutex);
    const char* expected[] = {"device is iphone or phone", "saved /data/files/imageNameToSave.png",
                              "main: appStartHook"};
    ASSERT_EQ(gArrived.size(), std::size(expected));
    for (size_t i = 0; i < gArrived.size(); ++i) {
        EXPECT_EQ(gArrived[i].text, expected[i]);
        EXPECT_EQ(gArrived[i].tag, vel::android::kLogTag);
        EXPECT_EQ(gArrived[i].priority, ANDROID_LOG_DEBUG);
    }
}

}  // namespace
