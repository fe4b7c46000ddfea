// How the program ends. The director and the host's back key end through here; tests replace it.
#pragma once

#include <functional>

namespace vel {

using ProcessEndHook = std::function<void(int status)>;

// Replaces the hook and returns the previous one; an empty hook restores the default, which
// exits the process with the status.
ProcessEndHook setProcessEndHook(ProcessEndHook hook);
void endProcess(int status);

}  // namespace vel
