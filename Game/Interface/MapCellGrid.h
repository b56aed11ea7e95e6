#pragma once
// The marks of the map windows' square cell grid: each cell records whether objects of the
// first kind, the second kind or both were drawn in it, and is tinted by that.

#include <cstdint>
#include <vector>

class MapCellGrid {
public:
    enum Mark : std::uint32_t { FirstMark = 1, SecondMark = 2 };

    MapCellGrid() = default;

    // n x n cells, all unmarked.
    void Resize(int n);
    void Clear();
    // Cells outside the grid are ignored.
    void MarkFirst(int col, int row);
    void MarkSecond(int col, int row);
    // The tint of the cell's marks; an unmarked cell, or one outside the grid, is white.
    std::uint32_t CellColour(int col, int row) const;

    int Side() const { return m_side; }
    std::uint32_t Cell(int col, int row) const;
    // The column or row of a position relative to the map (0 to 1); the far edge belongs to the
    // last cell.
    int CellOf(float relative) const;

private:
    bool Contains(int col, int row) const;
    void Mark(int col, int row, std::uint32_t mark);

    int m_side = 0;
    std::vector<std::uint32_t> m_cells;  // row by row: cell (col, row) at col + row * n
};
