/*
 * Answers host calls from tables set up by a test and logs those that are found. callStatic()
 * parses the signature, then under one lock checks it against the arguments and the missing marks,
 * logs the call and picks the result; the callback runs after the lock is released. The setters
 * and readers take the same mutex, so a test may use them while other threads call the host.
 */
#include "game/bridge/recording_host.h"

namespace game {

std::optional<HostResult> RecordingHost::callStatic(const char* classPath, const char* method,
                                                    const char* signature, std::span<const HostArg> args) {
    std::optional<HostSignature> sig = parseHostSignature(signature);
    HostCall call{classPath, method, signature, {args.begin(), args.end()}};
    HostResult result;
    std::function<void(const HostCall&)> onCall;
    {
        std::lock_guard lock(mutex_);
        // A signature that does not fit the arguments cannot be looked up on a real host either.
        if (!sig || !argsMatch(*sig, args)) return std::nullopt;
        if (missingClasses_.count(classPath) || missingMethods_.count(method)) return std::nullopt;
        calls_.push_back(call);
        auto it = results_.find(method);
        result = it != results_.end() ? it->second : zeroResult(sig->result);
        // Copied so it can run once the lock is gone: a callback that uses calls() or setResult()
        // would otherwise wait on the mutex its own thread holds.
        onCall = onCall_;
    }
    if (onCall) onCall(call);
    return result;
}

void RecordingHost::setClassMissing(const std::string& classPath, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missingClasses_.insert(classPath);
    else
        missingClasses_.erase(classPath);
}

void RecordingHost::setMethodMissing(const std::string& method, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missingMethods_.insert(method);
    else
        missingMethods_.erase(method);
}

void RecordingHost::setResult(const std::string& method, HostResult result) {
    std::lock_guard lock(mutex_);
    results_[method] = result;
}

void RecordingHost::setOnCall(std::function<void(const HostCall&)> onCall) {
    std::lock_guard lock(mutex_);
    onCall_ = std::move(onCall);
}

std::vector<HostCall> RecordingHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> RecordingHost::methods() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const HostCall& c : calls_) names.push_back(c.method);
    return names;
}

// Drops the log only; missing marks, results and the callback stay in force.
void RecordingHost::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace game
