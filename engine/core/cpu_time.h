// The calling thread's CPU time: what a frame costs the main thread, whatever else runs.
#pragma once

#include <ctime>

namespace vel {

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace vel
