/*
 * Runs searches on small hand-built grids and checks the cells they return, the budgets they use
 * up and the questions they put to the unit. The fixture lays flat ground and opens an epoch
 * before each of its tests; a test then adds walls, occupied cells or step costs and asks for a
 * path. Search state and budgets live in the grid, so tests with several queries rely on what the
 * earlier ones took, and many check that no state is left behind. The later tests drive the open
 * heap through a plain array of positions, and the path type through its points and cell
 * references.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "GameComponents/map/AStarSearch.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"
#include "TestPathUnit.h"

namespace {

using map::Cell;
using map::CellPtr;
using map::GridMap;
using map::PathPtr;
using math::vec3;
using CellIndex = std::pair<std::int32_t, std::int32_t>;

// Flat grass everywhere, every patch stored cell by cell.
void MakeFlat(GridMap& grid, std::int32_t mapSize) {
    // Cells of 4 units in patches of 8 x 8 cells, so a map of 64 units has 16 x 16 cells in 2 x 2
    // patches.
    grid.Create(mapSize, 4, 8);
    Cell grass;
    grass.TerrainTypeDecalCount = 7;
    for (std::vector<Cell>& patch : grid.Grid.Cells) {
        patch = {grass};
    }
    // Asking for write access gives a patch its own cells; the returned pointer is not needed.
    // Without this pass each patch would stay a single shared cell, and the searches would make
    // their cells on demand in DynamicCells.
    for (std::int32_t cy = 0; cy < grid.Grid.Dimension; ++cy) {
        for (std::int32_t cx = 0; cx < grid.Grid.Dimension; ++cx) {
            grid.Grid.GetCellForWrite(cx, cy);
        }
    }
}

// Sets only the vehicle's value; HumanPassability keeps what the ground gave it.
void Wall(GridMap& grid, std::int32_t cx, std::int32_t cy) {
    grid.Grid.GetCellForWrite(cx, cy)->VehiclePassability = 100;
}

// The world point at the centre of cell (cx, cy).
vec3 Centre(const GridMap& grid, std::int32_t cx, std::int32_t cy) {
    // Cells are counted from the map's corner while world points are shifted by HalfSize. Cell (2,
    // 3) of size 4 has its centre at x = 2 * 4 + 2 - HalfSize and z = 3 * 4 + 2 - HalfSize.
    const std::int32_t size = grid.Grid.CellSize;
    return vec3(static_cast<float>(cx * size + size / 2 - grid.HalfSize), 0.0f,
                static_cast<float>(cy * size + size / 2 - grid.HalfSize));
}

// A cell's X and Y are map units of its centre, so the integer division drops the half cell: X =
// 22 with size 4 gives 5. Every point of the path must hold a cell, as the pointer is followed
// unchecked. The start cell is not among a found path's points.
std::vector<CellIndex> CellsOf(const GridMap& grid, const map::Path& path) {
    std::vector<CellIndex> cells;
    for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
        const Cell& cell = *path.GetPoint(i).Cell;
        cells.push_back({cell.X / grid.Grid.CellSize, cell.Y / grid.Grid.CellSize});
    }
    return cells;
}

// No search state outlives a query: no cell is the start, heap and closed list empty.
void ExpectNoSearchState(const GridMap& grid) {
    EXPECT_EQ(grid.SearchState.OpenCount(), 0u);
    EXPECT_EQ(grid.SearchState.ClosedCount(), 0u);
    std::size_t starts = 0;
    // Cells live in two places, those stored in patches and those made on demand, and a start mark
    // left on either would count.
    for (const std::vector<Cell>& patch : grid.Grid.Cells) {
        for (const Cell& cell : patch) {
            starts += grid.IsSearchStart(cell) ? 1 : 0;
        }
    }
    for (const auto& [key, cell] : grid.Grid.DynamicCells) {
        starts += grid.IsSearchStart(*cell) ? 1 : 0;
    }
    EXPECT_EQ(starts, 0u);
}

struct PathSearch : ::testing::Test {
    void SetUp() override {
        MakeFlat(grid, 64);  // 16 x 16 cells
        // A grid has no searches to spend until its first reset, so without this call the
        // fixture's queries for another cell would find nothing.
        grid.ResetSearchBudget();
    }

    // Goes through FindPath and therefore spends one of the epoch's searches and shares the unit's
    // counters with the test's other queries.
    PathPtr Find(CellIndex from, CellIndex to) {
        return grid.FindPath(Centre(grid, from.first, from.second),
                             Centre(grid, to.first, to.second), unit);
    }

    GridMap grid;
    testsupport::TestPathUnit unit;
};

TEST_F(PathSearch, GoldenPathAroundAWall) {
    for (std::int32_t cy = 0; cy <= 8; ++cy) {
        Wall(grid, 5, cy);
    }
    // The offset stays within the cell, whose edges are 2 units from its centre, so the goal is
    // still in cell (9, 2) but differs from that cell's centre. This tells the exact goal apart
    // from a plain cell point.
    const vec3 goal = Centre(grid, 9, 2) + vec3(1.25f, 0.0f, -0.5f);
    const PathPtr path = grid.FindPath(Centre(grid, 2, 3), goal, unit);
    ASSERT_TRUE(path);
    // Peers must agree on every cell. Diagonals never cut a wall's corner: the path rounds the
    // wall's end at (5, 9) with two straight steps.
    const std::vector<CellIndex> expected = {{3, 4}, {4, 5}, {4, 6}, {4, 7}, {4, 8},
                                             {4, 9}, {5, 9}, {6, 9}, {7, 8}, {8, 7},
                                             {9, 6}, {9, 5}, {9, 4}, {9, 3}, {9, 2}};
    EXPECT_EQ(CellsOf(grid, *path), expected);
    EXPECT_TRUE(path->EndExact);
    EXPECT_EQ(path->GetPoint(path->GetPointCount() - 1).Position, goal);
    // The last point is left out because it holds the exact goal; all points before it must lie on
    // their cells' centres.
    for (std::size_t i = 0; i + 1 < path->GetPointCount(); ++i) {
        const Cell& cell = *path->GetPoint(i).Cell;
        EXPECT_EQ(path->GetPoint(i).Position, Centre(grid, cell.X / 4, cell.Y / 4));
    }
    EXPECT_EQ(grid.SearchesLeft, GridMap::EpochSearches - 1);
    ExpectNoSearchState(grid);
}

TEST_F(PathSearch, OneCellNeedsNoSearchAndNoBudget) {
    // With both budgets at zero any real search would be refused, so a path can come back only if
    // start and goal in one cell are handled before the budgets are looked at. EndExact stays
    // false here although the only point is the goal itself.
    grid.NodeBudget = 0;
    grid.SearchesLeft = 0;
    const vec3 goal = Centre(grid, 3, 3) + vec3(1.0f, 0.0f, 1.0f);
    const PathPtr path = grid.FindPath(Centre(grid, 3, 3), goal, unit);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->GetPointCount(), 1u);
    EXPECT_EQ(path->Front().Position, goal);
    EXPECT_FALSE(path->EndExact);
    EXPECT_EQ(grid.SearchesLeft, 0);
    EXPECT_EQ(unit.StepTests, 0);

    // A grid on which Create was not called has no cells to search and must answer with no path.
    GridMap none;
    EXPECT_FALSE(none.FindPath(vec3(), vec3(10.0f, 0.0f, 0.0f), unit));
}

TEST_F(PathSearch, ThirtySearchesAnEpoch) {
    GridMap fresh;
    MakeFlat(fresh, 64);
    EXPECT_FALSE(fresh.FindPath(Centre(fresh, 1, 1), Centre(fresh, 2, 2), unit));  // no epoch yet

    // Each of these searches goes to a neighbouring cell and needs few expansions, so all thirty
    // fit in the epoch's 1050. The refusal after the loop thus comes from the count of searches,
    // not from the expansions.
    for (std::int32_t i = 0; i < GridMap::EpochSearches; ++i) {
        EXPECT_TRUE(Find({1, 1}, {2, 2})) << i;
    }
    EXPECT_FALSE(Find({1, 1}, {2, 2}));
    // Another goal is refused too, so the refusal does not hang on repeating a query.
    EXPECT_FALSE(Find({1, 1}, {3, 2}));
    grid.ResetSearchBudget();
    EXPECT_TRUE(Find({1, 1}, {2, 2}));
    ExpectNoSearchState(grid);
}

TEST_F(PathSearch, ExpansionLimitsCutSearchesShort) {
    // The grid is built again without a reset, so the budgets given by SetUp must outlast Create;
    // the first expected value below counts from the full 1050.
    MakeFlat(grid, 256);  // 64 x 64 cells
    // The ring makes the goal unreachable and the map is too large to be searched out, so each
    // query runs until a limit stops it.
    for (std::int32_t i = 39; i <= 41; ++i) {  // a ring around cell (40, 40)
        for (std::int32_t j = 39; j <= 41; ++j) {
            if (i != 40 || j != 40) {
                Wall(grid, i, j);
            }
        }
    }
    // A search stopped by its own limit is charged 351 expansions: 1050 - 351 = 699, then 699 -
    // 351 = 348. The third search finds only 348 left, fewer than its own limit, and stops when
    // the shared budget drops to -1.
    const std::int32_t budgets[] = {1050 - 351, 1050 - 702, -1};
    for (const std::int32_t budget : budgets) {
        const PathPtr path = Find({5, 5}, {40, 40});
        ASSERT_TRUE(path) << budget;  // the cut search still leads toward the goal
        EXPECT_FALSE(path->EndExact);
        EXPECT_EQ(grid.NodeBudget, budget);
        ExpectNoSearchState(grid);
    }
    EXPECT_FALSE(Find({5, 5}, {40, 40}));
    EXPECT_FALSE(Find({5, 5}, {6, 5}));  // the epoch's expansions are gone
    EXPECT_EQ(grid.NodeBudget, -1);
    // Three cut searches and two refused ones: a query turned away for lack of expansions still
    // costs one of the epoch's searches.
    EXPECT_EQ(grid.SearchesLeft, GridMap::EpochSearches - 5);
}

TEST_F(PathSearch, AnUnreachableGoalLeadsToTheBestCellSearched) {
    // The walls shut in the goal on a map small enough to search out: 256 cells less 8 walls and
    // the goal leave 247, below the limit of a single search.
    for (std::int32_t i = 9; i <= 11; ++i) {
        for (std::int32_t j = 9; j <= 11; ++j) {
            if (i != 10 || j != 10) {
                Wall(grid, i, j);
            }
        }
    }
    const PathPtr path = Find({2, 2}, {10, 10});
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->EndExact);
    const std::vector<CellIndex> cells = CellsOf(grid, *path);
    // Beside the ring, the popped cell of least cost so far plus estimate.
    EXPECT_EQ(cells.back(), (CellIndex{8, 9}));
    // The path was led to another cell than the goal's, so its last point stays on that cell's
    // centre instead of taking the goal's position.
    EXPECT_EQ(path->GetPoint(cells.size() - 1).Position, Centre(grid, 8, 9));
    EXPECT_GT(grid.NodeBudget, 1050 - 351);  // the heap ran dry before the limit
    ExpectNoSearchState(grid);
}

TEST_F(PathSearch, AStartWithoutAStepHasNoPath) {
    for (std::int32_t i = 2; i <= 4; ++i) {
        for (std::int32_t j = 2; j <= 4; ++j) {
            if (i != 3 || j != 3) {
                Wall(grid, i, j);
            }
        }
    }
    // Only the start is expanded: one expansion and eight step tests, one for each neighbour. No
    // step is allowed, so the result is no path rather than a path without points. The search is
    // still counted.
    EXPECT_FALSE(Find({3, 3}, {8, 8}));
    EXPECT_EQ(grid.NodeBudget, 1050 - 1);
    EXPECT_EQ(grid.SearchesLeft, GridMap::EpochSearches - 1);
    EXPECT_EQ(unit.StepTests, 8);
    ExpectNoSearchState(grid);
}

TEST_F(PathSearch, ACheaperRouteFoundLaterReparentsTheCell) {
    // From (1, 1) the diagonal to (2, 2) is dear; through (2, 1) it is cheap, but (2, 1) is
    // popped only after (2, 2) was reached the dear way.
    unit.StepCostOverride = [](const Cell& from, const Cell& to) -> std::int32_t {
        // Recognises a cell by its centre in map units: cell (2, 1) has X = 10 and Y = 6.
        const auto at = [](const Cell& c, std::int32_t cx, std::int32_t cy) {
            return c.X == cx * 4 + 2 && c.Y == cy * 4 + 2;
        };
        if (at(from, 1, 1) && at(to, 2, 2)) {
            return 5000;
        }
        if ((at(from, 1, 1) && at(to, 2, 1)) || (at(from, 2, 1) && at(to, 2, 2))) {
            return 1;
        }
        return 3000;
    };
    const PathPtr path = Find({1, 1}, {4, 4});
    ASSERT_TRUE(path);
    // By way of (2, 1) the path costs 1 + 1 + 3000 + 3000 = 6002, against 5000 + 3000 + 3000 =
    // 11000 by the direct diagonal. If (2, 2) kept its first parent, the path would begin with
    // that diagonal.
    EXPECT_EQ(CellsOf(grid, *path), (std::vector<CellIndex>{{2, 1}, {2, 2}, {3, 3}, {4, 4}}));
    ExpectNoSearchState(grid);
}

TEST_F(PathSearch, QueriesKeepClearOfOtherUnits) {
    // Occupied cells are named by their centres in map units: {22, 22} is cell (5, 5). Together
    // they fill columns 5 and 6 in rows 4 to 6, right across the straight line from (3, 5) to (8,
    // 5).
    unit.Occupied = {{22, 22}, {26, 22}, {26, 26}, {22, 26}, {26, 18}, {22, 18}};
    const PathPtr path = Find({3, 5}, {8, 5});
    ASSERT_TRUE(path);
    for (const CellIndex& c : CellsOf(grid, *path)) {
        EXPECT_EQ(unit.Occupied.count({c.first * 4 + 2, c.second * 4 + 2}), 0u)
            << c.first << "," << c.second;
    }

    // The plain helper lets the unit through them.
    map::detail::PathHelper plain(unit, nullptr, grid, GridMap::SearchExpansions,
                                  &grid.NodeBudget);
    // SearchPath is called directly, so none of the epoch's searches is spent, but the helper was
    // given the grid's NodeBudget and draws on it. The straight result also shows that the detour
    // above came from the other units and not from the ground.
    const PathPtr straight = grid.SearchPath(*grid.GetCell(Centre(grid, 3, 5)),
                                             *grid.GetCell(Centre(grid, 8, 5)), plain);
    ASSERT_TRUE(straight);
    EXPECT_EQ(CellsOf(grid, *straight),
              (std::vector<CellIndex>{{4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}}));
}

TEST_F(PathSearch, DynamicCellsLiveAsLongAsTheirPath) {
    grid.Create(64, 4, 8);  // uniform patches only: every cell is made on demand
    Cell grass;
    grass.TerrainTypeDecalCount = 7;
    for (std::vector<Cell>& patch : grid.Grid.Cells) {
        patch = {grass};
    }
    int owner = 0;
    // The pointer is only handed on and compared with the one the unit was given, so the address
    // of any object that lives through the test will do.
    grid.SetGameMap(reinterpret_cast<map::GameMap*>(&owner));
    PathPtr path = Find({1, 1}, {6, 4});
    ASSERT_TRUE(path);
    EXPECT_EQ(unit.LastGameMap, reinterpret_cast<map::GameMap*>(&owner));
    EXPECT_EQ(CellsOf(grid, *path).back(), (CellIndex{6, 4}));
    // The goal cell's point became the exact goal; it still holds the cell.
    EXPECT_EQ(grid.Grid.DynamicCells.size(), path->GetPointCount());
    ExpectNoSearchState(grid);
    // The path's points hold the last references to these cells. The start and the other cells the
    // search touched are gone already, since the count above matched the path's points alone;
    // dropping the path must empty the map.
    path.reset();
    EXPECT_TRUE(grid.Grid.DynamicCells.empty());
}

// The same ground laid out in patches of other sizes gives every search the same path and the
// same questions to the unit: patches of a power-of-two size are read by shifts and their
// inner cells' neighbours by fixed steps, other sizes by the grid's own lookups.
TEST(PathSearchLayout, PatchSizesChangeNoSearch) {
    // 48 divides evenly by each patch size tried below, so every layout covers the same cells. The
    // sizes 6 and 48 are the ones that are not powers of two.
    constexpr std::int32_t kSide = 48;
    const auto build = [](GridMap& grid, std::int32_t patchSize) {
        grid.Create(kSide * 4, 4, patchSize);
        // The seed is set anew for each build and the cells are filled row by row over the whole
        // map, not patch by patch, so each cell gets the same values in every layout.
        std::uint32_t state = 99;
        for (std::int32_t cy = 0; cy < kSide; ++cy) {
            for (std::int32_t cx = 0; cx < kSide; ++cx) {
                state = state * 1103515245u + 12345u;
                const std::uint32_t r = state >> 16;
                Cell& cell = *grid.Grid.GetCellForWrite(cx, cy);
                cell.TerrainTypeDecalCount = static_cast<std::uint8_t>(1 + r % 8);
                const float tilt = static_cast<float>(r % 7) / 20.0f;
                cell.Normal = math::Normalize(vec3(tilt, 1.0f, 0.0f));
                // The wall in column 16 is open from row 40 on and the one in column 31 up to row
                // 6, so a path from (0, 0) to (47, 47) has to swing down and then up again.
                const bool wall = (cx == 16 && cy < 40) || (cx == 31 && cy > 6) ||
                                  (cy == 24 && cx > 3 && cx < 14);
                cell.VehiclePassability = wall ? 100 : static_cast<std::uint8_t>(r % 40);
            }
        }
    };
    struct Query {
        CellIndex from, to;
    };
    const Query queries[] = {{{0, 0}, {47, 47}}, {{47, 0}, {0, 47}}, {{5, 30}, {40, 2}},
                             {{8, 8}, {9, 9}},   {{15, 39}, {17, 41}}};
    std::vector<std::vector<std::int32_t>> reference;
    for (const std::int32_t patchSize : {4, 6, 8, 16, 48}) {
        GridMap grid;
        build(grid, patchSize);
        std::vector<std::vector<std::int32_t>> results;
        for (const Query& q : queries) {
            testsupport::TestPathUnit unit;
            // The budget is refilled before each query, so what remains in it afterwards tells how
            // many expansions that query alone took.
            grid.NodeBudget = 1 << 30;
            map::detail::PathHelper helper(unit, nullptr, grid, 1 << 30, &grid.NodeBudget);
            const PathPtr path = grid.SearchPath(*grid.GetCell(Centre(grid, q.from.first, q.from.second)),
                                                 *grid.GetCell(Centre(grid, q.to.first, q.to.second)),
                                                 helper);
            // Four counters come first and the path's cells follow as pairs, so a result longer
            // than four entries means a path was found.
            std::vector<std::int32_t> result = {unit.Estimates, unit.StepCosts, unit.StepTests,
                                                grid.NodeBudget};
            for (const CellIndex& cell : path ? CellsOf(grid, *path) : std::vector<CellIndex>{}) {
                result.push_back(cell.first);
                result.push_back(cell.second);
            }
            results.push_back(std::move(result));
            ExpectNoSearchState(grid);
        }
        if (reference.empty()) {
            // Some goals lie beyond reach, which the comparison covers too, but most do not.
            EXPECT_GE(std::count_if(results.begin(), results.end(),
                                    [](const std::vector<std::int32_t>& r) { return r.size() > 4; }),
                      3);
            reference = results;
        } else {
            EXPECT_EQ(results, reference) << "patch size " << patchSize;
        }
    }
}

// ---- The open heap ----------------------------------------------------------------------------

// The heap's positions in a plain array by slot.
struct SlotPositions {
    // The heap keeps a copy of this object, but the pointer leads every copy to the same vector.
    // That vector must therefore outlive the heap.
    std::vector<std::int32_t>* positions;
    std::int32_t& operator()(std::int32_t slot) const {
        return (*positions)[static_cast<std::size_t>(slot)];
    }
};
using TestHeap = map::astar::OpenHeap<SlotPositions>;

TEST(OpenHeap, EqualKeysPushedLaterPopFirst) {
    std::vector<std::int32_t> positions(3, -1);
    TestHeap heap(SlotPositions{&positions});
    heap.Push(5, 0);
    heap.Push(5, 1);
    EXPECT_EQ(heap.Pop(), 1);
    EXPECT_EQ(heap.Pop(), 0);

    // A sifted-down entry sinks below a child of equal key.
    heap.Push(3, 2);
    heap.Push(5, 0);
    heap.Push(5, 1);
    // Popping slot 2 brings the last entry, slot 1, to the root, where it sinks below slot 0 of
    // the same key. Slot 0 thus pops first, the reverse of the case above. This order among equals
    // decides which cells a search expands, so it is pinned.
    EXPECT_EQ(heap.Pop(), 2);
    EXPECT_EQ(heap.Pop(), 0);
    EXPECT_EQ(heap.Pop(), 1);
    EXPECT_TRUE(heap.Empty());
}

TEST(OpenHeap, RemovalsFindTheirEntryByPosition) {
    constexpr std::int32_t kCount = 200;
    std::vector<std::int32_t> positions(kCount, -1);
    std::vector<std::int32_t> keys(kCount);
    TestHeap heap(SlotPositions{&positions});
    std::uint32_t state = 12345;
    for (std::int32_t slot = 0; slot < kCount; ++slot) {
        state = state * 1103515245u + 12345u;
        // Two hundred entries share fifty key values, so equal keys are common in the heap.
        keys[static_cast<std::size_t>(slot)] = static_cast<std::int32_t>((state >> 16) % 50);
        heap.Push(keys[static_cast<std::size_t>(slot)], slot);
    }
    std::set<std::int32_t> removed;
    for (std::int32_t slot = 0; slot < kCount; slot += 3) {
        // The position has to be read just before each removal, because removing one entry can
        // move others. The loop takes out slots 0, 3, up to 198: 67 entries, which leaves 133 to
        // pop.
        heap.Remove(positions[static_cast<std::size_t>(slot)]);
        removed.insert(slot);
    }
    std::int32_t last = -1;
    std::size_t popped = 0;
    while (!heap.Empty()) {
        const std::int32_t slot = heap.Pop();
        EXPECT_EQ(removed.count(slot), 0u);
        EXPECT_GE(keys[static_cast<std::size_t>(slot)], last);
        last = keys[static_cast<std::size_t>(slot)];
        ++popped;
    }
    EXPECT_EQ(popped, kCount - removed.size());
}

// ---- Paths ------------------------------------------------------------------------------------

TEST(MapPath, FrontOperations) {
    Cell cell;  // outlives the path that will hold it
    map::Path path;
    EXPECT_TRUE(path.IsEmpty());
    // An empty path has no last cell, and that must not count as ending in a null one.
    EXPECT_FALSE(path.EndsInCell(nullptr));
    path.PushBack(vec3(1, 0, 0), nullptr);
    path.PushBack(vec3(2, 0, 0), nullptr);
    path.PushFront(vec3(0, 0, 0), nullptr);
    path.ReplacePoint(1, vec3(1.5f, 0, 0), nullptr);
    ASSERT_EQ(path.GetPointCount(), 3u);
    EXPECT_EQ(path.Front().Position, vec3(0, 0, 0));
    EXPECT_EQ(path.GetPoint(1).Position, vec3(1.5f, 0, 0));
    path.PopFront();
    EXPECT_EQ(path.Front().Position, vec3(1.5f, 0, 0));

    // Replaces the last point instead of adding one: the points (1.5, 0, 0) and (2, 0, 0) become
    // (1.5, 0, 0) and (3, 0, 0).
    path.SetLastPoint(vec3(3, 0, 0), CellPtr(&cell));
    EXPECT_TRUE(path.EndExact);
    EXPECT_TRUE(path.EndsInCell(&cell));
    EXPECT_EQ(path.GetPointCount(), 2u);
}

TEST(MapPath, PointsHoldTheirCells) {
    GridMap grid;
    grid.Create(64, 4, 8);
    CellPtr cell = grid.GetCellAt(10, 10);
    Cell* raw = cell.get();
    {
        map::Path path(vec3(), cell);
        // Gives up the test's own reference, so the count of 1 is the path's. From here on raw is
        // valid only while the path lives.
        cell.reset();
        EXPECT_EQ(raw->RefCount(), 1);
        EXPECT_EQ(path.Front().GetCell().get(), raw);
    }
    EXPECT_TRUE(grid.Grid.DynamicCells.empty());
}

TEST(MapPath, PassesNearInMapUnits) {
    Cell a, b;
    a.X = 10;
    a.Y = 10;
    b.X = 14;
    b.Y = 10;
    map::Path path;
    path.PushBack(vec3(), CellPtr(&a));
    // A point without a cell in the middle has to be passed over, or the point after it would not
    // be reached.
    path.PushBack(vec3(), nullptr);
    path.PushBack(vec3(), CellPtr(&b));

    struct Case {
        std::int16_t x, y;
        std::int32_t n;
        bool near;
    };
    // Distance is taken per axis: (18, 14) is 4 away from b on both, so n = 4 reaches it and n = 3
    // does not, though the straight distance is over 5. With n = 0 equal coordinates are not
    // enough: another cell at (10, 10) is not near, while b itself is.
    for (const Case c : {Case{18, 14, 4, true}, Case{18, 14, 3, false}, Case{10, 19, 8, false},
                         Case{6, 6, 4, true}, Case{10, 10, 0, false}}) {
        Cell query;
        query.X = c.x;
        query.Y = c.y;
        EXPECT_EQ(path.PassesNear(query, c.n), c.near) << c.x << "," << c.y << " n " << c.n;
    }
    EXPECT_TRUE(path.PassesNear(b, 0));  // a point lies on that very cell
}

}  // namespace
