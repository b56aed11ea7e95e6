// The map's object tree (1024 sectors of 32 x 32 units): collecting the sectors of a game view
// against testing all 1024 sector boxes in a loop, and the cached point lookup over the nearby
// points of a unit's walk against descending from the root for each. Each reports the time per
// query ("per_op"); the walk's share of points off the map, which find no sector, is "off_map".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace {

using math::vec3;

void PerOperation(benchmark::State& state, std::int64_t opsPerIteration) {
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * opsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

map::ObjectQuadTree& Sectors() {
    static map::ObjectQuadTree tree = [] {
        map::ObjectQuadTree t;
        t.Build(math::box(vec3(0, 0, 0), vec3(512, 100, 512)), map::ObjectQuadTree::SectorSize,
                map::ObjectLeaf());
        return t;
    }();
    return tree;
}

// The mission's camera set-up, 90 units up and looking 55 degrees down across the map.
const map::MapCamera& GameView() {
    static map::MapCamera camera;
    static const bool placed = [] {
        map::MapCameraSettings settings;
        settings.SetProjection(0.7853982f, 1.0f, 800.0f);
        camera.SetSettings(settings, 4.0f / 3.0f);
        camera.JumpTo(vec3(40, 90, -300), vec3(0, -std::sin(0.96f), std::cos(0.96f)),
                      vec3(0, std::cos(0.96f), std::sin(0.96f)));
        return true;
    }();
    (void)placed;
    return camera;
}

// A unit's walk: 4096 points half a unit apart, turning slowly.
const std::vector<vec3>& Walk() {
    static const std::vector<vec3> points = [] {
        std::vector<vec3> p;
        vec3 at(-200, 0, 150);
        for (int i = 0; i < 4096; ++i) {
            const float heading = 0.002f * static_cast<float>(i);
            at += vec3(std::cos(heading), 0, std::sin(heading)) * 0.5f;
            p.push_back(at);
        }
        return p;
    }();
    return points;
}

void BM_CollectSectorsInView(benchmark::State& state) {
    map::ObjectQuadTree& tree = Sectors();
    const math::frustrum& view = GameView();
    common::GrowArray<map::ObjectLeaf> out;
    for (auto _ : state) {
        tree.CollectLeavesInFrustum(view, out);
        benchmark::DoNotOptimize(out.Size());
    }
    state.counters["sectors"] = static_cast<double>(out.Size());
    PerOperation(state, 1);
}
BENCHMARK(BM_CollectSectorsInView);

void BM_BaselineTestAllSectorBoxes(benchmark::State& state) {
    map::ObjectQuadTree& tree = Sectors();
    const math::frustrum& view = GameView();
    common::GrowArray<map::ObjectLeaf> out;
    for (auto _ : state) {
        out.Free();
        out.Reserve(256);
        for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
            if (view.IntersectsBox(tree.GetLeaf(i).Box)) {
                out.PushBack(&tree.GetLeaf(i));
            }
        }
        benchmark::DoNotOptimize(out.Size());
    }
    state.counters["sectors"] = static_cast<double>(out.Size());
    PerOperation(state, 1);
}
BENCHMARK(BM_BaselineTestAllSectorBoxes);

void BM_FindLeafCachedAlongAWalk(benchmark::State& state) {
    map::ObjectQuadTree& tree = Sectors();
    const std::vector<vec3>& walk = Walk();
    for (auto _ : state) {
        for (const vec3& p : walk) {
            benchmark::DoNotOptimize(tree.FindLeafCached(p.x, p.z));
        }
    }
    PerOperation(state, static_cast<std::int64_t>(walk.size()));
    std::size_t off = 0;
    for (const vec3& p : walk) {
        off += tree.FindLeafCached(p.x, p.z) == nullptr ? 1 : 0;
    }
    state.counters["off_map"] = static_cast<double>(off) / static_cast<double>(walk.size());
}
BENCHMARK(BM_FindLeafCachedAlongAWalk);

void BM_BaselineFindLeafFromTheRoot(benchmark::State& state) {
    map::ObjectQuadTree& tree = Sectors();
    const std::vector<vec3>& walk = Walk();
    const math::box& root = tree.RootBox();
    const vec3 min = root.Min();
    const vec3 max = root.Max();
    for (auto _ : state) {
        for (const vec3& p : walk) {
            benchmark::DoNotOptimize(tree.FindLeaf(0, p.x, p.z, min, max));
        }
    }
    PerOperation(state, static_cast<std::int64_t>(walk.size()));
}
BENCHMARK(BM_BaselineFindLeafFromTheRoot);

}  // namespace

BENCHMARK_MAIN();
