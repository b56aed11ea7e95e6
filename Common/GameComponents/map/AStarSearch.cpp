#include "GameComponents/map/AStarSearch.h"

#include <algorithm>

#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathHelper.h"

namespace map::astar {

namespace {

// The eight neighbours in the order the search visits them; the order is part of the result.
constexpr std::int32_t kNeighbourSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// Cell centres are kept in int16.
constexpr std::int32_t kLargestCentre = 32767;

}  // namespace

void Search::Prepare(GridMap& grid) {
    m_grid = &grid;
    const class GridMap::Grid& cells = grid.Grid;
    m_hasGrid = grid.MapSize > 0 && cells.CellSize > 0;
    m_cellSize = cells.CellSize;
    m_side = m_hasGrid && cells.PatchSize > 0 ? cells.PatchCount * cells.PatchSize : 0;
    // An index whose centre would be clamped shares its dynamic cell with others: such cells
    // are found by address.
    m_fastSide = m_side;
    if (m_fastSide > 0 && (m_fastSide - 1) * m_cellSize + m_cellSize / 2 >= kLargestCentre) {
        m_fastSide = (kLargestCentre - 1 - m_cellSize / 2) / m_cellSize + 1;
    }
    const std::size_t size = static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side);
    if (m_index.size() != size) {
        m_index.assign(size, 0);
    }
}

std::int32_t Search::RecordAt(std::int32_t cx, std::int32_t cy) {
    const std::int32_t key = cy * m_side + cx;
    const std::int32_t slot = m_index[static_cast<std::size_t>(key)];
    if (static_cast<std::size_t>(slot) < m_records.size() &&
        m_records[static_cast<std::size_t>(slot)].Key == key) {
        return slot;
    }
    const auto made = static_cast<std::int32_t>(m_records.size());
    Record& record = m_records.emplace_back();
    record.Cell = m_grid->Grid.GetCell(cx, cy);
    record.Key = key;
    record.CX = cx;
    record.CY = cy;
    record.Canonical = record.Cell->X == cx * m_cellSize + m_cellSize / 2 &&
                       record.Cell->Y == cy * m_cellSize + m_cellSize / 2;
    m_index[static_cast<std::size_t>(key)] = made;
    return made;
}

std::int32_t Search::RecordOf(const CellPtr& cell) {
    if (!cell) {
        return -1;
    }
    const auto [entry, made] =
        m_byAddress.emplace(cell.get(), static_cast<std::int32_t>(m_records.size()));
    if (made) {
        m_records.emplace_back().Cell = cell;
    }
    return entry->second;
}

std::int32_t Search::RecordOfGiven(Cell& cell) {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    if (m_grid->Grid.FindIndices(cell, cx, cy) && cx < m_fastSide && cy < m_fastSide) {
        return RecordAt(cx, cy);
    }
    return RecordOf(CellPtr(&cell));
}

std::int32_t Search::Neighbour(const Record& from, std::int32_t d) {
    if (!m_hasGrid) {
        return -1;
    }
    const std::int32_t dx = kNeighbourSteps[d][0];
    const std::int32_t dy = kNeighbourSteps[d][1];
    std::int32_t nx = 0;
    std::int32_t ny = 0;
    if (from.Canonical) {
        // The map coordinate of a step left of the first column lies within (-size, 0), which
        // truncates to the first column again, unless a cell is one unit wide.
        nx = from.CX + dx;
        ny = from.CY + dy;
        if (m_cellSize > 1) {
            nx = std::max(nx, 0);
            ny = std::max(ny, 0);
        }
    } else {
        nx = (from.Cell->X + dx * m_cellSize) / m_cellSize;
        ny = (from.Cell->Y + dy * m_cellSize) / m_cellSize;
    }
    if (nx >= 0 && ny >= 0 && nx < m_fastSide && ny < m_fastSide) {
        return RecordAt(nx, ny);
    }
    return RecordOf(m_grid->Grid.GetCell(nx, ny));
}

void Search::Reach(std::int32_t slot, std::int32_t parent, std::int32_t g, std::int32_t h) {
    Record& record = m_records[static_cast<std::size_t>(slot)];
    record.Parent = parent;
    record.G = g;
    record.H = h;
    record.F = AddCosts(g, h);
    record.Closed = false;
    m_open.Push(record.F, slot);
}

void Search::Run(Cell& start, Cell& goal, std::vector<CellPtr>& result,
                 detail::PathHelper& helper) {
    result.clear();
    if (&start == &goal) {
        return;
    }
    Prepare(helper.Grid);
    const CellPtr goalRef(&goal);
    const std::int32_t first = RecordOfGiven(start);
    const std::int32_t estimate =
        helper.Estimate(m_records[static_cast<std::size_t>(first)].Cell, goalRef);
    start.Parent = &start;
    Reach(first, first, 0, estimate);
    std::int32_t best = first;
    std::int32_t bestF = m_records[static_cast<std::size_t>(first)].F;

    while (!m_open.Empty()) {
        const std::int32_t current = m_open.Pop();
        Record& popped = m_records[static_cast<std::size_t>(current)];
        popped.Closed = true;
        if (popped.F < bestF) {
            best = current;
            bestF = popped.F;
        }
        if (popped.Cell.get() == &goal) {
            best = current;
            break;
        }
        // The pop that finds a limit spent counts too: it is not expanded.
        --helper.Limit;
        --*helper.Budget;
        if (helper.Limit < 0 || *helper.Budget < 0) {
            break;
        }
        // Copies: the records grow while the neighbours are found.
        const Record from = popped;
        for (std::int32_t d = 0; d < 8; ++d) {
            const std::int32_t slot = Neighbour(from, d);
            if (slot < 0) {
                continue;
            }
            const CellPtr& next = m_records[static_cast<std::size_t>(slot)].Cell;
            if (!helper.CanStep(from.Cell, next)) {
                continue;
            }
            const std::int32_t g = AddCosts(from.G, helper.StepCost(from.Cell, next));
            Record& reached = m_records[static_cast<std::size_t>(slot)];
            if (reached.Parent < 0) {
                Reach(slot, current, g, helper.Estimate(next, goalRef));
            } else if (reached.G > g && !reached.Closed) {
                m_open.Remove(reached.HeapIndex);
                Reach(slot, current, g, reached.H);
            }
        }
    }

    for (std::int32_t at = best; m_records[static_cast<std::size_t>(at)].Parent != at;
         at = m_records[static_cast<std::size_t>(at)].Parent) {
        result.push_back(m_records[static_cast<std::size_t>(at)].Cell);
    }
    std::reverse(result.begin(), result.end());

    start.Parent.reset();
    m_open.Clear();
    m_records.clear();
    m_byAddress.clear();
}

}  // namespace map::astar
