// Counts the allocations a piece of code makes, for tests of steady states that must allocate
// nothing. Including this header replaces the program's global operator new and delete, so it
// goes in exactly one source file of a test program; only what runs inside allocationsDuring
// is counted.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

inline std::atomic<bool> gCountingAllocations{false};
inline std::atomic<long> gAllocations{0};

// How many allocations f makes.
template <class F>
long allocationsDuring(F&& f) {
    gAllocations = 0;
    gCountingAllocations = true;
    f();
    gCountingAllocations = false;
    return gAllocations;
}

}  // namespace testsupport

// Kept out of line so the compiler does not pair the inlined malloc and free with new/delete.
__attribute__((noinline)) void* operator new(std::size_t n) {
    if (testsupport::gCountingAllocations) ++testsupport::gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
