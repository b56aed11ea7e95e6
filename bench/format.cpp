// common::format against snprintf of the same line.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "BaseComponents/Format.h"

namespace {

// The format string is parsed anew in every iteration. The first line produced is "Unit(1,7) Tiger
// at 1.50, 42%", and the rising counter keeps the input from being constant.
void BM_CommonFormat(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::wstring line =
            (common::format(L"Unit(%i,%i) %s at %0.2f, %02d%%") % ++i % 7 % L"Tiger" % 1.5f % 42)
                .str();
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_CommonFormat);

// The same format object fed again after clearing: what is left once parsing is paid for.
void BM_CommonFormatReused(benchmark::State& state) {
    boost::wformat reused(L"Unit(%i,%i) %s at %0.2f, %02d%%");
    int i = 0;
    for (auto _ : state) {
        reused.clear();
        std::wstring line = (reused % ++i % 7 % L"Tiger" % 1.5f % 42).str();
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_CommonFormatReused);

void BM_BaselineSnprintf(benchmark::State& state) {
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        const int n =
            std::snprintf(buffer, sizeof buffer, "Unit(%i,%i) %s at %0.2f, %02d%%", ++i, 7,
                          "Tiger", 1.5, 42);
        // snprintf returns the length without the terminator, so the string is built without
        // measuring it again. Building it keeps the comparison even, as common::format also yields
        // an owned string.
        std::string line(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_BaselineSnprintf);

void BM_BaselineSwprintf(benchmark::State& state) {
    wchar_t buffer[128];
    int i = 0;
    for (auto _ : state) {
        // The size here counts wide characters, not bytes, so sizeof buffer would be too large.
        // Standard swprintf needs %ls for a wide string, as %s means a narrow one.
        const int n = std::swprintf(buffer, 128, L"Unit(%i,%i) %ls at %0.2f, %02d%%", ++i, 7,
                                    L"Tiger", 1.5, 42);
        std::wstring line(buffer, static_cast<size_t>(n));
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_BaselineSwprintf);

}  // namespace

BENCHMARK_MAIN();
