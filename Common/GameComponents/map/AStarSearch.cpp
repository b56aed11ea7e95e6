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
    m_side = m_hasGrid && cells.PatchSize > 0 &&
                     cells.Cells.size() == static_cast<std::size_t>(cells.PatchCount) * cells.PatchCount
                 ? cells.PatchCount * cells.PatchSize
                 : 0;
    // An index whose centre would be clamped shares its dynamic cell with others: such cells
    // are found by address.
    m_fastSide = m_side;
    if (m_fastSide > 0 && (m_fastSide - 1) * m_cellSize + m_cellSize / 2 >= kLargestCentre) {
        m_fastSide = (kLargestCentre - 1 - m_cellSize / 2) / m_cellSize + 1;
    }
    m_patchShift = -1;
    for (std::int32_t shift = 0; shift < 31 && m_side > 0; ++shift) {
        if (std::int32_t(1) << shift == cells.PatchSize) {
            m_patchShift = shift;
        }
    }
    m_count = m_side * m_side;
    if (m_records.size() != static_cast<std::size_t>(m_count)) {
        m_records.assign(static_cast<std::size_t>(m_count), Record());
        m_h.assign(static_cast<std::size_t>(m_count), 0);
        m_cells.assign(static_cast<std::size_t>(m_count), nullptr);
        m_generation = 0;
    }
    if (++m_generation == 0) {
        for (Record& record : m_records) {
            record.Stamp = 0;
        }
        m_generation = 1;
    }
}

Cell* Search::CellOf(std::int32_t slot) const {
    if (slot >= m_count) {
        return m_foreignCells[static_cast<std::size_t>(slot - m_count)];
    }
    if (m_patchShift >= 0) {
        const class GridMap::Grid& grid = m_grid->Grid;
        const std::int32_t cx = slot % m_side;
        const std::int32_t cy = slot / m_side;
        const std::vector<Cell>& patch = grid.Cells[static_cast<std::size_t>(
            (cx >> m_patchShift) + (cy >> m_patchShift) * grid.PatchCount)];
        if (patch.size() == static_cast<std::size_t>(grid.PatchSize) * grid.PatchSize) {
            const std::int32_t mask = grid.PatchSize - 1;
            return const_cast<Cell*>(&patch[static_cast<std::size_t>(((cy & mask) << m_patchShift) + (cx & mask))]);
        }
    }
    return m_cells[static_cast<std::size_t>(slot)];
}

std::int32_t Search::RecordAt(std::int32_t cx, std::int32_t cy) {
    const std::int32_t slot = cy * m_side + cx;
    Record& record = m_records[static_cast<std::size_t>(slot)];
    if (record.Stamp == m_generation) {
        return slot;
    }
    record.Stamp = m_generation;
    record.Parent = -1;
    const class GridMap::Grid& grid = m_grid->Grid;
    const bool stored =
        m_patchShift >= 0 &&
        grid.Cells[static_cast<std::size_t>((cx >> m_patchShift) + (cy >> m_patchShift) * grid.PatchCount)].size() ==
            static_cast<std::size_t>(grid.PatchSize) * grid.PatchSize;
    if (!stored) {
        CellPtr cell = m_grid->Grid.GetCell(cx, cy);
        m_cells[static_cast<std::size_t>(slot)] = cell.get();
        if (cell->RefCount() >= 0) {
            m_held.push_back(std::move(cell));
        }
    }
    return slot;
}

std::int32_t Search::RecordOf(const CellPtr& cell) {
    if (!cell) {
        return -1;
    }
    const auto [entry, made] =
        m_byAddress.emplace(cell.get(), m_count + static_cast<std::int32_t>(m_foreign.size()));
    if (made) {
        Record& record = m_foreign.emplace_back();
        record.Stamp = m_generation;
        m_foreignH.push_back(0);
        m_foreignCells.push_back(cell.get());
        m_held.push_back(cell);
    }
    return entry->second;
}

std::int32_t Search::RecordOfGiven(Cell& cell) {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    if (m_side > 0 && m_grid->Grid.FindIndices(cell, cx, cy) && cx < m_fastSide && cy < m_fastSide) {
        return RecordAt(cx, cy);
    }
    return RecordOf(CellPtr(&cell));
}

std::int32_t Search::Neighbour(std::int32_t from, const Cell& cell, bool canonical,
                               std::int32_t d) {
    const std::int32_t dx = kNeighbourSteps[d][0];
    const std::int32_t dy = kNeighbourSteps[d][1];
    std::int32_t nx = 0;
    std::int32_t ny = 0;
    if (canonical) {
        // The map coordinate of a step left of the first column lies within (-size, 0), which
        // truncates to the first column again, unless a cell is one unit wide.
        nx = from % m_side + dx;
        ny = from / m_side + dy;
        if (m_cellSize > 1) {
            nx = std::max(nx, 0);
            ny = std::max(ny, 0);
        }
    } else {
        nx = (cell.X + dx * m_cellSize) / m_cellSize;
        ny = (cell.Y + dy * m_cellSize) / m_cellSize;
    }
    if (nx >= 0 && ny >= 0 && nx < m_fastSide && ny < m_fastSide) {
        return RecordAt(nx, ny);
    }
    return RecordOf(m_grid->Grid.GetCell(nx, ny));
}

void Search::Prefetch(std::int32_t slot) const {
    // The neighbours' records and cells are read one after another below, each a likely cache
    // miss on a large grid: asking for them all first lets the misses overlap.
    const std::int32_t cx = slot % m_side;
    const std::int32_t cy = slot / m_side;
    for (std::int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, m_side - 1); ++y) {
        for (std::int32_t x = std::max(cx - 1, 0); x <= std::min(cx + 1, m_side - 1); ++x) {
            const std::int32_t at = y * m_side + x;
            if (x != cx) {
                __builtin_prefetch(&m_records[static_cast<std::size_t>(at)]);
            }
            if (m_patchShift >= 0) {
                __builtin_prefetch(CellOf(at));
            }
        }
    }
}

void Search::Reach(std::int32_t slot, std::int32_t parent, std::int32_t g, std::int32_t h) {
    Record& record = At(slot);
    record.Parent = parent;
    record.G = g;
    HOf(slot) = h;
    m_open.Push(AddCosts(g, h), slot);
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
    const std::int32_t estimate = helper.Estimate(CellPtr(CellOf(first)), goalRef);
    start.Parent = &start;
    Reach(first, first, 0, estimate);
    std::int32_t best = first;
    std::int32_t bestF = AddCosts(0, estimate);

    while (!m_open.Empty()) {
        const std::int32_t f = m_open.TopKey();
        const std::int32_t current = m_open.Pop();
        At(current).HeapIndex = Closed;
        if (f < bestF) {
            best = current;
            bestF = f;
        }
        Cell* const cell = CellOf(current);
        if (cell == &goal) {
            best = current;
            break;
        }
        // The pop that finds a limit spent counts too: it is not expanded.
        --helper.Limit;
        --*helper.Budget;
        if (helper.Limit < 0 || *helper.Budget < 0) {
            break;
        }
        if (!m_hasGrid) {
            continue;
        }
        const CellPtr from(cell);
        const std::int32_t fromG = At(current).G;
        const bool canonical = current < m_count &&
                               cell->X == current % m_side * m_cellSize + m_cellSize / 2 &&
                               cell->Y == current / m_side * m_cellSize + m_cellSize / 2;
        if (canonical) {
            Prefetch(current);
        }
        for (std::int32_t d = 0; d < 8; ++d) {
            const std::int32_t slot = Neighbour(current, *cell, canonical, d);
            if (slot < 0) {
                continue;
            }
            const CellPtr next(CellOf(slot));
            if (!helper.CanStep(from, next)) {
                continue;
            }
            const std::int32_t g = AddCosts(fromG, helper.StepCost(from, next));
            Record& reached = At(slot);
            if (reached.Parent < 0) {
                Reach(slot, current, g, helper.Estimate(next, goalRef));
            } else if (reached.G > g && reached.HeapIndex != Closed) {
                m_open.Remove(reached.HeapIndex);
                Reach(slot, current, g, HOf(slot));
            }
        }
    }

    for (std::int32_t at = best; At(at).Parent != at; at = At(at).Parent) {
        result.emplace_back(CellOf(at));
    }
    std::reverse(result.begin(), result.end());

    start.Parent.reset();
    m_open.Clear();
    m_foreign.clear();
    m_foreignH.clear();
    m_foreignCells.clear();
    m_byAddress.clear();
    m_held.clear();
}

}  // namespace map::astar
