/*
 * Keeps a square grid of mark bits and turns them into tints; Resize sets the side against which
 * reads and marks are checked.
 */
#include "Game/Interface/MapCellGrid.h"

#include <algorithm>

#include "BaseComponents/math/Truncate.h"

namespace {

const std::uint32_t kCellColours[4] = {0xFFFFFFFFu, 0x0050FF64u, 0x00FF4020u, 0x00FFF046u};

}  // namespace

void MapCellGrid::Resize(int n) {
    m_side = std::max(n, 0);
    m_cells.assign(static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side), 0u);
}

void MapCellGrid::Clear() { std::fill(m_cells.begin(), m_cells.end(), 0u); }

void MapCellGrid::MarkFirst(int col, int row) { Mark(col, row, FirstMark); }

void MapCellGrid::MarkSecond(int col, int row) { Mark(col, row, SecondMark); }

std::uint32_t MapCellGrid::CellColour(int col, int row) const {
    return kCellColours[Cell(col, row) & 3u];
}

std::uint32_t MapCellGrid::Cell(int col, int row) const {
    return Contains(col, row) ? m_cells[static_cast<std::size_t>(col + row * m_side)] : 0u;
}

// With a side of 16, 0.5 gives 8, while 1.0 gives 16 and is held to 15. The inner max keeps the
// upper bound at 0 for an empty grid, since std::clamp needs its bounds in order.
int MapCellGrid::CellOf(float relative) const {
    const int cell = math::TruncateToInt32(relative * static_cast<float>(m_side));
    return std::clamp(cell, 0, std::max(m_side - 1, 0));
}

bool MapCellGrid::Contains(int col, int row) const {
    return col >= 0 && row >= 0 && col < m_side && row < m_side;
}

// The OR keeps earlier marks: first then second gives 1 | 2 = 3, and repeating a mark changes
// nothing.
void MapCellGrid::Mark(int col, int row, std::uint32_t mark) {
    if (Contains(col, row)) {
        m_cells[static_cast<std::size_t>(col + row * m_side)] |= mark;
    }
}
