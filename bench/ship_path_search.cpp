// A ship's path search across a 512 x 512 sea grid with islands, from the south-west corner to
// the north-east one: the grid's search (budgets lifted, as the long searches of
// path_search.cpp) asking a real ship its costs, passability and estimate, against a textbook
// A* (std::priority_queue with lazy deletion, reading each cell through the grid) over the same
// cells, neighbours, passability and estimate with plain distance costs. The ship's costs are
// dearer by design (its start, abeam and vessel terms, a float per step); the ratio shows what
// they cost. Both report expansions per second ("items_per_second").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"
#include "Ratios.h"
#include "TextbookAStar.h"

namespace {

constexpr std::int32_t kCells = 512;
constexpr std::int32_t kCellSize = 4;
constexpr std::int16_t kDeep = 1000;      // centimetres
constexpr std::int16_t kShallow = 100;    // an island's shelf, too shallow for the ship
constexpr float kDraught = 3.0f;

bool Sailable(const map::Cell& cell) { return static_cast<float>(cell.WaterDepth) * 0.01f > kDraught; }

// Islands on a lattice, each a disc of shallow water, at the same places every run.
struct Sea {
    Sea() {
        grid.Create(kCells * kCellSize, kCellSize, 32);
        for (std::int32_t cy = 0; cy < kCells; ++cy) {
            for (std::int32_t cx = 0; cx < kCells; ++cx) {
                map::Cell& cell = *grid.Grid.GetCellForWrite(cx, cy);
                cell.TerrainTypeDecalCount = 9;
                cell.WaterDepth = kDeep;
                for (std::int32_t i = 0; i < 5; ++i) {
                    for (std::int32_t j = 0; j < 5; ++j) {
                        const std::int32_t x = 60 + i * 96 + (j % 2) * 40;
                        const std::int32_t y = 60 + j * 96;
                        const std::int32_t r = 18 + (i * 7 + j * 3) % 14;
                        if ((cx - x) * (cx - x) + (cy - y) * (cy - y) < r * r) {
                            cell.WaterDepth = kShallow;
                        }
                    }
                }
            }
        }
    }

    map::GridMap grid;
};

Sea& TheSea() {
    static Sea sea;
    return sea;
}

// A ship of its own desc, at the start cell's centre heading along +x: the costs read only its
// desc, placement and cached position.
common::counted_ptr<objects::Ship> MakeShip(map::GridMap& grid) {
    const common::counted_ptr<objects::ShipDesc> desc(new objects::ShipDesc);
    desc->BoundingRadius = 12.0f;
    desc->WaterDepth = kDraught;
    desc->BackMovingSpeedCoef = 0.5f;
    common::counted_ptr<objects::Ship> ship(new objects::Ship);
    ship->Desc = desc;
    const map::Cell& start = *grid.Grid.GetCell(0, 0);
    const math::vec3 at(static_cast<float>(start.X - grid.HalfSize), 0.0f, static_cast<float>(start.Y - grid.HalfSize));
    ship->NextState().Transformation = objects::Transformation(at, math::vec3(0, 1, 0), 0.0f);
    ship->CachePosition();
    return ship;
}

void BM_ShipPathSearch(benchmark::State& state) {
    map::GridMap& grid = TheSea().grid;
    const auto ship = MakeShip(grid);
    map::Cell& start = *grid.Grid.GetCell(0, 0);
    map::Cell& goal = *grid.Grid.GetCell(kCells - 1, kCells - 1);
    std::int64_t expansions = 0;
    for (auto _ : state) {
        grid.NodeBudget = std::numeric_limits<std::int32_t>::max();
        map::detail::DetourPathHelper helper(*ship, nullptr, grid, std::numeric_limits<std::int32_t>::max(),
                                             &grid.NodeBudget);
        const map::PathPtr path = grid.SearchPath(start, goal, helper);
        expansions += std::numeric_limits<std::int32_t>::max() - helper.Limit;
        if (!path || !path->EndsInCell(&goal)) {
            state.SkipWithError("no path to the goal");
            break;
        }
        benchmark::DoNotOptimize(path->GetPointCount());
    }
    state.SetItemsProcessed(expansions);
}

void BM_BaselineTextbookAStar(benchmark::State& state) {
    map::GridMap& grid = TheSea().grid;
    // The ship's estimate far from the ship: ten times the distance in map units (four to a
    // cell), so that both searches take the same route through as many cells.
    const auto estimate = [](std::int32_t cx, std::int32_t cy) {
        const float dx = static_cast<float>((kCells - 1 - cx) * kCellSize);
        const float dy = static_cast<float>((kCells - 1 - cy) * kCellSize);
        return static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy) * 10.0f + 0.5f);
    };
    const auto step = [&grid](std::int32_t cx, std::int32_t cy, std::int32_t nx, std::int32_t ny) {
        if (!Sailable(grid.Grid.GetStoredCell(nx, ny))) {
            return -1;
        }
        return nx == cx || ny == cy ? 10 : 14;
    };
    std::int64_t expansions = 0;
    benchastar::Scratch scratch;
    for (auto _ : state) {
        if (benchastar::Search(kCells, estimate, step, scratch, expansions) == std::numeric_limits<std::int32_t>::max()) {
            state.SkipWithError("no path to the goal");
            break;
        }
    }
    state.SetItemsProcessed(expansions);
}

BENCHMARK(BM_ShipPathSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineTextbookAStar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_ShipPathSearch", "BM_BaselineTextbookAStar", 4.0},  // target: at most 4
    });
}
