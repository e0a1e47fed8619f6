// The main of every benchmark program: the benchmarks run on the quiet wiring.
#include "tests/support/TestHooks.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    InstallQuietHooks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
