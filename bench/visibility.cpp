// The fog of war on a 128 x 128 cell map: one epoch's changes of 500 viewers of range 10, each
// moving a cell, against a bare Bresenham walk over the same rays; and a whole redraw of the fog
// texture against writing the same texels in a plain loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Renderer.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/VisibilityTracker.h"
#include "Ratios.h"
#include "TestMapObject.h"

namespace {

constexpr std::int32_t ViewerCount = 500;
constexpr std::int32_t Range = 10;

struct World {
    World() {
        // The size goes in before SetMapSize, which takes no argument; 1024 units in cells of 8
        // make 128 cells a side.
        map::MapInfo::Instance().MapSize = 1024.0f;
        tracker.SetMapSize();
        const std::int32_t s = tracker.S;
        grid.VMData.Size = s;
        grid.VMData.Data.resize(static_cast<std::size_t>(s) * s);
        // Rolling ground with scattered woods, the same every run.
        std::uint32_t seed = 12345;
        for (map::GridMap::VMCell& cell : grid.VMData.Data) {
            // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same sequence
            // everywhere. Heights run from 0 to 3.99, and about one cell in eight gets opacity
            // 0.3.
            seed = seed * 1664525u + 1013904223u;
            cell.Height = static_cast<float>((seed >> 8) % 400) * 0.01f;
            cell.Opacity = (seed >> 20) % 8 == 0 ? 0.3f : 0.0f;
        }
        tracker.SetSightMap(&grid);
        tracker.InitPlayers({1, 2}, 1);
        for (std::int32_t i = 0; i < ViewerCount; ++i) {
            testsupport::TestMapObject& unit = units.emplace_back(i + 1, 0);
            unit.PlayerId = 1 + i % 2;
            // Columns run from 12 to 117, and to 118 when shifted, so a square of 10 cells around
            // a viewer stays within 2 to 128 and the baseline needs no bounds checks. Rows come to
            // 12 for even i and 65 for odd i.
            cellX.push_back(12 + (i * 37) % 106);
            cellZ.push_back(12 + (i * 53) % 106);
            tracker.AddObject(unit, 2, Range * 8.0f, 0.0f, Centre(i, 0), 2.0f);
        }
        tracker.ApplyAllChanges();
    }

    // World position of the middle of viewer i's cell. Cell indices count a border cell, hence the
    // 1 taken off: column 12 lies 11 * 8 + 4 = 92 units from the edge at -H.
    math::vec3 Centre(std::int32_t i, std::int32_t shift) const {
        const float h = tracker.H;
        return math::vec3((cellX[i] + shift - 1) * 8.0f - h + 4.0f, 0.0f,
                          (cellZ[i] - 1) * 8.0f - h + 4.0f);
    }

    map::GridMap grid;
    map::VisibilityTracker tracker;
    // A deque keeps its elements in place as it grows, so the references given to the tracker
    // aren't moved by later units.
    std::deque<testsupport::TestMapObject> units;
    std::vector<std::int32_t> cellX;
    std::vector<std::int32_t> cellZ;
};

void BM_ApplyChanges(benchmark::State& state) {
    World world;
    std::int32_t shift = 0;
    for (auto _ : state) {
        // Flips between 0 and 1, so every viewer changes cell in each iteration yet never drifts
        // away from its start.
        shift ^= 1;
        for (std::int32_t i = 0; i < ViewerCount; ++i) {
            world.tracker.UpdateObjectCell(world.units[i], world.Centre(i, shift), 2.0f);
        }
        world.tracker.ApplyChanges();
        // No fog texture is redrawn here, so the rectangles are dropped rather than kept for the
        // next iteration.
        world.tracker.DirtyRects.clear();
    }
}

// The same rays cell by cell: the sight cell read, a slope kept and the stamp byte written, with
// the stamps taken off and put on the counters as the tracker does.
void BM_BaselineBresenham(benchmark::State& state) {
    World world;
    const auto& ends = world.tracker.GetRangeTemplate(Range).Ends;
    const std::int32_t s = world.tracker.S;
    const std::int32_t side = 2 * Range + 1;
    const map::GridMap::VMCell* sight = world.grid.VMData.Data.data();
    // One square of 21 x 21 = 441 bytes for each viewer, 220,500 in all, kept from one iteration
    // to the next.
    std::vector<std::uint8_t> stamps(static_cast<std::size_t>(ViewerCount) * side * side, 0);
    std::vector<std::int32_t> counters(static_cast<std::size_t>(s) * s, 0);
    std::int32_t shift = 0;
    for (auto _ : state) {
        shift ^= 1;
        for (std::int32_t i = 0; i < ViewerCount; ++i) {
            std::uint8_t* stamp = &stamps[static_cast<std::size_t>(i) * side * side];
            const std::int32_t cx = world.cellX[i] + shift;
            const std::int32_t cz = world.cellZ[i];
            for (std::int32_t z = 0; z < side; ++z) {
                for (std::int32_t x = 0; x < side; ++x) {
                    counters[(cz - Range + z) * s + cx - Range + x] -= stamp[z * side + x] & 1;
                }
            }
            std::fill(stamp, stamp + side * side, 0);
            // The viewer's own cell, at 10 * 21 + 10 = 220 in the middle of the square, is seen
            // without any ray.
            stamp[Range * side + Range] = 1;
            for (const auto& [dx, dz] : ends) {
                const std::int32_t ax = std::abs(dx);
                const std::int32_t az = std::abs(dz);
                const std::int32_t major = std::max(ax, az);
                const std::int32_t minor = std::min(ax, az);
                std::int32_t x = 0;
                std::int32_t z = 0;
                // Starting at half the major length spreads the side steps evenly. For the end
                // (10, 3) the error starts at 5 and reaches 10 at steps 2, 5 and 9, which gives
                // the three side steps. As minor never exceeds major, one step needs at most one
                // of them.
                std::int32_t error = major / 2;
                // Lower than any height on the map, so the first cell of a ray can't be hidden by
                // height.
                float top = -1e30f;
                float obstruction = 0.0f;
                for (std::int32_t k = 1; k <= major; ++k) {
                    error += minor;
                    const bool sideStep = error >= major;
                    error -= sideStep ? major : 0;
                    if (ax >= az) {
                        x += dx < 0 ? -1 : 1;
                        z += sideStep ? (dz < 0 ? -1 : 1) : 0;
                    } else {
                        z += dz < 0 ? -1 : 1;
                        x += sideStep ? (dx < 0 ? -1 : 1) : 0;
                    }
                    const map::GridMap::VMCell& cell = sight[(cz + z) * s + cx + x];
                    std::uint8_t& mark = stamp[(z + Range) * side + x + Range];
                    // The first ray to reach a cell decides its mark; later rays only pass over
                    // it. The mark 8 means reached but hidden: it isn't 0, so it stays, and its
                    // lowest bit is clear, so the counters ignore it.
                    if (mark == 0) {
                        mark = cell.Height >= top && obstruction < 1.0f ? 1 : 8;
                    }
                    // Added after the mark is set, so a cell hides only what lies behind it. Three
                    // woods sum to 0.9 and still let the ray see; the fourth is itself seen, but
                    // brings the sum to 1.2 and hides the rest.
                    obstruction += cell.Opacity;
                    top = std::max(top, cell.Height);
                }
            }
            for (std::int32_t z = 0; z < side; ++z) {
                for (std::int32_t x = 0; x < side; ++x) {
                    counters[(cz - Range + z) * s + cx - Range + x] += stamp[z * side + x] & 1;
                }
            }
        }
        benchmark::DoNotOptimize(counters.data());
    }
}

struct Fog {
    Fog() {
        // The file system and the renderer come before the fog texture. The destructor releases
        // the texture while the renderer still exists; the world itself is destroyed only after
        // that.
        poly::CreateVFS();
        render::CreateRenderer(0);
        world.tracker.CreateFogTexture();
    }
    ~Fog() {
        world.tracker.ReleaseFogTexture();
        delete render::g_renderer;
        render::g_renderer = nullptr;
    }
    World world;
};

void BM_UpdateFogTexture(benchmark::State& state) {
    Fog fog;
    const std::int32_t n = fog.world.tracker.N;
    for (auto _ : state) {
        // Marked afresh in each iteration, so that every update has the whole N x N area to
        // redraw.
        fog.world.tracker.AddDirtyRect({0, 0, n, n});
        fog.world.tracker.UpdateFogTexture();
    }
}

// The same texels from the same counters into a plain 4-byte-texel buffer.
void BM_BaselineFogLoop(benchmark::State& state) {
    Fog fog;
    const std::int32_t n = fog.world.tracker.N;
    const std::int32_t s = fog.world.tracker.S;
    const std::vector<std::int32_t>& counters = fog.world.tracker.GetShownMap()->Counters;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(n) * n * 4);
    for (auto _ : state) {
        for (std::int32_t j = 0; j < n; ++j) {
            // Skips the border row and column of the counters, which also keeps the neighbour
            // reads at the edges inside the array: for the first texel, row[-s] is counter 1.
            const std::int32_t* row = &counters[(j + 1) * s + 1];
            std::uint8_t* out = &texels[static_cast<std::size_t>(j) * n * 4];
            for (std::int32_t i = 0; i < n; ++i) {
                // Counts the cell and its four side neighbours that someone sees. All five give 5
                // * 51 = 255, three give 153. Only the first of a texel's 4 bytes is written.
                const std::int32_t seen = (row[i] != 0) + (row[i - 1] != 0) + (row[i + 1] != 0) +
                                          (row[i - s] != 0) + (row[i + s] != 0);
                out[i * 4] = static_cast<std::uint8_t>(51 * seen);
            }
        }
        benchmark::DoNotOptimize(texels.data());
    }
}

BENCHMARK(BM_ApplyChanges);
BENCHMARK(BM_BaselineBresenham);
BENCHMARK(BM_UpdateFogTexture);
BENCHMARK(BM_BaselineFogLoop);

}  // namespace

int main(int argc, char** argv) {
    // Each entry names the measured benchmark, then its baseline, as text, so renaming a benchmark
    // means changing it here too.
    return benchratios::Main(argc, argv, {
        {"BM_ApplyChanges", "BM_BaselineBresenham", 2.0},    // target: at most 2
        {"BM_UpdateFogTexture", "BM_BaselineFogLoop", 1.5},  // target: at most 1.5
    });
}
