/*
 * Ends the program through one replaceable, mutex-guarded hook, falling back to std::exit.
 */
#include "engine/platform/process.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace vel {
namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

ProcessEndHook& hook() {
    static ProcessEndHook h;
    return h;
}

}  // namespace

ProcessEndHook setProcessEndHook(ProcessEndHook h) {
    std::lock_guard lock(hookMutex());
    return std::exchange(hook(), std::move(h));
}

void endProcess(int status) {
    ProcessEndHook h;
    {
        std::lock_guard lock(hookMutex());
        h = hook();
    }
    // A hook that returns makes endProcess return too, so callers cannot assume that nothing after
    // the call runs.
    if (h) {
        h(status);
        return;
    }
    std::exit(status);
}

}  // namespace vel
