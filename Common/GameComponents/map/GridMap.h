#pragma once
// The path grid: the map's coarse, walkable description of the ground. Units plan paths over
// it, shots are traced through it, the visibility tracker reads the sight map derived from it,
// and the simulation's height and terrain questions are answered from it, so every peer reads
// the same cells whatever it has loaded for drawing.
//
// Coordinates are whole map units from the map's corner (world x = map x - HalfSize, world z =
// map y - HalfSize); integer divisions truncate toward zero. Only full patches are stored cell by
// cell: a uniform patch is one template cell, an empty one none, and their cells are made on
// demand and shared while held.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/AStarSearch.h"
#include "GameComponents/map/Cell.h"
#include "GameComponents/map/Path.h"

namespace math {
struct frustrum;
}

namespace map {

class GameMap;
class PathUnit;

namespace detail {
class PathHelper;
}

class GridMap {
public:
    class Grid {
    public:
        // What the grid answers for areas it stores nothing for: deep water, 200 m under a
        // surface at 0 m.
        class DefaultCell : public Cell {
        public:
            DefaultCell();
        };

        Grid() = default;
        Grid(const Grid&) = delete;
        Grid& operator=(const Grid&) = delete;
        // Live dynamic cells keep their data but are no longer shared.
        ~Grid();

        // The cell with indices (cx, cy); never null. Outside full patches it is the shared
        // dynamic copy of the patch's template (or of the default cell), made when first asked
        // for and gone with its last handle.
        CellPtr GetCell(std::int32_t cx, std::int32_t cy) {
            bool stored = false;
            const Cell& cell = Lookup(cx, cy, stored);
            return stored ? CellPtr(const_cast<Cell*>(&cell)) : GetDynamicCell(cell, cx, cy);
        }
        // The stored cell of a full patch, else the template a dynamic cell would copy.
        const Cell& GetStoredCell(std::int32_t cx, std::int32_t cy) const;
        // The stored cell to write at (cx, cy), null outside the grid's patches. A uniform or
        // empty patch becomes a full one first, so the write is kept; its live dynamic cells
        // leave the registry with their data.
        Cell* GetCellForWrite(std::int32_t cx, std::int32_t cy);
        // The indices at which a lookup gives this very cell (stored, or the live dynamic copy),
        // found without making a cell; false for a cell that no lookup gives.
        bool FindIndices(const Cell& cell, std::int32_t& cx, std::int32_t& cy) const;
        // MaxHeight in metres and Transparency as a fraction, without making a cell.
        void GetHeightAndTransparency(std::int32_t cx, std::int32_t cy, float& height,
                                      float& transparency) const;
        // Every dynamic cell leaves the registry with its data.
        void ForgetDynamicCells();

        // One entry per patch, row-major (patch (px, py) is px + py x PatchCount): no cells
        // (all default), one (uniform) or PatchSize^2 cells, row-major within the patch.
        std::vector<std::vector<Cell>> Cells;
        std::int32_t Dimension = 0;  // cells per side
        std::int32_t CellSize = 0;   // map units per cell side; divides 8
        std::int32_t PatchCount = 0;  // patches per side
        std::int32_t PatchSize = 0;   // cells per patch side
        DefaultCell Default;
        CellRegistry DynamicCells;

    private:
        // The patch entry of (cx, cy), null outside the grid's patches.
        const std::vector<Cell>* FindPatch(std::int32_t cx, std::int32_t cy) const {
            if (cx < 0 || cy < 0 || PatchSize <= 0) {
                return nullptr;
            }
            const std::int32_t px = cx / PatchSize;
            const std::int32_t py = cy / PatchSize;
            const std::size_t index =
                static_cast<std::size_t>(px) + static_cast<std::size_t>(py) * PatchCount;
            return px < PatchCount && py < PatchCount && index < Cells.size() ? &Cells[index]
                                                                              : nullptr;
        }
        // The stored cell at (cx, cy) (`stored` true) or the template of its dynamic cell.
        const Cell& Lookup(std::int32_t cx, std::int32_t cy, bool& stored) const {
            const std::vector<Cell>* patch = FindPatch(cx, cy);
            stored = patch != nullptr &&
                     patch->size() == static_cast<std::size_t>(PatchSize) * PatchSize;
            if (stored) {
                return (*patch)[PatchSize * (cy % PatchSize) + cx % PatchSize];
            }
            return patch != nullptr && patch->size() == 1 ? patch->front() : Default;
        }
        // Whether a lookup at (cx, cy) gives this very cell.
        bool Gives(const Cell& cell, std::int32_t cx, std::int32_t cy) const;
        // The shared dynamic copy of `pattern` at (cx, cy).
        CellPtr GetDynamicCell(const Cell& pattern, std::int32_t cx, std::int32_t cy);
        std::int16_t CentreOf(std::int32_t index) const;
    };

    // One 8 x 8 unit cell of the sight map.
    struct VMCell {
        float Height = 0.0f;   // metres
        float Opacity = 0.0f;  // 0 clear .. 1 blocks all sight
    };
    // The sight map, row-major; a frame of one cell repeats the border cells.
    struct VMData {
        std::int32_t Size = 0;  // cells per side
        std::vector<VMCell> Data;
    };
    // Sight-map cells (x, y) whose transparency may have changed.
    using VMCellSet = std::set<std::pair<std::int32_t, std::int32_t>>;

    // Side of a sight-map cell in map units; the visibility tracker shares it.
    static constexpr std::int32_t VMCellSize = 8;

    GridMap() = default;
    GridMap(const GridMap&) = delete;
    GridMap& operator=(const GridMap&) = delete;

    // Lays out an all-default grid over a map of mapSize units (no grid when mapSize <= 0).
    // Throws common::failure for a cell size that does not divide 8 or a patch size below 1.
    void Create(std::int32_t mapSize, std::int32_t cellSize, std::int32_t patchSize);
    // No grid: every lookup answers null.
    void Clear();
    // The map that owns the grid, handed to the units' step tests.
    void SetGameMap(GameMap* gameMap) { m_gameMap = gameMap; }

    // The cell under a world point; null without a grid.
    CellPtr GetCell(const math::vec3& point);
    // The stored cell under a world point, to write (Grid::GetCellForWrite); null without a
    // grid or outside its patches.
    Cell* GetCellForWrite(const math::vec3& point);
    // The cell at map coordinates (x, y); null without a grid.
    CellPtr GetCellAt(std::int32_t x, std::int32_t y) {
        if (MapSize <= 0 || Grid.CellSize <= 0) {
            return nullptr;
        }
        return Grid.GetCell(x / Grid.CellSize, y / Grid.CellSize);
    }
    // The terrain type of the cell under the point; 0 without a grid.
    std::int32_t GetTerrainType(const math::vec3& point);
    // The mean of the heights of the cell under the point; SeaLevel without a grid.
    float GetHeight(const math::vec3& point);
    // The mean of the cell's two heights, in map units (the cell keeps centimetres).
    static float MeanHeight(const Cell& cell) {
        return static_cast<float>(cell.MinHeight + cell.MaxHeight) * 0.005f;
    }

    void InitVMData();
    // Reallocates only when the count changes; the cells are then unset until built or read.
    void ResizeVMData(std::int32_t count);
    void BuildVMData();
    // The sight-map cell over the c x c grid cells from (x0, y0): mean height (not below the
    // sea) and opacity.
    VMCell ComputeVMCell(std::int32_t x0, std::int32_t y0, std::int32_t c, float seaLevel) const;
    // Keeps in `changed` only the cells whose opacity changed, storing the new opacities; true
    // when any did.
    bool UpdateVMOpacity(VMCellSet& changed);

    // Draws the edges of the cells of the block (x, y, w, h) that the frustum meets.
    void RenderDebug(const math::frustrum& frustum, class Grid& grid, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h);
    static math::color4 DebugCellColour(const Cell& cell);

    // A unit's path from start to goal (world points), or null: no grid, no start cell, or the
    // epoch's searches or expansions used up. A path that does not end exactly at the goal
    // (EndExact false) stops at the searched cell nearest to it.
    PathPtr FindPath(const math::vec3& start, const math::vec3& goal, PathUnit& unit);
    PathPtr SearchPath(Cell& startCell, Cell& goalCell, detail::PathHelper& helper);
    // Whether the cell is the start of the running search: the units' step tests treat the
    // first step apart.
    bool IsSearchStart(const Cell& cell) const { return SearchState.IsStart(cell); }
    // Once per epoch: the budgets the epoch's searches share.
    void ResetSearchBudget();

    // Where the segment first meets a cell's ground plane or the sea, walking the cells under
    // it from start to end. False when it meets nothing; `hit` is then (0, 0, 0), or untouched
    // when the segment misses the map's box.
    bool TraceSegment(const math::segment& segment, math::vec3& hit);

    // The world position a path takes for the cell: its centre on the ground or on its water.
    math::vec3 GetCellPosition(const Cell& cell) const;

    // The members share their types' names, as the map file's records do: outside the class the
    // types are spelled `class GridMap::Grid` and `struct GridMap::VMData`.
    struct VMData VMData;
    std::int32_t MapSize = 0;  // 0: the map has no grid
    std::int32_t HalfSize = 0;
    std::int32_t MaxCellSize = 0;
    class Grid Grid;
    astar::Search SearchState;
    std::int32_t NodeBudget = 0;    // expansions left in this epoch
    std::int32_t SearchesLeft = 0;  // searches left in this epoch

    static constexpr std::int32_t EpochNodeBudget = 1050;
    static constexpr std::int32_t EpochSearches = 30;
    static constexpr std::int32_t SearchExpansions = 350;

private:
    // The map unit (from the map's corner) a world coordinate falls in.
    std::int32_t MapCoordinate(float world) const;

    GameMap* m_gameMap = nullptr;
};

}  // namespace map
