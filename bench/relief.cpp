// A relief patch of 64 x 64 cells (256 units, 4 per sample) over rough ground:
// - Tessellate + RebuildMesh at thresholds 0 (finest) and 8, against emitting the full-grid
//   mesh of the same samples (a vertex per sample, two triangles per cell); "per_op" is the
//   time per patch.
// - GetPrecomputedHeight through the patch interface, 1 M queries, against a plain bilinear
//   loop over the same grid and points; the ratio query / baseline is the figure. Both store
//   each height in an array: summing them would chain every query through the stack slot the
//   call makes the sum live in, and time that chain instead of the queries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ReliefPatch.h"

namespace {

using math::vec3;

// The three sizes have to agree: 64 cells of 4 units make the 256 units of a side, and the
// bilinear baseline takes its grid width from kPatchSize.
constexpr float kPatchSize = 256.0f;
constexpr std::int32_t kCells = 64;
constexpr std::int32_t kQueries = 1 << 20;

// A rate counter divides its value by the elapsed time, and kInvert turns that over, so the result
// is seconds per operation. With 1,048,576 queries in an iteration, 10 iterations divide the time
// by 10,485,760.
void PerOperation(benchmark::State& state, std::int64_t opsPerIteration) {
    state.counters["per_op"] =
        benchmark::Counter(static_cast<double>(state.iterations() * opsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A height source with nothing to offer: it returns false for every point and leaves the output
// argument as it was.
struct NoSource : map::HeightSource {
    bool GetHeight(float, float, float&) const override { return false; }
};

struct Scene {
    std::unique_ptr<map::ReliefPatch> patch;
    std::vector<vec3> points;
};

// Built on the first call and then shared by the benchmarks, outside their timed loops. The scene
// is const but the patch behind its pointer is not, so a benchmark that tessellates leaves its
// result in the patch for the next one.
const Scene& Ground() {
    static const std::unique_ptr<Scene> scene = [] {
        auto s = std::make_unique<Scene>();
        map::MapInfo& info = map::MapInfo::Instance();
        info.PatchSize = kPatchSize;
        info.TerrainDetail = 2.0f;
        info.MapSize = 1024.0f;
        // The fields above must be set before this call, and the patch is created and the row
        // length read only after it.
        info.Recompute();
        s->patch = std::make_unique<map::ReliefPatch>(1);
        map::ReliefPatch& patch = *s->patch;
        // The box is given as centre and half extents, so the patch covers 0 to 256 in x and z.
        patch.SetBounds(math::box(vec3(128, 0, 128), vec3(128, 100, 128)));
        // The fixed seed repeats the same ground and points from run to run. Noise and points draw
        // from this one generator in turn, so changing the sample loop also moves the query
        // points.
        std::mt19937 random(30);
        std::uniform_real_distribution<float> noise(-3.0f, 3.0f);
        const std::int32_t row = info.SamplesPerSide;
        // The samples run one step past the patch on each side, -1 to 65, because the normals at
        // the edge need a neighbour beyond it.
        for (std::int32_t z = -1; z <= kCells + 1; ++z) {
            for (std::int32_t x = -1; x <= kCells + 1; ++x) {
                const float h = 25.0f * std::sin(static_cast<float>(x) * 0.15f) * std::cos(static_cast<float>(z) * 0.11f) +
                                noise(random) + 10.0f;
                const std::uint16_t code = info.HeightToCode(h);
                // The shift by one puts sample (-1, -1) at index 0 and sample (0, 0) at row + 1.
                const auto i = static_cast<std::size_t>((z + 1) * row + x + 1);
                patch.Heights.Data[i] = code;
                patch.Heights.Water.WaterMap[i] = info.SeaLevelCode >= code ? 1 : 0;
            }
        }
        patch.ComputeVariance();
        patch.Tessellate(0.0f, 64.0f);
        math::vec2 range(0.0f, 0.0f);
        patch.ComputePrecomputedHeights(NoSource(), range);
        std::uniform_real_distribution<float> across(0.0f, kPatchSize);
        s->points.resize(kQueries);
        for (vec3& p : s->points) {
            p = vec3(across(random), 0.0f, across(random));
        }
        return s;
    }();
    return *scene;
}

void BM_TessellateAndRebuildMesh(benchmark::State& state) {
    map::ReliefPatch& patch = *Ground().patch;
    const float threshold = static_cast<float>(state.range(0));
    for (auto _ : state) {
        // The threshold is the benchmark's argument, 0 or 8. Both steps are timed together, and
        // the counters below describe the mesh of the last iteration.
        patch.Tessellate(threshold, 64.0f);
        patch.RebuildMesh();
        benchmark::DoNotOptimize(patch.Relief.Vertices.GetData());
    }
    state.counters["triangles"] = static_cast<double>(patch.Relief.Indices.GetCount() / 3);
    state.counters["vertices"] = static_cast<double>(patch.Relief.Vertices.GetCount());
    PerOperation(state, 1);
}
BENCHMARK(BM_TessellateAndRebuildMesh)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

// Every sample a vertex (normal from central differences), two triangles per cell.
void BM_BaselineFullGridMesh(benchmark::State& state) {
    const map::ReliefPatch& patch = *Ground().patch;
    const map::MapInfo& info = map::MapInfo::Instance();
    const std::int32_t row = info.SamplesPerSide;
    const float detail = info.ReliefDetail;
    geometry::Mesh mesh;
    for (auto _ : state) {
        mesh.Reset(map::Modifier::Vertex::FVF, geometry::PrimitiveTriangleList, 128, 256);
        // Indices are emptied for each iteration, so the triangle count stays that of one grid, 64
        // * 64 * 2 = 8192.
        mesh.Indices.Clear();
        // Takes x and z from -1 to 65, using the same shifted index as the fill in Ground.
        const auto height = [&](std::int32_t x, std::int32_t z) {
            return info.CodeToHeight(patch.Heights.Data[static_cast<std::size_t>((z + 1) * row + x + 1)]);
        };
        for (std::int32_t z = 0; z <= kCells; ++z) {
            for (std::int32_t x = 0; x <= kCells; ++x) {
                map::Modifier::Vertex v;
                const vec3 local(static_cast<float>(x) * detail, height(x, z), static_cast<float>(z) * detail);
                v.Position = local + patch.Origin;
                // Flat ground gives (0, 1, 0). Where the height rises by 1 per sample along x, the
                // vector before normalizing is (-2, 8, 0), leaning away from the slope.
                v.Normal = math::Normalize(vec3(height(x - 1, z) - height(x + 1, z), 2.0f * detail,
                                                height(x, z - 1) - height(x, z + 1)));
                v.TexCoord = math::vec2(local.x * info.TexCoordPerUnit + info.TexelSize,
                                        local.z * info.TexCoordPerUnit + info.TexelSize);
                mesh.Vertices.Append(&v);
            }
        }
        for (std::int32_t z = 0; z < kCells; ++z) {
            for (std::int32_t x = 0; x < kCells; ++x) {
                // The grid has 65 * 65 = 4225 vertices, so each index fits in 16 bits.
                const auto i = static_cast<std::uint16_t>(z * (kCells + 1) + x);
                const auto up = static_cast<std::uint16_t>(i + kCells + 1);
                // Both triangles share the diagonal from i + 1 to up and wind the same way. The
                // first cell gives (0, 65, 1) and (1, 65, 66).
                mesh.Indices.AddTriangle(i, up, static_cast<std::uint16_t>(i + 1));
                mesh.Indices.AddTriangle(static_cast<std::uint16_t>(i + 1), up, static_cast<std::uint16_t>(up + 1));
            }
        }
        mesh.ResetSubset();
        benchmark::DoNotOptimize(mesh.Vertices.GetData());
    }
    state.counters["triangles"] = static_cast<double>(mesh.Indices.GetCount() / 3);
    PerOperation(state, 1);
}
BENCHMARK(BM_BaselineFullGridMesh)->Unit(benchmark::kMicrosecond);

void BM_GetPrecomputedHeight(benchmark::State& state) {
    const Scene& scene = Ground();
    const map::BasePatch& patch = *scene.patch;
    std::vector<float> heights(scene.points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.points.size(); ++i) {
            patch.GetPrecomputedHeight(scene.points[i], heights[i]);
        }
        benchmark::DoNotOptimize(heights.data());
        // Makes the compiler treat the stored heights as read, so the writes of an iteration can't
        // be dropped.
        benchmark::ClobberMemory();
    }
    PerOperation(state, kQueries);
}
BENCHMARK(BM_GetPrecomputedHeight)->Unit(benchmark::kMillisecond);

void BM_BaselineBilinear(benchmark::State& state) {
    const Scene& scene = Ground();
    const float* grid = scene.patch->PrecomputedHeights.GetData();
    // The precomputed grid has a height per unit, not per sample: 257 on a side, both edges
    // included.
    const std::int32_t width = static_cast<std::int32_t>(kPatchSize) + 1;
    std::vector<float> heights(scene.points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < scene.points.size(); ++i) {
            const vec3& p = scene.points[i];
            // Truncation equals rounding down here, as the points have no negative coordinates.
            const std::int32_t x0 = static_cast<std::int32_t>(p.x);
            const std::int32_t z0 = static_cast<std::int32_t>(p.z);
            // Keeps the right and far neighbours inside the grid, even for a point exactly on the
            // edge at 256.
            const std::int32_t x1 = std::min(x0 + 1, width - 1);
            const std::int32_t z1 = std::min(z0 + 1, width - 1);
            const float fx = p.x - static_cast<float>(x0);
            const float fz = p.z - static_cast<float>(z0);
            // Blends along x on the two rows, then between them along z. For x = 10.25 and z = 3.5
            // the first corner is 10 + 3 * 257 = 781, fx is 0.25 and fz is 0.5, so the result lies
            // halfway between a and b.
            const float a = grid[x0 + z0 * width] + (grid[x1 + z0 * width] - grid[x0 + z0 * width]) * fx;
            const float b = grid[x0 + z1 * width] + (grid[x1 + z1 * width] - grid[x0 + z1 * width]) * fx;
            heights[i] = a + (b - a) * fz;
        }
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
    }
    PerOperation(state, kQueries);
}
BENCHMARK(BM_BaselineBilinear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
