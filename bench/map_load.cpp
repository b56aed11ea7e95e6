// Loading the demo map: one relief patch for display (its record, its height file and the
// tessellation, GameMap::LoadPatch), against reading the same two files with plain read(); and
// GameMap::Load of the whole map folder, against reading its map file with plain read().

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoMap.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/GameMap.h"
#include "ReadWholeFile.h"

namespace {

namespace fs = std::filesystem;
using benchmap::DemoMap;
using benchmap::kDemo;

constexpr std::int32_t kPatch = 5;  // a relief patch inland

std::int64_t PatchBytes() {
    return std::int64_t(fs::file_size(kDemo / "patches/patch0005.dat") + fs::file_size(kDemo / "edit/heights/hm0005.dat"));
}

void BM_LoadReliefPatch(benchmark::State& state) {
    const DemoMap demo;
    map::GameMap& gameMap = map::GameMap::Instance();
    map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(kPatch);
    for (auto _ : state) {
        leaf.DeletePatch();
        gameMap.LoadPatch(leaf);
        benchmark::DoNotOptimize(leaf.Patch.get());
    }
    state.SetBytesProcessed(state.iterations() * PatchBytes());
}
BENCHMARK(BM_LoadReliefPatch)->Unit(benchmark::kMicrosecond);

// Baseline: the patch's record and height file read whole.
void BM_Baseline_ReadPatchFiles(benchmark::State& state) {
    for (auto _ : state) {
        ReadWholeFile((kDemo / "patches/patch0005.dat").string());
        ReadWholeFile((kDemo / "edit/heights/hm0005.dat").string());
    }
    state.SetBytesProcessed(state.iterations() * PatchBytes());
}
BENCHMARK(BM_Baseline_ReadPatchFiles)->Unit(benchmark::kMicrosecond);

void BM_LoadDemoMap(benchmark::State& state) {
    DemoMap demo;
    for (auto _ : state) {
        demo.Load();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(kDemo / "map.dat")));
}
BENCHMARK(BM_LoadDemoMap)->Unit(benchmark::kMicrosecond);

// Baseline: the map file read whole.
void BM_Baseline_ReadMapFile(benchmark::State& state) {
    for (auto _ : state) {
        ReadWholeFile((kDemo / "map.dat").string());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(fs::file_size(kDemo / "map.dat")));
}
BENCHMARK(BM_Baseline_ReadMapFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
