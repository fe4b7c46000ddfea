// Plain log lines: standard error until a sink is set (the system log on a device). Tests and
// --trace replace the sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vel {

using LogSink = std::function<void(std::string_view line)>;

void logLine(std::string_view line);
// printf-style convenience for the engine's own messages.
void logFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs a line only the first time this key is seen in the process (bad assets, bad files).
void logOnce(std::string_view key, std::string_view line);

// Replaces the sink; returns the previous one. An empty sink restores standard error.
LogSink setLogSink(LogSink sink);
// Observers see every line too (the trace); returns an id for removal.
int addLogObserver(LogSink observer);
void removeLogObserver(int id);
void resetLogOnce();

}  // namespace vel
