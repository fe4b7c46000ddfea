/*
 * Passes an alert to one process-wide callback, or to the log when none is installed.
 */
#include "engine/platform/alert.h"

#include <mutex>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace vel {
namespace {

std::mutex& backendMutex() {
    static std::mutex m;
    return m;
}

AlertBackend& backend() {
    static AlertBackend b;
    return b;
}

}  // namespace

AlertBackend setAlertBackend(AlertBackend b) {
    std::lock_guard lock(backendMutex());
    return std::exchange(backend(), std::move(b));
}

void showAlert(std::string_view title, std::string_view message) {
    AlertBackend b;
    {
        std::lock_guard lock(backendMutex());
        // Copied so that the call runs without the lock; a backend that itself calls
        // setAlertBackend or showAlert would otherwise deadlock.
        b = backend();
    }
    if (b) {
        b(title, message);
        return;
    }
    logLine("alert: " + std::string(title) + ": " + std::string(message));
}

}  // namespace vel
