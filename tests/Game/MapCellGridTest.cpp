/*
 * Exercises the grid alone, without a renderer: marks set by column and row are read back as cell
 * values and tint colours, and fractions of a side are turned into cell indices.
 */
#include <gtest/gtest.h>

#include "Game/Interface/MapCellGrid.h"

namespace {

TEST(MapCellGrid, MarksTintTheirCells) {
    MapCellGrid grid;
    EXPECT_EQ(grid.Side(), 0);
    grid.Resize(4);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(grid.Cell(col, row), 0u);
        }
    }
    grid.MarkFirst(1, 0);
    grid.MarkSecond(2, 3);
    grid.MarkFirst(3, 3);
    grid.MarkSecond(3, 3);
    // A repeated mark changes nothing: the cell stays 3, where adding would give 4 and toggling 2.
    grid.MarkFirst(3, 3);
    struct Case {
        int col, row;
        std::uint32_t value, colour;
    };
    const Case cases[] = {
        {0, 0, 0, 0xFFFFFFFFu}, {1, 0, 1, 0x0050FF64u}, {2, 3, 2, 0x00FF4020u},
        {3, 3, 3, 0x00FFF046u}, {0, 1, 0, 0xFFFFFFFFu},  // (1, 0) is not (0, 1): cells run row by
                                                         // row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.Cell(c.col, c.row), c.value) << c.col << "," << c.row;
        EXPECT_EQ(grid.CellColour(c.col, c.row), c.colour) << c.col << "," << c.row;
    }
    grid.Clear();
    EXPECT_EQ(grid.CellColour(3, 3), 0xFFFFFFFFu);
    // Marked again because the cleared cell would read 0 even if Resize to the same side kept it.
    grid.MarkFirst(3, 3);
    grid.Resize(4);  // replaces the cells
    EXPECT_EQ(grid.Cell(3, 3), 0u);
}

TEST(MapCellGrid, CellsOutsideTheGridAreIgnored) {
    MapCellGrid grid;
    grid.Resize(2);
    // Unchecked, column 2 of row 0 would be index 2, the cell (0, 1).
    grid.MarkFirst(2, 0);
    grid.MarkSecond(0, 2);
    grid.MarkFirst(-1, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid.Cell(i % 2, i / 2), 0u);
    }
    EXPECT_EQ(grid.CellColour(5, 5), 0xFFFFFFFFu);
    MapCellGrid empty;
    empty.MarkFirst(0, 0);
    EXPECT_EQ(empty.CellColour(0, 0), 0xFFFFFFFFu);
}

TEST(MapCellGrid, FarEdgeBelongsToTheLastCell) {
    MapCellGrid grid;
    grid.Resize(8);
    EXPECT_EQ(grid.CellOf(0.0f), 0);
    EXPECT_EQ(grid.CellOf(0.124f), 0);
    // 0.125 * 8 is exactly 1, so a shared edge belongs to the higher cell.
    EXPECT_EQ(grid.CellOf(0.125f), 1);
    EXPECT_EQ(grid.CellOf(0.99f), 7);
    EXPECT_EQ(grid.CellOf(1.0f), 7);
    EXPECT_EQ(grid.CellOf(-0.1f), 0);
}

}  // namespace
