// The grid's path search from corner to corner of a 1024 x 1024 cell grid (slope costs, three
// walls with gaps, budgets lifted) against a textbook A* over the same cells with the same
// neighbours, step test and costs: std::priority_queue with lazy deletion and a g array. Both
// report expansions per second ("items_per_second") and must find paths of equal cost.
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

#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"
#include "GameComponents/map/PathUnit.h"

namespace {

constexpr std::int32_t kCells = 1024;
constexpr std::int32_t kCellSize = 4;
constexpr std::int32_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                       {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// The costs both searches use: 10 a straight step, 14 a diagonal one, more uphill of a slope.
// The estimate, the same distance without slopes, never overrates a route.
bool Passable(const map::Cell& to) { return to.VehiclePassability < 100; }
std::int32_t Step(const map::Cell& from, const map::Cell& to) {
    const bool straight = from.X == to.X || from.Y == to.Y;
    return (straight ? 10 : 14) + static_cast<std::int32_t>((1.0f - to.Normal.y) * 200.0f);
}
std::int32_t Estimate(std::int32_t dx, std::int32_t dy) {
    dx = std::abs(dx);
    dy = std::abs(dy);
    return 10 * std::abs(dx - dy) + 14 * std::min(dx, dy);
}

class BenchUnit : public map::PathUnit {
public:
    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to,
                             map::GridMap&) override {
        return Estimate((to->X - from->X) / kCellSize, (to->Y - from->Y) / kCellSize);
    }
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to,
                                   map::GridMap&) override {
        return Step(*from, *to);
    }
    bool CanStep(const map::CellPtr&, const map::CellPtr& to, map::GameMap*,
                 map::GridMap&) override {
        return Passable(*to);
    }
    bool CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to,
                              map::GameMap* gameMap, map::GridMap& grid) override {
        return CanStep(from, to, gameMap, grid);
    }
};

// Rolling hills, and three walls across the map with a gap each.
map::GridMap& Terrain() {
    static const std::unique_ptr<map::GridMap> grid = [] {
        auto g = std::make_unique<map::GridMap>();
        g->Create(kCells * kCellSize, kCellSize, 32);
        const auto height = [](float x, float y) {
            return 20.0f * std::sin(x / 50.0f) * std::cos(y / 70.0f);
        };
        for (std::int32_t cy = 0; cy < kCells; ++cy) {
            for (std::int32_t cx = 0; cx < kCells; ++cx) {
                map::Cell& cell = *g->Grid.GetCellForWrite(cx, cy);
                const float x = static_cast<float>(cx);
                const float y = static_cast<float>(cy);
                const float h = height(x, y);
                cell.MinHeight = cell.MaxHeight = static_cast<std::int16_t>(h * 100.0f);
                cell.Normal = math::Normalize(math::vec3(height(x - 1, y) - height(x + 1, y), 2.0f,
                                                         height(x, y - 1) - height(x, y + 1)));
                cell.TerrainTypeDecalCount = 7;
                const bool wall = (cx == 256 && cy < 900) || (cx == 512 && cy > 124) ||
                                  (cx == 768 && (cy < 400 || cy > 460));
                cell.VehiclePassability = wall ? 100 : 0;
            }
        }
        return g;
    }();
    return *grid;
}

void BM_GridPathSearch(benchmark::State& state) {
    map::GridMap& grid = Terrain();
    BenchUnit unit;
    map::Cell& start = *grid.Grid.GetCell(0, 0);
    map::Cell& goal = *grid.Grid.GetCell(kCells - 1, kCells - 1);
    std::int64_t expansions = 0;
    std::int64_t cost = 0;
    for (auto _ : state) {
        grid.NodeBudget = std::numeric_limits<std::int32_t>::max();
        map::detail::PathHelper helper(unit, nullptr, grid,
                                       std::numeric_limits<std::int32_t>::max(), &grid.NodeBudget);
        const map::PathPtr path = grid.SearchPath(start, goal, helper);
        expansions += std::numeric_limits<std::int32_t>::max() - helper.Limit;
        cost = 0;
        const map::Cell* previous = &start;
        for (std::size_t i = 0; path && i < path->GetPointCount(); ++i) {
            cost += Step(*previous, *path->GetPoint(i).Cell);
            previous = path->GetPoint(i).Cell.get();
        }
        if (previous != &goal) {
            state.SkipWithError("no path to the goal");
        }
    }
    state.SetItemsProcessed(expansions);
    state.counters["cost"] = static_cast<double>(cost);
}
BENCHMARK(BM_GridPathSearch)->Unit(benchmark::kMillisecond);

void BM_BaselineTextbookAStar(benchmark::State& state) {
    map::GridMap& grid = Terrain();
    const std::int32_t n = kCells * kCells;
    const std::int32_t goal = n - 1;
    std::int64_t expansions = 0;
    std::int64_t cost = 0;
    std::vector<std::int32_t> g;
    std::vector<char> closed;
    for (auto _ : state) {
        g.assign(n, std::numeric_limits<std::int32_t>::max());
        closed.assign(n, 0);
        using Entry = std::pair<std::int32_t, std::int32_t>;  // (f, cell index)
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        g[0] = 0;
        open.push({Estimate(kCells - 1, kCells - 1), 0});
        while (!open.empty()) {
            const std::int32_t i = open.top().second;
            open.pop();
            if (closed[i]) {
                continue;
            }
            closed[i] = 1;
            ++expansions;
            if (i == goal) {
                break;
            }
            const std::int32_t cx = i % kCells;
            const std::int32_t cy = i / kCells;
            const map::Cell& from = grid.Grid.GetStoredCell(cx, cy);
            for (const auto& step : kSteps) {
                const std::int32_t nx = cx + step[0];
                const std::int32_t ny = cy + step[1];
                if (nx < 0 || ny < 0 || nx >= kCells || ny >= kCells) {
                    continue;
                }
                const map::Cell& to = grid.Grid.GetStoredCell(nx, ny);
                const std::int32_t j = ny * kCells + nx;
                if (closed[j] || !Passable(to)) {
                    continue;
                }
                const std::int32_t ng = g[i] + Step(from, to);
                if (ng < g[j]) {
                    g[j] = ng;
                    open.push({ng + Estimate(kCells - 1 - nx, kCells - 1 - ny), j});
                }
            }
        }
        cost = g[goal];
    }
    state.SetItemsProcessed(expansions);
    state.counters["cost"] = static_cast<double>(cost);
}
BENCHMARK(BM_BaselineTextbookAStar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
