/*
 * Checks GridMap from cell lookup and patch storage through the sight data to the debug drawing,
 * on small grids whose numbers can be worked out by hand. Tests put a patch's cell vector in place
 * directly and read it back through the lookups: an empty vector yields deep-water default cells,
 * a single cell is a template for the whole patch, and a full vector holds stored cells. Reading a
 * template patch registers a counted cell in DynamicCells, while GetCellForWrite turns the patch
 * into stored cells. Sight data is sized by InitVMData, filled by BuildVMData and then refreshed
 * by UpdateVMOpacity. MapInfo's sea level and the global renderer are state shared beyond the
 * fixtures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/BaseCamera.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using map::Cell;
using map::CellPtr;
using map::GridMap;
using math::vec3;

// Heights are whole centimetres, so 150 reads back as 1.5 units; equal minimum and maximum make
// the cell flat.
Cell Ground(std::int16_t heightCm, std::uint8_t terrain = 7) {
    Cell cell;
    cell.MinHeight = cell.MaxHeight = heightCm;
    cell.TerrainTypeDecalCount = terrain;
    return cell;
}

// A map of 64 units: 16 x 16 cells of 4 units, in 4 x 4 patches of 4 x 4 cells, all empty.
struct MapGrid : ::testing::Test {
    void SetUp() override { grid.Create(64, 4, 4); }

    // px and py count patches, not cells, in row-major order. The one-element vector is what marks
    // the patch as uniform.
    void MakeUniform(std::int32_t px, std::int32_t py, const Cell& cell) {
        grid.Grid.Cells[px + py * grid.Grid.PatchCount] = {cell};
    }

    GridMap grid;
};

// World -28.5 is map 3.5, plus 0.5 gives 4, so cell 1 with centre 6; -28.51 stays in cell 0.
// Truncation toward zero also pulls -36.49 (map -4.49, then -3.99) into cell 0, and -36.6 is the
// first sample to reach cell -1. At the far side 31.9 already gives index 16, just outside the
// grid, with centre 66.
TEST_F(MapGrid, PointsRoundToTheCellBelowHalfAUnitPastTheirBorder) {
    struct Case {
        float world;
        std::int16_t centre;  // of the cell the point falls in
    };
    // Map x is world x + 32; the index is trunc(map x + 0.5) / 4, truncating toward zero.
    for (const Case c : {Case{-32.0f, 2}, Case{-28.51f, 2}, Case{-28.5f, 6}, Case{-35.5f, 2},
                         Case{-36.49f, 2}, Case{-36.6f, -2}, Case{28.0f, 62}, Case{31.9f, 66}}) {
        const CellPtr cell = grid.GetCell(vec3(c.world, 0.0f, c.world));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->X, c.centre) << c.world;
        EXPECT_EQ(cell->Y, c.centre) << c.world;
    }
}

TEST_F(MapGrid, UniformCellsAreSharedWhileHeld) {
    MakeUniform(0, 0, Ground(150));
    // GetCellAt takes map coordinates: (5, 1) and (7, 3) both divide down to cell (1, 0), whose
    // centre is (6, 2).
    CellPtr a = grid.GetCellAt(5, 1);
    CellPtr b = grid.GetCellAt(7, 3);
    ASSERT_EQ(a, b);
    // The two handles are the whole count; the registry's entry does not add to it, or the cell
    // could not die with its last holder.
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(a->X, 6);
    EXPECT_EQ(a->Y, 2);
    EXPECT_EQ(a->MaxHeight, 150);
    EXPECT_EQ(grid.Grid.DynamicCells.size(), 1u);
    EXPECT_NE(grid.GetCellAt(9, 1), a);  // the next cell of the same patch is another one

    // A mark on the shared cell, to tell a surviving cell from a new one after both handles are
    // gone.
    a->ObjectHeight = 77;
    a.reset();
    b.reset();
    EXPECT_TRUE(grid.Grid.DynamicCells.empty());
    const CellPtr again = grid.GetCellAt(5, 1);
    EXPECT_EQ(again->ObjectHeight, 0);  // made afresh from the template
    EXPECT_EQ(again->RefCount(), 1);
}

TEST_F(MapGrid, OutsideTheGridLiesDeepWater) {
    for (const vec3 p : {vec3(100.0f, 0.0f, 0.0f), vec3(0.0f, 0.0f, -40.0f)}) {
        const CellPtr cell = grid.GetCell(p);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->GetTerrainType(), 9);
        EXPECT_EQ(cell->MinHeight, -20000);
        EXPECT_EQ(cell->MaxHeight, -20000);
        EXPECT_EQ(cell->WaterDepth, 20000);
        EXPECT_EQ(cell->VehiclePassability, 100);
        EXPECT_EQ(cell->HumanPassability, 100);
        EXPECT_EQ(cell->Transparency, 100);
        // The bed at -20000 cm and the water depth of 20000 cm cancel out to height 0.
        EXPECT_EQ(grid.GetCellPosition(*cell).y, 0.0f);  // on the water surface
    }
    // World 100 is map 132, cell 33, centre 33 * 4 + 2 = 134: cells outside still carry their own
    // position.
    EXPECT_EQ(grid.GetCell(vec3(100.0f, 0.0f, 0.0f))->X, 134);

    // A far point keeps to the far edge of the 16-bit range instead of wrapping inside.
    MakeUniform(0, 0, Ground(150));
    const CellPtr inside = grid.GetCellAt(10, 10);
    // The centre would be 65546, whose low 16 bits are 10, the same X as the cell inside; without
    // the clamp the two would be confused.
    const CellPtr far = grid.GetCellAt(65536 + 10, 10);
    EXPECT_NE(far, inside);
    EXPECT_EQ(far->X, 32767);
    EXPECT_EQ(far->GetTerrainType(), 9);
}

TEST_F(MapGrid, WritingMakesThePatchFull) {
    MakeUniform(1, 0, Ground(250, 3));
    const CellPtr before = grid.GetCellAt(18, 2);  // cell (4, 0), a live dynamic cell
    before->ObjectHeight = 5;

    // Takes cell indices, unlike GetCellAt: cell (5, 1) is the one found at map (22, 6) below.
    Cell* written = grid.Grid.GetCellForWrite(5, 1);
    ASSERT_NE(written, nullptr);
    written->VehiclePassability = 100;
    EXPECT_TRUE(grid.Grid.DynamicCells.empty());  // the live cell left the registry...
    EXPECT_EQ(before->ObjectHeight, 5);           // ...with its data
    EXPECT_EQ(before->X, 18);

    ASSERT_EQ(grid.Grid.Cells[1].size(), 16u);
    const CellPtr stored = grid.GetCellAt(22, 6);
    EXPECT_EQ(stored.get(), written);
    // A count of -1 marks a cell owned by its patch vector, so dropping a handle to it must not
    // free it.
    EXPECT_EQ(stored->RefCount(), -1);  // stored cells are never counted
    EXPECT_EQ(stored->VehiclePassability, 100);
    for (std::int32_t j = 0; j < 4; ++j) {
        for (std::int32_t i = 0; i < 4; ++i) {
            // Cells lie row by row within the patch. Patch 1 starts at cell 4, so the X centres
            // run 18, 22, 26, 30, each cell having its own position but the template's other data.
            const Cell& cell = grid.Grid.Cells[1][4 * j + i];
            EXPECT_EQ(cell.X, (4 + i) * 4 + 2);
            EXPECT_EQ(cell.Y, j * 4 + 2);
            EXPECT_EQ(cell.MaxHeight, 250);
            EXPECT_EQ(cell.GetTerrainType(), 3);
        }
    }
    // The pointer from the first write stays good because the second call does not rebuild the
    // vector.
    EXPECT_EQ(grid.Grid.GetCellForWrite(5, 1), written);  // a full patch stays as it is

    // An empty patch becomes a full patch of default cells; outside the grid nothing is written.
    Cell* empty = grid.Grid.GetCellForWrite(15, 15);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->WaterDepth, 20000);
    EXPECT_EQ(empty->X, 62);
    EXPECT_EQ(grid.Grid.GetCellForWrite(16, 0), nullptr);
    EXPECT_EQ(grid.Grid.GetCellForWrite(-1, 0), nullptr);
}

TEST_F(MapGrid, ADyingCellLeavesTheEntryOfItsSuccessor) {
    MakeUniform(0, 0, Ground(100));
    CellPtr old = grid.GetCellAt(1, 1);
    // Filling the patch takes `old` out of the registry while the handle keeps it alive. After
    // Create, a new cell is registered for the same position, so the release of `old` must not
    // erase an entry by position alone.
    grid.Grid.GetCellForWrite(0, 0);  // `old` is no longer shared
    grid.Create(64, 4, 4);
    MakeUniform(0, 0, Ground(200));
    const CellPtr successor = grid.GetCellAt(1, 1);
    ASSERT_NE(successor, old);
    old.reset();
    EXPECT_EQ(grid.GetCellAt(1, 1), successor);
    EXPECT_EQ(grid.Grid.DynamicCells.size(), 1u);
}

TEST_F(MapGrid, LayoutAndNoGrid) {
    EXPECT_EQ(grid.Grid.Dimension, 16);
    EXPECT_EQ(grid.Grid.PatchCount, 4);
    EXPECT_EQ(grid.HalfSize, 32);
    // A cell size of 3 does not divide 64, and zeros are refused rather than divided by. 16 with 4
    // is refused too, although it would give exactly one patch.
    for (const auto& [cellSize, patchSize] :
         {std::pair{3, 4}, std::pair{16, 4}, std::pair{0, 4}, std::pair{4, 0}}) {
        GridMap other;
        EXPECT_THROW(other.Create(64, cellSize, patchSize), common::failure)
            << cellSize << " " << patchSize;
    }
    GridMap odd;
    odd.Create(40, 4, 4);  // 10 cells per side: the last patch row is half outside
    EXPECT_EQ(odd.Grid.PatchCount, 3);

    GridMap none;
    EXPECT_FALSE(none.GetCell(vec3()));
    EXPECT_FALSE(none.GetCellAt(0, 0));
    EXPECT_EQ(none.GetTerrainType(vec3()), 0);
    // Creating with size 0 brings a used grid back to the state without cells, where lookups
    // return a null handle.
    grid.Create(0, 4, 4);
    EXPECT_FALSE(grid.GetCell(vec3()));
}

TEST_F(MapGrid, HeightAndTransparencyNeedNoCell) {
    MakeUniform(0, 0, Ground(150));
    Cell* stored = grid.Grid.GetCellForWrite(4, 0);
    stored->MaxHeight = -250;
    stored->Transparency = 35;
    struct Case {
        std::int32_t cx, cy;
        float height, transparency;
    };
    // One case for each source: template patch, stored cell, empty patch, and an index outside the
    // grid. Centimetres and percentages are both divided by 100, so -250 gives -2.5 and 35 gives
    // 0.35.
    for (const Case c : {Case{1, 1, 1.5f, 1.0f}, Case{4, 0, -2.5f, 0.35f},
                         Case{8, 8, -200.0f, 1.0f}, Case{-1, 3, -200.0f, 1.0f}}) {
        float height = 0.0f;
        float transparency = 0.0f;
        grid.Grid.GetHeightAndTransparency(c.cx, c.cy, height, transparency);
        EXPECT_FLOAT_EQ(height, c.height) << c.cx << "," << c.cy;
        EXPECT_FLOAT_EQ(transparency, c.transparency) << c.cx << "," << c.cy;
    }
    EXPECT_TRUE(grid.Grid.DynamicCells.empty());
}

// ---- The sight map ----------------------------------------------------------------------------

struct MapGridSight : ::testing::Test {
    // 32 units: 8 x 8 cells of 4 units; each sight cell covers 2 x 2 of them.
    void SetUp() override {
        grid.Create(32, 4, 4);
        grid.InitVMData();
    }
    // Makes the whole patch full as a side effect. The indices must be within 0..7, since
    // GetCellForWrite returns null outside the grid.
    Cell& At(std::int32_t cx, std::int32_t cy) { return *grid.Grid.GetCellForWrite(cx, cy); }
    // Indices include the one-cell frame: sight cell (1, 1) covers grid cells 0..1 both ways, and
    // (2, 2) covers 2..3.
    const GridMap::VMCell& Sight(std::int32_t x, std::int32_t y) const {
        return grid.VMData.Data[y * grid.VMData.Size + x];
    }

    GridMap grid;
};

TEST_F(MapGridSight, SightCellsAverageTheirGroundAndFrameTheMap) {
    GridMap big;
    big.Create(1024, 4, 16);
    big.InitVMData();
    // 1024 / 4 = 256 cells, halved to 128 sight cells, plus a frame cell on either side.
    EXPECT_EQ(big.VMData.Size, 130);
    EXPECT_EQ(big.VMData.Data.size(), 130u * 130u);

    ASSERT_EQ(grid.VMData.Size, 6);
    const std::int16_t heights[4] = {100, 300, 500, 700};
    for (std::int32_t i = 0; i < 4; ++i) {
        At(i % 2, i / 2).MaxHeight = heights[i];
        At(i % 2, i / 2).Transparency = static_cast<std::uint8_t>(40 + 10 * i);
    }
    // Below the default ground of -200, so that no height is raised yet. MapInfo is a singleton,
    // and SetUp does not restore this value.
    map::MapInfo::Instance().SeaLevel = -300.0f;
    grid.BuildVMData();
    EXPECT_FLOAT_EQ(Sight(1, 1).Height, 4.0f);
    // Heights average to 400 cm, but opacity does not: 0.6 is 1 - 0.40, from the least transparent
    // cell, where the mean transparency of 55 would give 0.45.
    EXPECT_FLOAT_EQ(Sight(1, 1).Opacity, 0.6f);
    EXPECT_FLOAT_EQ(Sight(2, 1).Height, -200.0f);  // default cells of the full patch
    EXPECT_FLOAT_EQ(Sight(4, 4).Height, -200.0f);  // an empty patch
    EXPECT_FLOAT_EQ(Sight(4, 4).Opacity, 0.0f);

    map::MapInfo::Instance().SeaLevel = 0.0f;
    grid.BuildVMData();
    EXPECT_FLOAT_EQ(Sight(4, 4).Height, 0.0f);  // never below the sea
    EXPECT_FLOAT_EQ(Sight(1, 1).Height, 4.0f);

    // The frame repeats its inner neighbours, the corners included.
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Sight(0, i).Height, Sight(1, std::clamp(i, 1, 4)).Height) << i;
        EXPECT_EQ(Sight(i, 0).Opacity, Sight(std::clamp(i, 1, 4), 1).Opacity) << i;
        EXPECT_EQ(Sight(5, i).Height, Sight(4, std::clamp(i, 1, 4)).Height) << i;
        EXPECT_EQ(Sight(i, 5).Opacity, Sight(std::clamp(i, 1, 4), 4).Opacity) << i;
    }
    EXPECT_FLOAT_EQ(Sight(0, 0).Opacity, 0.6f);
}

TEST_F(MapGridSight, OnlyChangedOpacitiesStayInTheSet) {
    GridMap::VMCellSet changed;
    EXPECT_FALSE(grid.UpdateVMOpacity(changed));

    grid.BuildVMData();
    const float height = Sight(2, 2).Height;
    // The set is both input and output. Two unchanged cells, one on the frame and one beyond the 6
    // x 6 data are all dropped from it.
    changed = {{1, 1}, {2, 2}, {0, 3}, {9, 9}};
    EXPECT_FALSE(grid.UpdateVMOpacity(changed));
    EXPECT_TRUE(changed.empty());

    At(2, 2).Transparency = 10;
    At(2, 2).MaxHeight = 9000;  // heights are not updated
    changed = {{1, 1}, {2, 2}};
    EXPECT_TRUE(grid.UpdateVMOpacity(changed));
    EXPECT_EQ(changed, (GridMap::VMCellSet{{2, 2}}));
    EXPECT_FLOAT_EQ(Sight(2, 2).Opacity, 0.9f);
    EXPECT_EQ(Sight(2, 2).Height, height);
    EXPECT_FALSE(grid.UpdateVMOpacity(changed));  // stored now: nothing changes any more
}

TEST_F(MapGridSight, ResizingToTheSameCountKeepsTheStorage) {
    const GridMap::VMCell* data = grid.VMData.Data.data();
    // The argument is the total number of sight cells, not the side: 36 is the present 6 x 6.
    grid.ResizeVMData(36);
    EXPECT_EQ(grid.VMData.Data.data(), data);
    grid.ResizeVMData(49);
    EXPECT_EQ(grid.VMData.Data.size(), 49u);
}

// ---- The debug view ---------------------------------------------------------------------------

TEST(MapGridDebug, CellColours) {
    struct Case {
        std::uint8_t terrain;
        std::int16_t water;
        std::uint8_t passability;
        float normalY;
        math::color4 colour;
    };
    // Terrain 9 is coloured by water depth. For terrain 7, passability 30 gives red 0.3 and green
    // 0.7, and blue is 1 - 0.75, growing as the normal tilts.
    const Case cases[] = {
        {9, 100, 0, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}},  // deeper than half a metre
        {9, 25, 0, 1.0f, {0.05f, 0.0f, 1.0f, 1.0f}},
        {0x19, 0, 0, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},  // decal count in the high nibble
        {0, 0, 0, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
        {7, 0, 30, 0.75f, {0.3f, 0.7f, 0.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        Cell cell;
        cell.TerrainTypeDecalCount = c.terrain;
        cell.WaterDepth = c.water;
        cell.VehiclePassability = c.passability;
        cell.Normal = vec3(0.0f, c.normalY, 0.0f);
        const math::color4 colour = GridMap::DebugCellColour(cell);
        EXPECT_FLOAT_EQ(colour.r, c.colour.r) << int(c.terrain);
        EXPECT_FLOAT_EQ(colour.g, c.colour.g) << int(c.terrain);
        EXPECT_FLOAT_EQ(colour.b, c.colour.b) << int(c.terrain);
        EXPECT_FLOAT_EQ(colour.a, c.colour.a) << int(c.terrain);
    }
}

// Keeps copies of the boxes and colours in call order, so equal indices belong together. One
// transform other than the identity turns the flag false for good.
struct BoxRecorder : render::ConsoleRenderer {
    void AuxDrawBoxEdges(const math::box& box, const math::color4& color,
                         const math::mat4x4& transform) override {
        boxes.push_back(box);
        colours.push_back(color);
        identity = identity && transform.Equals(math::mat4x4::Identity);
    }
    std::vector<math::box> boxes;
    std::vector<math::color4> colours;
    bool identity = true;
};

TEST(MapGridDebug, DrawsTheCellsInView) {
    GridMap grid;
    grid.Create(64, 4, 4);
    for (std::vector<Cell>& patch : grid.Grid.Cells) {
        patch = {Ground(0)};
    }
    // Terrain 0 is drawn with red 1 and the other cells with red 0, which ties a colour to its
    // position in the result.
    grid.Grid.GetCellForWrite(2, 2)->TerrainTypeDecalCount = 0;
    BoxRecorder renderer;
    // RenderDebug draws through this global, which must be cleared again before the local recorder
    // goes out of scope.
    render::g_renderer = &renderer;

    // Straight down over world x and z -23..-17: the cells 2 and 3 in both directions.
    math::BaseCamera camera;
    camera.SetOrthographic(6.0f, 1.0f, 100.0f);
    camera.SetAspect(1.0f);
    // The view direction is vertical, so the up vector has to be a horizontal one.
    camera.SetView(vec3(-20.0f, 50.0f, -20.0f), vec3(0.0f, -1.0f, 0.0f), vec3(0.0f, 0.0f, 1.0f));
    camera.UpdateFrustum();
    // The range spans the whole grid, leaving it to the camera's frustum to narrow 256 cells down
    // to four.
    grid.RenderDebug(camera, grid.Grid, 0, 0, grid.Grid.Dimension, grid.Grid.Dimension);
    render::g_renderer = nullptr;

    // (x, z, red) of every box drawn.
    std::set<std::tuple<float, float, float>> drawn;
    for (std::size_t i = 0; i < renderer.boxes.size(); ++i) {
        const math::box& box = renderer.boxes[i];
        drawn.insert({box.Origin.x, box.Origin.z, renderer.colours[i].r});
        EXPECT_FLOAT_EQ(box.Size.x, 1.9f);
        EXPECT_FLOAT_EQ(box.Size.y, 0.0f);
        EXPECT_FLOAT_EQ(box.Size.z, 1.9f);
    }
    // Cell 2 has its centre at 2 * 4 + 2 - 32 = -22 and cell 3 at -18.
    EXPECT_EQ(drawn, (std::set<std::tuple<float, float, float>>{{-22.0f, -22.0f, 1.0f},
                                                                {-18.0f, -22.0f, 0.0f},
                                                                {-22.0f, -18.0f, 0.0f},
                                                                {-18.0f, -18.0f, 0.0f}}));
    // The set folds duplicates together, so the raw count is what shows that no cell was drawn
    // twice.
    EXPECT_EQ(renderer.boxes.size(), 4u);
    EXPECT_TRUE(renderer.identity);
}

}  // namespace
