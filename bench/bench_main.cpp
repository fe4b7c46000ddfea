#include <benchmark/benchmark.h>

#include "late_registration.h"

int main(int argc, char** argv) {
    for (const auto& reg : bench::lateRegistrations()) reg();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
