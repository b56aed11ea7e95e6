/*
 * Finds a path over the grid by repeatedly popping the open slot of least G + H and reaching its
 * eight neighbours, then walks the Parent links back to list the cells. Slots below m_count are
 * row-major grid indices; higher ones number the cells found by address. Prepare has to run before
 * anything else, because the slot arithmetic and the test for reached records rest on the side and
 * generation it sets. Handles in m_held keep dynamic cells alive while records point at them, and
 * Run drops them at its end.
 */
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
    // get no record of the grid's and are found by address.
    if (m_side > 0 && (m_side - 1) * m_cellSize + m_cellSize / 2 >= kLargestCentre) {
        // With cells 100 units wide this gives 32716 / 100 + 1 = 328 columns, the last centred at
        // 32750, still below the limit.
        m_side = (kLargestCentre - 1 - m_cellSize / 2) / m_cellSize + 1;
    }
    // A patch size of 16 gives shift 4. A size such as 12 leaves -1, and StoredCell then finds
    // nothing, so every cell comes from the grid's own lookup.
    m_patchShift = -1;
    for (std::int32_t shift = 0; shift < 31 && m_side > 0; ++shift) {
        if (std::int32_t(1) << shift == cells.PatchSize) {
            m_patchShift = shift;
        }
    }
    m_count = m_side * m_side;
    for (std::int32_t d = 0; d < 8; ++d) {
        // For the step (-1, -1), a side of 64 gives a record step of -65 and a patch size of 16 a
        // cell step of -17.
        m_slotSteps[d] = kNeighbourSteps[d][1] * m_side + kNeighbourSteps[d][0];
        m_cellSteps[d] = kNeighbourSteps[d][1] * cells.PatchSize + kNeighbourSteps[d][0];
    }
    const auto count = static_cast<std::size_t>(m_count);
    // The arrays are refilled only when the record count changes. Otherwise the old contents stay
    // and are outdated by the new generation; positions need no stamp, as they are read only for
    // reached slots.
    if (m_records.size() != count) {
        m_records.assign(count, Record());
        m_positions.assign(count, Closed);
        m_cells.assign(count, nullptr);
        m_cellStamps.assign(count, 0);
        m_generation = 0;
    }
    m_open.Positions() = HeapPosition{m_positions.data(), m_foreignPositions.data(), m_count};
    // When the counter wraps to 0, stamps from long ago could match again, so all are cleared.
    // Generation 0 is skipped because it marks a record never reached.
    if (++m_generation == 0) {
        for (Record& record : m_records) {
            record.Stamp = 0;
        }
        std::fill(m_cellStamps.begin(), m_cellStamps.end(), 0);
        m_generation = 1;
    }
}

Cell* Search::StoredCell(std::int32_t cx, std::int32_t cy) const {
    if (m_patchShift < 0) {
        return nullptr;
    }
    const class GridMap::Grid& grid = m_grid->Grid;
    // With shift 4, indices (35, 18) fall in patch (2, 1), and there at place 2 * 16 + 3 = 35.
    const std::vector<Cell>& patch = grid.Cells[static_cast<std::size_t>(
        (cx >> m_patchShift) + (cy >> m_patchShift) * grid.PatchCount)];
    // A patch that is not filled to its full size has no cell to point at; the callers fall back
    // to the cell noted from the grid's lookup.
    if (patch.size() != static_cast<std::size_t>(grid.PatchSize) * grid.PatchSize) {
        return nullptr;
    }
    const std::int32_t mask = grid.PatchSize - 1;
    return const_cast<Cell*>(&patch[static_cast<std::size_t>(((cy & mask) << m_patchShift) + (cx & mask))]);
}

bool Search::InsidePatch(std::int32_t cx, std::int32_t cy) const {
    if (m_patchShift <= 0) {
        return false;
    }
    // Within 1 .. size - 2 of the patch: one unsigned test each.
    const auto mask = (std::uint32_t(1) << m_patchShift) - 1;
    const auto inner = [mask](std::int32_t i) {
        // For size 16 the mask is 15: index 0 wraps to the largest unsigned value and 15 gives 14,
        // so both fail, while 1 to 14 give 0 to 13 and pass.
        return (static_cast<std::uint32_t>(i) & mask) - 1 < mask - 1;
    };
    // The records may end inside a patch when the centre limit cut the side, so the next column
    // and row must have records too.
    return inner(cx) && inner(cy) && cx + 1 < m_side && cy + 1 < m_side;
}

Cell* Search::CellOf(std::int32_t slot) const {
    if (slot >= m_count) {
        return m_foreignCells[static_cast<std::size_t>(slot - m_count)];
    }
    Cell* stored = StoredCell(slot % m_side, slot / m_side);
    return stored != nullptr ? stored : m_cells[static_cast<std::size_t>(slot)];
}

std::int32_t Search::RecordAt(std::int32_t cx, std::int32_t cy, Cell*& cell) {
    const std::int32_t slot = cy * m_side + cx;
    cell = StoredCell(cx, cy);
    if (cell == nullptr) {
        const auto at = static_cast<std::size_t>(slot);
        if (m_cellStamps[at] != m_generation) {
            CellPtr made = m_grid->Grid.GetCell(cx, cy);
            m_cells[at] = made.get();
            m_cellStamps[at] = m_generation;
            // A static cell counts no handles and needs none. A dynamic one would be deleted when
            // this handle goes, leaving m_cells dangling, so the handle is kept until the search
            // ends.
            if (made->RefCount() >= 0) {
                m_held.push_back(std::move(made));
            }
        }
        cell = m_cells[at];
    }
    return slot;
}

std::int32_t Search::RecordOf(const CellPtr& cell) {
    if (!cell) {
        return -1;
    }
    // The proposed slot is the next free one, such as 4098 when the grid has 4096 records and two
    // cells were added; if the address is already known, its earlier slot is returned instead.
    const auto [entry, made] =
        m_byAddress.emplace(cell.get(), m_count + static_cast<std::int32_t>(m_foreign.size()));
    if (made) {
        // Stamp 0 is no generation's: not reached yet.
        m_foreign.emplace_back();
        m_foreignPositions.push_back(Closed);
        // The push may have moved the array, and the heap writes positions through this pointer.
        m_open.Positions().foreign = m_foreignPositions.data();
        m_foreignCells.push_back(cell.get());
        m_held.push_back(cell);
    }
    return entry->second;
}

std::int32_t Search::RecordOfGiven(Cell& cell) {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    Cell* found = nullptr;
    // A cell the grid can place within the records takes its grid slot, so a later step to the
    // same indices meets the same record and not a second one.
    if (m_side > 0 && m_grid->Grid.FindIndices(cell, cx, cy) && cx < m_side && cy < m_side) {
        return RecordAt(cx, cy, found);
    }
    return RecordOf(CellPtr(&cell));
}

std::int32_t Search::Neighbour(std::int32_t cx, std::int32_t cy, const Cell& cell, bool canonical,
                               std::int32_t d, Cell*& next) {
    const std::int32_t dx = kNeighbourSteps[d][0];
    const std::int32_t dy = kNeighbourSteps[d][1];
    std::int32_t nx = 0;
    std::int32_t ny = 0;
    if (canonical) {
        // The map coordinate of a step left of the first column lies within (-size, 0), which
        // truncates to the first column again, unless a cell is one unit wide.
        nx = cx + dx;
        ny = cy + dy;
        // With cells 10 units wide, column 0 is centred at 5 and a step left gives (5 - 10) / 10 =
        // 0. With width 1 it gives -1, which stays outside the records.
        if (m_cellSize > 1) {
            nx = std::max(nx, 0);
            ny = std::max(ny, 0);
        }
    } else {
        nx = (cell.X + dx * m_cellSize) / m_cellSize;
        ny = (cell.Y + dy * m_cellSize) / m_cellSize;
    }
    if (nx >= 0 && ny >= 0 && nx < m_side && ny < m_side) {
        return RecordAt(nx, ny, next);
    }
    const std::int32_t slot = RecordOf(m_grid->Grid.GetCell(nx, ny));
    // A lookup that gives no cell yields slot -1 and a null neighbour, and Run skips that
    // direction.
    next = slot >= 0 ? CellOf(slot) : nullptr;
    return slot;
}

void Search::Prefetch(std::int32_t cx, std::int32_t cy) const {
    for (std::int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, m_side - 1); ++y) {
        const std::int32_t x0 = std::max(cx - 1, 0);
        const std::int32_t x1 = std::min(cx + 1, m_side - 1);
        // Three neighbouring records take 48 bytes, so the first and the last touch every 64-byte
        // cache line they lie on.
        __builtin_prefetch(&m_records[static_cast<std::size_t>(y * m_side + x0)]);
        __builtin_prefetch(&m_records[static_cast<std::size_t>(y * m_side + x1)]);
        for (std::int32_t x = x0; x <= x1; ++x) {
            if (const Cell* cell = StoredCell(x, y)) {
                __builtin_prefetch(cell);
            }
        }
    }
}

// Also used to reopen a slot with a smaller G. An open slot must be removed from the heap first,
// or it would sit there twice with only one position kept.
void Search::Reach(std::int32_t slot, std::int32_t parent, std::int32_t g, std::int32_t h) {
    Record& record = At(slot);
    record.Stamp = m_generation;
    record.G = g;
    record.Parent = parent;
    record.H = h;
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
    m_start = &start;
    // The start is its own parent, which is what ends the walk back along the path.
    Reach(first, first, 0, estimate);
    std::int32_t best = first;
    std::int32_t bestF = AddCosts(0, estimate);

    while (!m_open.Empty()) {
        const std::int32_t f = m_open.TopKey();
        const std::int32_t current = m_open.Pop();
        PositionOf(current) = Closed;
        // Remembers the popped cell of least F as the end of the path if the goal is never popped;
        // on equal F the earlier one stays.
        if (f < bestF) {
            best = current;
            bestF = f;
        }
        const std::int32_t cx = current < m_count ? current % m_side : -1;
        const std::int32_t cy = current < m_count ? current / m_side : -1;
        Cell* const stored = current < m_count ? StoredCell(cx, cy) : nullptr;
        Cell* const cell = stored != nullptr ? stored : CellOf(current);
        // The goal is tested when popped, not when reached, so while it is still open it can get a
        // cheaper parent.
        if (cell == &goal) {
            best = current;
            break;
        }
        // The pop that finds a limit spent counts too: it is not expanded.
        --helper.Limit;
        --*helper.Budget;
        // A limit of 1 allows one expansion: the first pop leaves 0 and goes on, the second leaves
        // -1 and stops. Popping the goal costs nothing, as that test comes first.
        if (helper.Limit < 0 || *helper.Budget < 0) {
            break;
        }
        // Without a usable grid the cell size may be 0, and Neighbour divides by it.
        if (!m_hasGrid) {
            continue;
        }
        const CellPtr from(cell);
        const std::int32_t fromG = At(current).G;
        const bool canonical = current < m_count && cell->X == cx * m_cellSize + m_cellSize / 2 &&
                               cell->Y == cy * m_cellSize + m_cellSize / 2;
        // Away from the edges of a stored patch the neighbours lie at fixed steps from the cell
        // and from its record.
        const bool inPatch = canonical && stored != nullptr && InsidePatch(cx, cy);
        if (inPatch) {
            // The records and cells of the neighbours are read one after another below, each
            // a likely cache miss on a large grid: asking for them all first lets the misses
            // overlap.
            for (std::int32_t d = 0; d < 8; ++d) {
                __builtin_prefetch(&m_records[static_cast<std::size_t>(current + m_slotSteps[d])]);
                __builtin_prefetch(cell + m_cellSteps[d]);
            }
        } else if (canonical) {
            Prefetch(cx, cy);
        }
        for (std::int32_t d = 0; d < 8; ++d) {
            Cell* neighbour = nullptr;
            std::int32_t slot = 0;
            if (inPatch) {
                slot = current + m_slotSteps[d];
                neighbour = cell + m_cellSteps[d];
            } else {
                slot = Neighbour(cx, cy, *cell, canonical, d, neighbour);
                if (slot < 0) {
                    continue;
                }
            }
            const CellPtr next(neighbour);
            if (!helper.CanStep(from, next)) {
                continue;
            }
            const std::int32_t g = AddCosts(fromG, helper.StepCost(from, next));
            if (!Reached(slot)) {
                Reach(slot, current, g, helper.Estimate(next, goalRef));
            } else if (At(slot).G > g && PositionOf(slot) != Closed) {
                m_open.Remove(PositionOf(slot));
                Reach(slot, current, g, At(slot).H);
            }
        }
    }

    // For a path S, A, B this collects B and A, and reversing gives A, B without the start. The
    // result takes its handles before m_held is cleared, or dynamic cells on the path could be
    // freed.
    for (std::int32_t at = best; At(at).Parent != at; at = At(at).Parent) {
        result.emplace_back(CellOf(at));
    }
    std::reverse(result.begin(), result.end());

    m_start = nullptr;
    m_open.Clear();
    m_foreign.clear();
    m_foreignPositions.clear();
    m_foreignCells.clear();
    m_byAddress.clear();
    m_held.clear();
}

}  // namespace map::astar
