/*
 * Sends each line to one sink, or standard error, and then to the observers. logFormat and logOnce
 * both end in logLine. One mutex guards all the state and stays locked while callbacks run, so a
 * sink or observer must not call these functions itself.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace vel {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    // Ordered by id, so observers are called in the order they were added.
    std::map<int, LogSink> observers;
    int nextObserver = 1;
    std::set<std::string, std::less<>> seen;
};

LogState& state() {
    static LogState* s = new LogState;  // outlives static destructors that may still log
    return *s;
}

// On a device the library installs the system log as the sink when it is loaded.
void writeDefault(std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); }

}  // namespace

void logLine(std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.sink)
        s.sink(line);
    else
        writeDefault(line);
    for (auto& [id, obs] : s.observers) obs(line);
}

void logFormat(const char* fmt, ...) {
    // A longer message is cut to 1023 characters plus the terminator.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    logLine(buf);
}

void logOnce(std::string_view key, std::string_view line) {
    {
        // The inner block releases the mutex before logLine locks it again; holding it would
        // deadlock. Testing and recording the key in one step lets only one of two racing threads
        // log.
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.seen.emplace(key).second) return;
    }
    logLine(line);
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.sink, std::move(sink));
}

int addLogObserver(LogSink observer) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextObserver++;
    s.observers.emplace(id, std::move(observer));
    return id;
}

void removeLogObserver(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.observers.erase(id);
}

void resetLogOnce() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.seen.clear();
}

}  // namespace vel
