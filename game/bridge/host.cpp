/*
 * Holds the current host behind a mutex and passes static calls on to it. The signature helpers
 * beside it let a host check a call's arguments against its JNI signature and make up a neutral
 * result.
 */
#include "game/bridge/host.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace game {
namespace {

std::mutex hostMutex;
std::shared_ptr<Host>& hostSlot() {
    static auto* slot = new std::shared_ptr<Host>;  // host threads may call in during exit
    return *slot;
}

}  // namespace

void setHost(std::shared_ptr<Host> host) {
    std::lock_guard lock(hostMutex);
    hostSlot() = std::move(host);
}

std::shared_ptr<Host> currentHost() {
    std::lock_guard lock(hostMutex);
    return hostSlot();
}

std::optional<HostResult> callHost(const char* classPath, const char* method, const char* signature,
                                   std::span<const HostArg> args) {
    // The local copy keeps the host alive through the call even if setHost() replaces it
    // meanwhile. The mutex is already released, so the host may itself use these functions without
    // a deadlock.
    std::shared_ptr<Host> host = currentHost();
    if (!host) return std::nullopt;
    return host->callStatic(classPath, method, signature, args);
}

// "(ILjava/lang/String;)V" gives params "IS" and result 'V'. A null pointer gives nullopt.
std::optional<HostSignature> parseHostSignature(const char* signature) {
    static constexpr const char kString[] = "Ljava/lang/String;";
    if (!signature || *signature != '(') return std::nullopt;
    HostSignature sig;
    const char* p = signature + 1;
    while (*p && *p != ')') {
        if (*p == 'Z' || *p == 'I' || *p == 'F') {
            sig.params += *p++;
        } else if (std::strncmp(p, kString, sizeof kString - 1) == 0) {
            sig.params += 'S';
            p += sizeof kString - 1;
        } else {
            return std::nullopt;
        }
    }
    if (*p != ')') return std::nullopt;
    ++p;
    // strchr() also finds the terminating zero, so an absent return type needs its own test. The
    // last test refuses anything after the one result letter.
    if (std::strchr("VZIF", *p) == nullptr || *p == '\0' || p[1] != '\0') return std::nullopt;
    sig.result = *p;
    return sig;
}

bool argsMatch(const HostSignature& sig, std::span<const HostArg> args) {
    if (sig.params.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        // The variant's index picks the letter: a string is alternative 3, hence 'S'. Reordering
        // HostArg means reordering this.
        static constexpr const char kTypes[] = "ZIFS";  // in HostArg's order
        if (sig.params[i] != kTypes[args[i].index()]) return false;
    }
    return true;
}

HostResult zeroResult(char type) {
    // The type of each literal selects the variant's alternative, so false, 0 and 0.0f are not
    // interchangeable.
    switch (type) {
        case 'Z':
            return false;
        case 'I':
            return 0;
        case 'F':
            return 0.0f;
        default:
            return {};
    }
}

}  // namespace game
