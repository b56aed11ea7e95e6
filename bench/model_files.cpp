// Loading the shipped tank (an XML model file) through a cleared model cache, against reading
// the file's bytes with plain read().

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/models/ModelCache.h"

namespace {

// The baseline opens this path directly, while the other benchmark asks the cache for the same
// model by its mounted name. Its size also gives the byte counts of both.
const std::filesystem::path kTank = std::filesystem::path(VHT_SOURCE_DIR) / "Media/Models/units/tank_small.xmdl";

struct Scene {
    Scene() {
        poly::CreateVFS();
        // Only the model and texture folders are mounted, each as a table of one row.
        for (const poly::FolderMount& row : poly::StandardFolderTable())
            if (row.name == L"Models/" || row.name == L"ModelTextures/")
                poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), {row});
        renderer = new render::ConsoleRenderer();
        render::g_renderer = renderer;
    }
    ~Scene() {
        // The cache is emptied while the renderer still exists, so that no cached model outlives
        // it.
        models::ModelCache::Instance().Clear();
        delete renderer;
        render::g_renderer = nullptr;
    }
    render::ConsoleRenderer* renderer;
};

void BM_LoadTankThroughClearedCache(benchmark::State& state) {
    Scene scene;
    models::ModelCache& cache = models::ModelCache::Instance();
    for (auto _ : state) {
        // Without this, every pass after the first could be answered from the cache. The clearing
        // is inside the timed loop, so dropping the previous pass's model counts as part of the
        // load.
        cache.Clear();
        benchmark::DoNotOptimize(cache.GetModel(L"units/tank_small.xmdl").get());
    }
    // Only the model file's own size is counted, whatever else the load reads, so the rates of
    // both benchmarks compare directly.
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(kTank)));
}
BENCHMARK(BM_LoadTankThroughClearedCache)->Unit(benchmark::kMicrosecond);

// Baseline: size the buffer from the descriptor and read the file whole.
void BM_Baseline_ReadTankFile(benchmark::State& state) {
    // Converted once here, so the loop does not time it.
    const std::string name = kTank.string();
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        ::fstat(fd, &st);
        // Sized anew from the descriptor in each pass and left uninitialised, so no time goes into
        // zeroing bytes that the read overwrites.
        std::unique_ptr<char[]> buffer(new char[std::size_t(st.st_size)]);
        benchmark::DoNotOptimize(::read(fd, buffer.get(), std::size_t(st.st_size)));
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(kTank)));
}
BENCHMARK(BM_Baseline_ReadTankFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
