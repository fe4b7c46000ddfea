// The one door from the game to the host: call a static method by class path, name and JNI
// signature. The JNI host, the desktop simulated host and the recording host implement it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace game {

// Arguments the host methods take: boolean, int, float and java.lang.String ("Z", "I", "F",
// "Ljava/lang/String;"). Strings are UTF-8.
using HostArg = std::variant<bool, int, float, std::string>;
// What a host method returns: nothing ("V"), or one of "Z", "I", "F".
using HostResult = std::variant<std::monostate, bool, int, float>;

class Host {
public:
    virtual ~Host() = default;
    // Calls the static method; nullopt when the class or the method cannot be found (the
    // caller then skips the call silently). A method that fails inside still counts as found.
    virtual std::optional<HostResult> callStatic(const char* classPath, const char* method,
                                                 const char* signature, std::span<const HostArg> args) = 0;
};

// The process-wide host; none at start (every call is then "not found"). Safe from any thread.
void setHost(std::shared_ptr<Host> host);
std::shared_ptr<Host> currentHost();

// Calls through the current host.
std::optional<HostResult> callHost(const char* classPath, const char* method, const char* signature,
                                   std::span<const HostArg> args = {});

// Parameter and return types of a JNI method signature, one char per type: 'Z', 'I', 'F' or
// 'S' for java.lang.String. Other types, or a malformed signature, give nullopt.
struct HostSignature {
    std::string params;
    char result = 'V';  // 'V', 'Z', 'I' or 'F'
};
std::optional<HostSignature> parseHostSignature(const char* signature);
// True when args match the parameters one for one.
bool argsMatch(const HostSignature& sig, std::span<const HostArg> args);
// The zero value of a result type letter ('V' gives monostate).
HostResult zeroResult(char type);

}  // namespace game
