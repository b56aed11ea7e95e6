// The whole epoch step of the mission loop (the fog of war's passes, ApplyChanges and Live of
// every object in index order) over light tanks on the demo map, driving to and fro in a block of
// rows of 40 (tests/support/EpochTraces.h), at 100, 500, 1,000 and 2,000 tanks: all of one
// player (opposed=0), and the two players' rows alternating (opposed=1), which fight. The figure is the epoch's time, and its time per tank: the target is the epoch of 2,000
// tanks within 5 ms, and a time per tank that stays flat as the count grows (a step that grows
// faster than the count is work that scales with the neighbours or the map, not the tank).
// Each count runs a fixed stretch of epochs after 100 epochs into the drive, so that every run
// measures the same epochs.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BaseComponents/math/RandomNG.h"
#include "support/EpochTraces.h"

namespace {

constexpr std::int32_t kWarmEpochs = 100;
constexpr std::int64_t kEpochs = 200;

void BM_TankEpoch(benchmark::State& state) {
    testsupport::TankField field(static_cast<std::int32_t>(state.range(0)), state.range(1) != 0);
    for (std::int32_t e = 0; e < kWarmEpochs; ++e) {
        field.RunEpoch();
    }
    for (auto _ : state) {
        field.RunEpoch();
        math::RandomNG::ClearHistory();
        benchmark::ClobberMemory();
    }
    // Microseconds of the epoch per tank.
    state.counters["per_tank_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_TankEpoch)->ArgNames({"tanks", "opposed"})->ArgsProduct({{100, 500, 1000, 2000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(kEpochs);

}  // namespace

BENCHMARK_MAIN();
