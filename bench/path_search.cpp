// The grid's path search from corner to corner of square cell grids of 256, 1024 and 2048 cells
// a side (slope costs, three walls with gaps, budgets lifted) against two A* searches over the
// same cells with the same neighbours, step test, costs and estimate: a textbook one
// (std::priority_queue with lazy deletion, reading each cell through the grid) and a tight one
// (flat cost arrays with a blocked border, a binary heap of packed 64-bit keys, generation
// stamps instead of clearing). All report expansions per second ("items_per_second") and must
// find paths of the game's cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"
#include "GameComponents/map/PathUnit.h"
#include "Ratios.h"
#include "TextbookAStar.h"

namespace {

constexpr std::int32_t kCellSize = 4;
using benchastar::kSteps;
constexpr std::int32_t kLengths[8] = {14, 10, 14, 10, 10, 14, 10, 14};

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

// Rolling hills, and three walls across the map with a gap each, at the same places for every
// size.
struct Terrain {
    explicit Terrain(std::int32_t n) : cells(n) {
        grid.Create(n * kCellSize, kCellSize, 32);
        const auto height = [](float x, float y) {
            return 20.0f * std::sin(x / 50.0f) * std::cos(y / 70.0f);
        };
        const auto at = [n](std::int32_t fraction) { return n * fraction / 1024; };
        for (std::int32_t cy = 0; cy < n; ++cy) {
            for (std::int32_t cx = 0; cx < n; ++cx) {
                map::Cell& cell = *grid.Grid.GetCellForWrite(cx, cy);
                const float x = static_cast<float>(cx);
                const float y = static_cast<float>(cy);
                const float h = height(x, y);
                cell.MinHeight = cell.MaxHeight = static_cast<std::int16_t>(h * 100.0f);
                cell.Normal = math::Normalize(math::vec3(height(x - 1, y) - height(x + 1, y), 2.0f,
                                                         height(x, y - 1) - height(x, y + 1)));
                cell.TerrainTypeDecalCount = 7;
                const bool wall = (cx == at(256) && cy < at(900)) || (cx == at(512) && cy > at(124)) ||
                                  (cx == at(768) && (cy < at(400) || cy > at(460)));
                cell.VehiclePassability = wall ? 100 : 0;
            }
        }
    }

    std::int32_t cells;
    map::GridMap grid;
};

// One grid at a time: the largest takes hundreds of megabytes.
Terrain& TerrainOf(std::int32_t n) {
    static std::unique_ptr<Terrain> terrain;
    if (!terrain || terrain->cells != n) {
        terrain.reset();
        terrain = std::make_unique<Terrain>(n);
    }
    return *terrain;
}

// The cost of the game's path, found once per size, that the baselines must match.
std::map<std::int32_t, std::int64_t>& GameCosts() {
    static std::map<std::int32_t, std::int64_t> costs;
    return costs;
}

void CheckCost(benchmark::State& state, std::int32_t n, std::int64_t cost) {
    const auto game = GameCosts().find(n);
    if (game != GameCosts().end() && game->second != cost) {
        state.SkipWithError("the path's cost differs from the game's");
    }
}

void BM_GridPathSearch(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    map::GridMap& grid = TerrainOf(n).grid;
    BenchUnit unit;
    map::Cell& start = *grid.Grid.GetCell(0, 0);
    map::Cell& goal = *grid.Grid.GetCell(n - 1, n - 1);
    std::int64_t expansions = 0;
    std::int64_t cost = 0;
    // One search first, as the baselines make their arrays before they are timed.
    grid.NodeBudget = std::numeric_limits<std::int32_t>::max();
    map::detail::PathHelper warmUp(unit, nullptr, grid, std::numeric_limits<std::int32_t>::max(),
                                   &grid.NodeBudget);
    grid.SearchPath(start, goal, warmUp);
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
    GameCosts()[n] = cost;
    state.SetItemsProcessed(expansions);
    state.counters["cost"] = static_cast<double>(cost);
}

void BM_BaselineTextbookAStar(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    map::GridMap& grid = TerrainOf(n).grid;
    std::int64_t expansions = 0;
    std::int64_t cost = 0;
    benchastar::Scratch scratch;
    // Each cell through the game's own lookup, the expanded one once for all its neighbours.
    const map::Cell* from = nullptr;
    std::int32_t fromIndex = -1;
    const auto step = [&](std::int32_t cx, std::int32_t cy, std::int32_t nx, std::int32_t ny) {
        if (cy * n + cx != fromIndex) {
            fromIndex = cy * n + cx;
            from = &grid.Grid.GetStoredCell(cx, cy);
        }
        const map::Cell& to = grid.Grid.GetStoredCell(nx, ny);
        return Passable(to) ? Step(*from, to) : -1;
    };
    const auto estimate = [n](std::int32_t x, std::int32_t y) { return Estimate(n - 1 - x, n - 1 - y); };
    for (auto _ : state) {
        fromIndex = -1;
        cost = benchastar::Search(n, estimate, step, scratch, expansions);
    }
    CheckCost(state, n, cost);
    state.SetItemsProcessed(expansions);
    state.counters["cost"] = static_cast<double>(cost);
}

// The same search written tightly: the costs a cell adds to a step into it and its passability
// in flat arrays with a frame of blocked cells (no bounds tests), node state stamped with the
// search's generation (nothing cleared between searches), and a binary heap of (f << 32 | cell)
// keys with lazy deletion.
class TightAStar {
public:
    explicit TightAStar(const map::GridMap& grid, std::int32_t n)
        : m_n(n), m_stride(n + 2), m_slope(Size()), m_open(Size(), 0), m_g(Size()),
          m_stamp(Size(), 0), m_closed(Size(), 0) {
        for (std::int32_t cy = 0; cy < n; ++cy) {
            for (std::int32_t cx = 0; cx < n; ++cx) {
                const map::Cell& cell = grid.Grid.GetStoredCell(cx, cy);
                const std::size_t i = Index(cx, cy);
                m_slope[i] = static_cast<std::int32_t>((1.0f - cell.Normal.y) * 200.0f);
                m_open[i] = Passable(cell) ? 1 : 0;
            }
        }
        const std::int32_t offsets[8] = {-m_stride - 1, -m_stride, -m_stride + 1, -1,
                                         1,             m_stride - 1, m_stride, m_stride + 1};
        std::copy(std::begin(offsets), std::end(offsets), m_offsets);
    }

    // The cost of the cheapest path from corner to corner; `expansions` counts the cells closed.
    std::int64_t Run(std::int64_t& expansions) {
        ++m_generation;
        const auto start = static_cast<std::uint32_t>(Index(0, 0));
        const auto goal = static_cast<std::uint32_t>(Index(m_n - 1, m_n - 1));
        m_heap.clear();
        Reach(start, 0);
        m_heap.push_back(Key(Estimate(m_n - 1, m_n - 1), start));
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
            const auto i = static_cast<std::uint32_t>(m_heap.back());
            m_heap.pop_back();
            if (m_closed[i] == m_generation) {
                continue;
            }
            m_closed[i] = m_generation;
            ++expansions;
            if (i == goal) {
                return m_g[i];
            }
            const std::int32_t cx = static_cast<std::int32_t>(i % m_stride) - 1;
            const std::int32_t cy = static_cast<std::int32_t>(i / m_stride) - 1;
            for (std::int32_t d = 0; d < 8; ++d) {
                const auto j = static_cast<std::uint32_t>(static_cast<std::int32_t>(i) + m_offsets[d]);
                if (!m_open[j] || m_closed[j] == m_generation) {
                    continue;
                }
                const std::int32_t g = m_g[i] + kLengths[d] + m_slope[j];
                if (m_stamp[j] != m_generation || g < m_g[j]) {
                    Reach(j, g);
                    const std::int32_t x = cx + kSteps[d][0];
                    const std::int32_t y = cy + kSteps[d][1];
                    m_heap.push_back(Key(g + Estimate(m_n - 1 - x, m_n - 1 - y), j));
                    std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
                }
            }
        }
        return -1;
    }

private:
    std::size_t Size() const { return static_cast<std::size_t>(m_stride) * m_stride; }
    std::size_t Index(std::int32_t cx, std::int32_t cy) const {
        return static_cast<std::size_t>(cy + 1) * m_stride + static_cast<std::size_t>(cx + 1);
    }
    static std::uint64_t Key(std::int32_t f, std::uint32_t cell) {
        return static_cast<std::uint64_t>(f) << 32 | cell;
    }
    void Reach(std::uint32_t i, std::int32_t g) {
        m_g[i] = g;
        m_stamp[i] = m_generation;
    }

    std::int32_t m_n;
    std::int32_t m_stride;
    std::int32_t m_offsets[8] = {};
    std::vector<std::int32_t> m_slope;
    std::vector<std::uint8_t> m_open;
    std::vector<std::int32_t> m_g;
    std::vector<std::uint32_t> m_stamp;
    std::vector<std::uint32_t> m_closed;
    std::vector<std::uint64_t> m_heap;
    std::uint32_t m_generation = 0;
};

void BM_BaselineTightAStar(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    TightAStar search(TerrainOf(n).grid, n);
    std::int64_t expansions = 0;
    std::int64_t cost = 0;
    for (auto _ : state) {
        cost = search.Run(expansions);
    }
    CheckCost(state, n, cost);
    state.SetItemsProcessed(expansions);
    state.counters["cost"] = static_cast<double>(cost);
}

// Each size runs the game's search first, so the baselines check their cost against it.
#define SIZES ->Arg(256)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_GridPathSearch) SIZES;
BENCHMARK(BM_BaselineTightAStar) SIZES;
BENCHMARK(BM_BaselineTextbookAStar) SIZES;

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_GridPathSearch/256", "BM_BaselineTightAStar/256", 0},       // shown for the growth
        {"BM_GridPathSearch/1024", "BM_BaselineTightAStar/1024", 1.5},   // target: at most 1.5
        {"BM_GridPathSearch/2048", "BM_BaselineTightAStar/2048", 1.5},   // target: at most 1.5
        {"BM_GridPathSearch/1024", "BM_BaselineTextbookAStar/1024", 0},  // the plain search
    });
}
