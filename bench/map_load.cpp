// Loading the demo map: one relief patch for display (its record, its height file and the
// tessellation, GameMap::LoadPatch), against reading the same two files with plain read(); and
// GameMap::Load of the whole map folder, against reading its map file with plain read().

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/GameMap.h"
#include "ReadWholeFile.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Maps/Demo";
constexpr std::int32_t kPatch = 5;  // a relief patch inland

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
}

// The demo map loaded on the device-less renderer, with a work folder of the benchmark's own.
struct DemoMap {
    DemoMap() : work(fs::temp_directory_path() / ("vht-bench-map-" + std::to_string(::getpid()))) {
        poly::CreateVFS();
        for (const poly::FolderMount& row : poly::StandardFolderTable())
            if (row.name == L"Effects/" || row.name == L"MapTextures/" || row.name == L"Decals/")
                poly::MountFolderTable(fs::path(VHT_SOURCE_DIR).wstring(), {row});
        renderer = std::make_unique<render::ConsoleRenderer>();
        render::g_renderer = renderer.get();
        fs::create_directories(work);
        Load();
    }
    ~DemoMap() {
        map::GameMap::Instance().Clear();
        render::g_renderer = nullptr;
        fs::remove_all(work);
    }
    void Load() { map::GameMap::Instance().Load(Folder(kDemo), Folder(work)); }

    fs::path work;
    std::unique_ptr<render::ConsoleRenderer> renderer;
};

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
