// The map at play on the demo map:
// - GameMap::GetGroundHeight over 1 M points along units' walks over the whole map, answered
//   from the ground store (filled before timing), against a plain bilinear loop over the same
//   stored grids that finds each point's grid by arithmetic; the ratio query / baseline is the
//   figure.
// - GameMap::PrepareView and GameMap::Update of a camera panning over the map, one frame per
//   iteration ("per_op" in microseconds); patches that come into view load as they would in play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "DemoMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using math::vec3;

constexpr std::int32_t kQueries = 1 << 20;

// As units ask: 1024 walkers of 1024 steps of up to a unit each, from random starts over the
// whole map, so that consecutive queries lie close together.
std::vector<vec3> Points() {
    const float half = map::MapInfo::Instance().MapSize / 2.0f;
    std::mt19937 random(32);
    std::uniform_real_distribution<float> across(-half, half);
    std::uniform_real_distribution<float> step(-0.7f, 0.7f);
    std::vector<vec3> points;
    points.reserve(kQueries);
    while (points.size() < kQueries) {
        vec3 p(across(random), 0.0f, across(random));
        for (int i = 0; i < 1024; ++i) {
            p.x = std::clamp(p.x + step(random), -half, half);
            p.z = std::clamp(p.z + step(random), -half, half);
            points.push_back(p);
        }
    }
    return points;
}

void BM_GetGroundHeight(benchmark::State& state) {
    const benchmap::DemoMap demo;
    map::GameMap& gameMap = map::GameMap::Instance();
    const std::vector<vec3> points = Points();
    std::vector<float> heights(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        gameMap.GetGroundHeight(points[i], heights[i]);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            gameMap.GetGroundHeight(points[i], heights[i]);
        }
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GetGroundHeight)->Unit(benchmark::kMillisecond);

void BM_BaselineBilinearOverStoredGrids(benchmark::State& state) {
    const benchmap::DemoMap demo;
    map::GameMap& gameMap = map::GameMap::Instance();
    const map::MapInfo& info = map::MapInfo::Instance();
    const auto side = static_cast<std::int32_t>(info.MapSize / info.PatchSize);
    const std::int32_t width = info.VerticesPerSide;
    const float half = info.MapSize / 2.0f;
    // Per patch by column and row: its grid and low corner, or none for the sea.
    struct Grid {
        const float* heights = nullptr;
        vec3 origin;
    };
    std::vector<Grid> grids(static_cast<std::size_t>(side * side));
    for (std::int32_t i = 0; i < gameMap.PatchTree.LeafCount(); ++i) {
        const map::MapLeaf& leaf = gameMap.PatchTree.GetLeaf(i);
        const map::GroundStore::Ground& ground = gameMap.GetGround(leaf);
        const vec3 low = leaf.Box.Origin - leaf.Box.Size;
        const auto column = static_cast<std::int32_t>((low.x + half) / info.PatchSize);
        const auto row = static_cast<std::int32_t>((low.z + half) / info.PatchSize);
        Grid& grid = grids[static_cast<std::size_t>(column + row * side)];
        grid.origin = low;
        grid.heights = ground.Source == map::GroundStore::Ground::Relief ? ground.Heights.GetData() : nullptr;
    }
    std::int32_t stored = 0;
    for (const Grid& grid : grids) {
        stored += grid.heights != nullptr;
    }
    state.counters["grids"] = stored;
    const float sea = info.SeaLevel - 200.0f;
    const std::vector<vec3> points = Points();
    std::vector<float> heights(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const vec3& p = points[i];
            const std::int32_t column = std::min(static_cast<std::int32_t>((p.x + half) / info.PatchSize), side - 1);
            const std::int32_t row = std::min(static_cast<std::int32_t>((p.z + half) / info.PatchSize), side - 1);
            const Grid& grid = grids[static_cast<std::size_t>(column + row * side)];
            if (grid.heights == nullptr) {
                heights[i] = sea;
                continue;
            }
            const float x = p.x - grid.origin.x;
            const float z = p.z - grid.origin.z;
            const std::int32_t x0 = std::min(static_cast<std::int32_t>(x), width - 2);
            const std::int32_t z0 = std::min(static_cast<std::int32_t>(z), width - 2);
            const float fx = x - static_cast<float>(x0);
            const float fz = z - static_cast<float>(z0);
            const float* cell = grid.heights + x0 + z0 * width;
            const float a = cell[0] + (cell[1] - cell[0]) * fx;
            const float b = cell[width] + (cell[width + 1] - cell[width]) * fx;
            heights[i] = a + (b - a) * fz;
        }
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BaselineBilinearOverStoredGrids)->Unit(benchmark::kMillisecond);

// A camera 150 units up, looking ahead and down, circling the map once every 2000 frames.
void BM_PrepareViewPanning(benchmark::State& state) {
    const benchmap::DemoMap demo;
    map::GameMap& gameMap = map::GameMap::Instance();
    map::MapCamera camera;
    map::ViewCache& view = gameMap.GetView(gameMap.RegisterView(&camera));
    std::int64_t frame = 0;
    for (auto _ : state) {
        const float angle = static_cast<float>(frame++ % 2000) * (6.2831853f / 2000.0f);
        const vec3 eye(300.0f * std::cos(angle), 150.0f, 300.0f * std::sin(angle));
        camera.JumpTo(eye, vec3(-std::sin(angle), -0.7f, std::cos(angle)), vec3(0.0f, 1.0f, 0.0f));
        benchmark::DoNotOptimize(gameMap.PrepareView(view));
        gameMap.Update();
    }
    state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrepareViewPanning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
