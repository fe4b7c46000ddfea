#include <benchmark/benchmark.h>

#include "late_registration.h"
#include "platform/desktop/game_entry.h"

int main(int argc, char** argv) {
    desktop::configureAllocator();  // as the program does: the benchmarks measure its allocator
    for (const auto& reg : bench::lateRegistrations()) reg();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
