// A host for tests: records every call and answers from a table.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "game/bridge/host.h"

namespace game {

struct HostCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<HostArg> args;
};

class RecordingHost : public Host {
public:
    std::optional<HostResult> callStatic(const char* classPath, const char* method, const char* signature,
                                         std::span<const HostArg> args) override;

    // Every method is found unless its class or name is marked missing.
    void setClassMissing(const std::string& classPath, bool missing = true);
    void setMethodMissing(const std::string& method, bool missing = true);
    // What a method returns; the zero value of its return type otherwise.
    void setResult(const std::string& method, HostResult result);
    // Runs inside each found call, so a test can look at the game's state at that moment.
    void setOnCall(std::function<void(const HostCall&)> onCall);

    // Calls that found their method, in order.
    std::vector<HostCall> calls() const;
    // Just the method names, for compact checks.
    std::vector<std::string> methods() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::set<std::string> missingClasses_;
    std::set<std::string> missingMethods_;
    std::map<std::string, HostResult> results_;
    std::function<void(const HostCall&)> onCall_;
};

}  // namespace game
