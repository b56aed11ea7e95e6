// Searches whose every result is pinned: the cells of the path, EndExact, the path's cost, the
// epoch's budgets and what the search asked the unit. Peers must agree on all of it, so any
// change of the search that alters one of them fails here. The values were recorded from the
// search as first written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"
#include "TestPathUnit.h"

namespace {

using map::Cell;
using map::GridMap;
using math::vec3;

constexpr std::int32_t kCells = 64;

std::uint32_t Next(std::uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return state >> 16;
}

// 64 x 64 cells of 4 units in patches of 8: rolling slopes and mixed ground stored cell by cell,
// walls with gaps, a maze in one corner, a row of uniform patches (meadow, then marsh), and a
// block of empty patches (the default deep water).
void MakeTerrain(GridMap& grid, std::int32_t cellSize) {
    grid.Create(kCells * cellSize, cellSize, 8);
    std::uint32_t state = 7;
    for (std::int32_t cy = 0; cy < kCells; ++cy) {
        for (std::int32_t cx = 0; cx < kCells; ++cx) {
            const std::int32_t px = cx / 8;
            const std::int32_t py = cy / 8;
            if (py == 5 || (px >= 5 && py >= 6)) {
                continue;  // left for the uniform and empty patches below
            }
            Cell& cell = *grid.Grid.GetCellForWrite(cx, cy);
            const std::uint32_t r = Next(state);
            cell.TerrainTypeDecalCount = static_cast<std::uint8_t>(1 + r % 8);
            const float tilt = static_cast<float>((cx * 7 + cy * 3) % 11) / 25.0f;
            cell.Normal = math::Normalize(vec3(tilt, 1.0f, tilt * 0.5f));
            cell.MinHeight = static_cast<std::int16_t>(cx * 10);
            cell.MaxHeight = static_cast<std::int16_t>(cx * 10 + cy);
            cell.VehiclePassability = static_cast<std::uint8_t>(r % 60);
            cell.HumanPassability = static_cast<std::uint8_t>((r >> 4) % 50);
            cell.WaterDepth = static_cast<std::int16_t>(r % 13 == 0 ? 80 : 0);
            const bool wall = (cx == 20 && cy < 36) || (cy == 30 && cx > 24 && cx != 44) ||
                              (cx == 50 && cy > 2 && cy < 40);
            // The maze: rings of walls around (8, 48), each with one gap on alternating sides.
            const std::int32_t ring = std::max(std::abs(cx - 8), std::abs(cy - 48));
            const bool maze = cx < 20 && cy > 36 && ring % 2 == 1 && ring < 12 &&
                              !(cy == 48 && cx == 8 + (ring % 4 == 1 ? ring : -ring));
            if (wall || maze) {
                cell.VehiclePassability = 100;
                cell.HumanPassability = 100;
            }
        }
    }
    Cell meadow;
    meadow.TerrainTypeDecalCount = 3;
    meadow.VehiclePassability = 20;
    meadow.HumanPassability = 10;
    Cell marsh = meadow;
    marsh.TerrainTypeDecalCount = 5;
    marsh.Normal = math::Normalize(vec3(0.2f, 1.0f, 0.0f));
    marsh.WaterDepth = 30;
    for (std::int32_t px = 0; px < 8; ++px) {
        grid.Grid.Cells[static_cast<std::size_t>(px + 5 * 8)] = {px < 4 ? meadow : marsh};
    }
}

// The path as one letter per step from the start cell (a..i for dx, dy in -1..1, e the stay
// that no path makes), so a table row holds a whole path.
std::string Steps(const GridMap& grid, const Cell& start, const map::Path& path) {
    std::string steps;
    std::int32_t x = start.X / grid.Grid.CellSize;
    std::int32_t y = start.Y / grid.Grid.CellSize;
    for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
        const Cell& cell = *path.GetPoint(i).Cell;
        const std::int32_t nx = cell.X / grid.Grid.CellSize;
        const std::int32_t ny = cell.Y / grid.Grid.CellSize;
        const std::int32_t dx = nx - x;
        const std::int32_t dy = ny - y;
        steps += std::abs(dx) <= 1 && std::abs(dy) <= 1 ? static_cast<char>('a' + (dy + 1) * 3 + dx + 1)
                                                        : '?';
        x = nx;
        y = ny;
    }
    return steps;
}

struct Golden {
    const char* name;
    std::int32_t cellSize;
    bool human;
    bool plain;     // the plain helper with the budgets lifted, else FindPath
    bool newEpoch;  // the epoch's budgets are reset first
    std::int32_t fromX, fromY, toX, toY;
    // Recorded results; found false means no path.
    bool found;
    bool endExact;
    const char* steps;
    std::int64_t cost;
    std::int32_t nodeBudget, searchesLeft, estimates, stepCosts, stepTests;
};

// Repeats run on one grid and one epoch, so budgets carry from row to row within a group.
const Golden kGolden[] = {
    // name, cell size, human, plain, new epoch, from, to, then the recorded results
    {"around the first wall", 4, false, false, true, 2, 2, 30, 10,
     true, false, "fi", 6316, 699, 29, 375, 2156, 2800},
    {"around the first wall on foot", 4, true, false, false, 2, 2, 30, 10,
     true, false, "fi", 5816, 348, 28, 390, 2146, 2800},
    {"through the long wall's gap", 4, false, false, false, 40, 25, 42, 36,
     true, true, "iffihhhhhiiggga", 44747, 239, 27, 180, 729, 872},
    {"over the slopes", 4, true, false, false, 24, 4, 46, 20,
     true, true, "fiihiiiifiihifiiifffiici", 65019, 193, 26, 137, 330, 368},
    {"into the maze", 4, false, false, true, 24, 48, 8, 48,
     true, true, "adddddddddgadddg", 42884, 990, 29, 107, 441, 480},
    {"into the maze again", 4, false, false, false, 22, 40, 8, 48,
     true, true, "gggggggdgadddg", 38897, 938, 28, 94, 388, 416},
    {"into the maze on foot", 4, true, false, false, 22, 56, 8, 48,
     true, true, "bcacbcabadddddddddddddg", 49302, 866, 27, 131, 493, 576},
    {"with the epoch spent", 4, false, false, false, 2, 2, 4, 4,
     true, true, "ii", 9061, 861, 26, 16, 35, 40},
    {"across the meadow", 4, false, false, true, 2, 42, 28, 45,
     true, true, "ffiffffffffifffffffffiffff", 65624, 841, 29, 246, 1544, 1672},
    {"from meadow into marsh", 4, true, false, false, 28, 41, 36, 46,
     true, true, "iiiiifff", 16749, 812, 28, 65, 231, 232},
    {"down to the water", 4, false, false, false, 36, 52, 50, 56,
     true, false, "f", 1147, 461, 27, 524, 2431, 2800},
    {"out of a wall", 4, false, false, false, 20, 10, 24, 10,
     true, false, "f", 3134, 110, 26, 435, 2187, 2800},
    {"beyond the map's edge", 4, false, false, false, 60, 10, 70, 10,
     true, false, "f", 3034, -1, 25, 178, 722, 880},
    {"with no expansions left", 4, false, false, false, 2, 2, 4, 4,
     false, false, "", 0, -1, 24, 0, 0, 0},
    {"corner to corner, unlimited", 4, false, true, true, 1, 1, 38, 62,
     true, false, "gififiifffihhfhhihfihgihiiggiiciihhggihhihhhfigiiiiiiiiifihicihhihiihihhhh", 235866, 1073741118, 30, 985, 4735, 5648},
    {"maze, unlimited", 4, true, true, true, 30, 60, 8, 48,
     true, false, "aagadbbcbcaabaaadddddddddddddg", 68735, 1073741682, 30, 239, 963, 1136},
    {"along the edge, one-unit cells", 1, false, false, true, 1, 0, 40, 1,
     false, false, "", 0, 699, 29, 384, 2064, 2800},
    {"edge to edge, one-unit cells", 1, true, true, true, 0, 5, 63, 0,
     true, false, "fiiififiifiiigiigiiggihhiihghhiiifhhffcbbabcccccbfccccfcccccbccfbcccbccfffcbacacfiifiiicbcccicf", 242855, 1073739081, 30, 2809, 18064, 21944},
    {"around the wall, eight-unit cells", 8, false, false, true, 18, 2, 23, 2,
     true, false, "c", 2348, 699, 29, 414, 2138, 2800},
};

std::string Row(const Golden& g, bool found, bool endExact, const std::string& steps,
                std::int64_t cost, const GridMap& grid, const testsupport::TestPathUnit& unit) {
    return std::string("    {\"") + g.name + "\", " + std::to_string(g.cellSize) + ", " +
           (g.human ? "true" : "false") + ", " + (g.plain ? "true" : "false") + ", " + (g.newEpoch ? "true" : "false") + ", " +
           std::to_string(g.fromX) + ", " + std::to_string(g.fromY) + ", " +
           std::to_string(g.toX) + ", " + std::to_string(g.toY) + ",\n     " +
           (found ? "true" : "false") + ", " + (endExact ? "true" : "false") + ", \"" + steps +
           "\", " + std::to_string(cost) + ", " + std::to_string(grid.NodeBudget) + ", " +
           std::to_string(grid.SearchesLeft) + ", " + std::to_string(unit.Estimates) + ", " +
           std::to_string(unit.StepCosts) + ", " + std::to_string(unit.StepTests) + "},\n";
}

TEST(PathSearchGolden, EverySearchGivesItsRecordedResult) {
    GridMap grid;
    std::int32_t builtSize = 0;
    std::string actual;
    bool same = true;
    for (const Golden& g : kGolden) {
        if (g.cellSize != builtSize) {
            MakeTerrain(grid, g.cellSize);
            builtSize = g.cellSize;
        }
        if (g.newEpoch) {
            grid.ResetSearchBudget();
        }
        testsupport::TestPathUnit unit;
        unit.Human = g.human;
        const auto centre = [&](std::int32_t cx, std::int32_t cy) {
            return vec3(static_cast<float>(cx * g.cellSize + g.cellSize / 2 - grid.HalfSize), 0.0f,
                        static_cast<float>(cy * g.cellSize + g.cellSize / 2 - grid.HalfSize));
        };
        const map::CellPtr start = grid.GetCell(centre(g.fromX, g.fromY));
        map::PathPtr path;
        if (g.plain) {
            grid.NodeBudget = 1 << 30;
            map::detail::PathHelper helper(unit, nullptr, grid, 1 << 30, &grid.NodeBudget);
            path = grid.SearchPath(*start, *grid.GetCell(centre(g.toX, g.toY)), helper);
        } else {
            path = grid.FindPath(centre(g.fromX, g.fromY), centre(g.toX, g.toY), unit);
        }
        const std::int32_t estimates = unit.Estimates;
        const std::int32_t stepCosts = unit.StepCosts;
        const std::int32_t stepTests = unit.StepTests;
        std::string steps;
        std::int64_t cost = 0;
        if (path) {
            steps = Steps(grid, *start, *path);
            testsupport::TestPathUnit costs;
            costs.Human = g.human;
            map::CellPtr previous = start;
            for (std::size_t i = 0; i < path->GetPointCount(); ++i) {
                cost += costs.GetDetourStepCost(previous, path->GetPoint(i).Cell, grid);
                previous = path->GetPoint(i).Cell;
            }
        }
        unit.Estimates = estimates;
        unit.StepCosts = stepCosts;
        unit.StepTests = stepTests;
        const bool endExact = path && path->EndExact;
        const bool row = (path != nullptr) == g.found && endExact == g.endExact &&
                         steps == g.steps && cost == g.cost && grid.NodeBudget == g.nodeBudget &&
                         grid.SearchesLeft == g.searchesLeft && unit.Estimates == g.estimates &&
                         unit.StepCosts == g.stepCosts && unit.StepTests == g.stepTests;
        EXPECT_TRUE(row) << g.name;
        same = same && row;
        actual += Row(g, path != nullptr, endExact, steps, cost, grid, unit);
    }
    EXPECT_TRUE(same) << "the searches now give:\n" << actual;
}

}  // namespace
