// Benchmarks whose names come from the program's own tables (one per scene of the story) are
// registered from main: tables in other files may not be built yet while statics start up.
#pragma once

#include <functional>
#include <vector>

namespace bench {

inline std::vector<std::function<void()>>& lateRegistrations() {
    static std::vector<std::function<void()>> list;
    return list;
}

// At namespace scope: const bool registered = bench::registerLate([] { ... });
inline bool registerLate(std::function<void()> fn) {
    lateRegistrations().push_back(std::move(fn));
    return true;
}

}  // namespace bench
