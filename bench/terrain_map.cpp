// The terrain map's layer lookup (GetLayerIdAt) at 1,000,000 patch-local points of a 128-unit
// patch with eight layers, against a plain lookup of the same texels in a byte array: the same
// texel arithmetic and one byte read per point. Both sum what they find, so that neither is
// optimised away; the figure is the ratio of their times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/TextureLock.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/TerrainLayerContainer.h"
#include "GameComponents/map/TerrainMap.h"

namespace {

constexpr int kPoints = 1000000;

// Fills one patch with random layer codes, held twice: in the texture the terrain map reads and in
// a flat array for the baseline, so both benchmarks look up the same texels at the same points.
struct Scene {
    Scene() {
        render::CreateRenderer(0);
        map::MapInfo::Instance().Recompute();
        for (int id = 0; id < 8; ++id) {
            map::TerrainLayer layer;
            layer.LayerId = 10 + id;
            layers.Layers.push_back(layer);
        }
        layers.RebuildIndex();
        const std::int32_t n = map::MapInfo::Instance().TexelsPerPatch;
        // The fixed seed repeats the same scene on every run. Codes are drawn before points from
        // this one sequence, so a different texel count also changes the points.
        math::RandomNG random(7);
        render::TexturePtr layerMap(new render::Texture(
            render::TextureDesc{render::TexturePlain, render::UsageDynamic, n, n, 1, 1, render::FormatX8}));
        codes.resize(static_cast<std::size_t>(n) * n);
        {
            // The lock lives only to the end of this block, so it is released before the terrain
            // is given the texture.
            const render::TextureLock lock(layerMap, render::LockWrite);
            for (std::int32_t z = 0; z < n; ++z)
                for (std::int32_t x = 0; x < n; ++x) {
                    const auto code = static_cast<std::uint8_t>(random.Next(8) * 8);
                    *lock.Texel(x, z) = code;
                    // Row-major, z times n plus x; the baseline must index the same way.
                    codes[static_cast<std::size_t>(z) * n + x] = code;
                }
        }
        terrain.SetTextures(layerMap, render::TexturePtr());
        map::TerrainMap::LayerTable table;
        // Pairs each layer id with the code written to the texels: id 13 goes with code 24.
        for (int id = 0; id < 8; ++id) table.Set(10 + id, static_cast<std::uint8_t>(id * 8));
        terrain.SetLayerTable(table);
        const float size = map::MapInfo::Instance().PatchSize;
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(random.RandomHalf(size), 0.0f, random.RandomHalf(size));
    }

    // Declared before the terrain because members are initialised in this order and the terrain's
    // initialiser takes the container.
    map::TerrainLayerContainer layers;
    map::TerrainMap terrain{layers};
    std::vector<std::uint8_t> codes;
    std::vector<math::vec3> points;
};

Scene& TheScene() {
    // Built on the first call, which both benchmarks make ahead of their timed loops, so setup is
    // never in the figures.
    static Scene scene;
    return scene;
}

void BM_PlainTexelArray(benchmark::State& state) {
    const Scene& scene = TheScene();
    const map::MapInfo& info = map::MapInfo::Instance();
    const float k = info.TexCoordPerUnit, t = info.TexelSize, n = static_cast<float>(info.TexelsPerPatch);
    const std::int32_t side = info.TexelsPerPatch;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const math::vec3& p : scene.points) {
            const std::int32_t x = math::TruncateToInt32((p.x * k + t) * n);
            const std::int32_t z = math::TruncateToInt32((p.z * k + t) * n);
            // No bounds check here: x and z must both lie in 0 to side - 1. This sums raw codes,
            // the other benchmark layer ids, so the two totals are not comparable.
            sum += scene.codes[static_cast<std::size_t>(z) * side + x];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_GetLayerIdAt(benchmark::State& state) {
    const Scene& scene = TheScene();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const math::vec3& p : scene.points) sum += scene.terrain.GetLayerIdAt(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_PlainTexelArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetLayerIdAt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
