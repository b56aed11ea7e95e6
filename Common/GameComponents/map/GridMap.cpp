/*
 * Lays a grid of cells over the map and answers ground, sight and path questions from it. World
 * points become map units, then cell indices, and a lookup gives either a stored cell or a shared
 * dynamic copy filed by its centre. The sight map condenses blocks of cells into heights and
 * opacities: Create comes first, then InitVMData for the storage and BuildVMData for the values,
 * after which UpdateVMOpacity keeps the opacities current. Path searches walk the same cells and
 * draw on budgets that start at zero, so ResetSearchBudget has to run before the first FindPath
 * that needs a search.
 */
#include "GameComponents/map/GridMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Truncate.h"
#include "Engine/Renderer.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/PathHelper.h"

namespace map {

namespace {

constexpr std::uint8_t kWaterTerrain = 9;

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
std::int16_t ClampToInt16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

// ---- Grid -------------------------------------------------------------------------------------

GridMap::Grid::DefaultCell::DefaultCell() {
    // Heights and depth are in centimetres. MaxHeight and WaterDepth cancel out, so
    // GetCellPosition puts such a cell at height 0.
    TerrainTypeDecalCount = kWaterTerrain;
    MinHeight = -20000;
    MaxHeight = -20000;
    WaterDepth = 20000;
    VehiclePassability = 100;
    HumanPassability = 100;
}

// Handles can outlive the grid, and their cells were built on DynamicCells, so they are detached
// before that registry is destroyed.
GridMap::Grid::~Grid() { ForgetDynamicCells(); }

// With CellSize 2, index 5 has its centre at 11. The product is taken in 64 bits, so a large index
// is clamped rather than overflowing.
std::int16_t GridMap::Grid::CentreOf(std::int32_t index) const {
    return ClampToInt16(static_cast<std::int64_t>(index) * CellSize + CellSize / 2);
}

const Cell& GridMap::Grid::GetStoredCell(std::int32_t cx, std::int32_t cy) const {
    bool stored = false;
    return Lookup(cx, cy, stored);
}

// The registry is keyed by centre, not by index. A live cell is returned as it is and the pattern
// is then ignored; a new one is handed the registry to file itself, as nothing is inserted here.
CellPtr GridMap::Grid::GetDynamicCell(const Cell& pattern, std::int32_t cx, std::int32_t cy) {
    const std::int16_t x = CentreOf(cx);
    const std::int16_t y = CentreOf(cy);
    const auto live = DynamicCells.find(Cell::CellKey(x, y));
    if (live != DynamicCells.end()) {
        return CellPtr(live->second);
    }
    return CellPtr(new DynamicCell(pattern, DynamicCells, x, y));
}

// Compares addresses, not contents, and looks into the registry directly because GetCell would
// make a cell just to compare it.
bool GridMap::Grid::Gives(const Cell& cell, std::int32_t cx, std::int32_t cy) const {
    bool stored = false;
    const Cell& found = Lookup(cx, cy, stored);
    if (stored) {
        return &found == &cell;
    }
    const auto live = DynamicCells.find(Cell::CellKey(CentreOf(cx), CentreOf(cy)));
    return live != DynamicCells.end() && live->second == &cell;
}

// Tries the cheap way first, by the cell's centre, then the storage of each full patch, then the
// registry. The first and last ways are confirmed with Gives, so a detached dynamic cell is not
// reported at a place that now gives another cell.
bool GridMap::Grid::FindIndices(const Cell& cell, std::int32_t& cx, std::int32_t& cy) const {
    if (CellSize <= 0 || PatchSize <= 0) {
        return false;
    }
    // Where its centre lies, as for every cell the grid placed itself.
    if (cell.X >= 0 && cell.Y >= 0 && Gives(cell, cell.X / CellSize, cell.Y / CellSize)) {
        cx = cell.X / CellSize;
        cy = cell.Y / CellSize;
        return true;
    }
    // A stored cell whose centre the map file gave otherwise: where it lies in its patch.
    const std::less<const Cell*> before;
    // Only full patches are searched. With PatchCount 4 and PatchSize 16, cell 35 of patch 6 gives
    // cx = 2 * 16 + 3 = 35 and cy = 1 * 16 + 2 = 18. std::less is needed because the cell may lie
    // outside the patch's array.
    const std::size_t full = static_cast<std::size_t>(PatchSize) * PatchSize;
    for (std::size_t p = 0; p < Cells.size(); ++p) {
        const std::vector<Cell>& patch = Cells[p];
        if (patch.size() == full && !before(&cell, patch.data()) &&
            before(&cell, patch.data() + full)) {
            const auto i = static_cast<std::size_t>(&cell - patch.data());
            cx = static_cast<std::int32_t>(p % PatchCount * PatchSize + i % PatchSize);
            cy = static_cast<std::int32_t>(p / PatchCount * PatchSize + i / PatchSize);
            return true;
        }
    }
    // A live dynamic cell whose centre was moved: by the centre it was filed under.
    for (const auto& [key, live] : DynamicCells) {
        if (live == &cell) {
            // The key holds x in its upper and y in its lower 16 bits; the casts to int16_t bring
            // back the sign. This undoes CentreOf: with CellSize 2, centre 11 gives (11 - 1) / 2 =
            // 5.
            const auto x = static_cast<std::int16_t>(static_cast<std::uint32_t>(key) >> 16);
            const auto y = static_cast<std::int16_t>(key & 0xFFFF);
            cx = (x - CellSize / 2) / CellSize;
            cy = (y - CellSize / 2) / CellSize;
            return Gives(cell, cx, cy);
        }
    }
    return false;
}

// A patch that is already full stays in place, so later calls do not move its cells. Any other
// patch is expanded as a whole, even for a single write.
Cell* GridMap::Grid::GetCellForWrite(std::int32_t cx, std::int32_t cy) {
    auto* patch = const_cast<std::vector<Cell>*>(FindPatch(cx, cy));
    if (patch == nullptr) {
        return nullptr;
    }
    const std::size_t full = static_cast<std::size_t>(PatchSize) * PatchSize;
    if (patch->size() != full) {
        const Cell pattern = GetStoredCell(cx, cy);
        std::vector<Cell> cells(full, pattern);
        // Rounds down to the patch's first cell: with PatchSize 16, cx 35 gives 32.
        const std::int32_t x0 = cx / PatchSize * PatchSize;
        const std::int32_t y0 = cy / PatchSize * PatchSize;
        for (std::int32_t j = 0; j < PatchSize; ++j) {
            for (std::int32_t i = 0; i < PatchSize; ++i) {
                Cell& cell = cells[PatchSize * j + i];
                // The copies all carry the template's centre, so each needs its own.
                cell.X = CentreOf(x0 + i);
                cell.Y = CentreOf(y0 + j);
                // Lookups here will give the stored cell from now on. Whoever still holds the
                // dynamic copy keeps the old data, and writes to the stored cell do not reach it.
                const auto live = DynamicCells.find(Cell::CellKey(cell.X, cell.Y));
                if (live != DynamicCells.end()) {
                    live->second->LeaveRegistry();
                    DynamicCells.erase(live);
                }
            }
        }
        *patch = std::move(cells);
    }
    return &(*patch)[PatchSize * (cy % PatchSize) + cx % PatchSize];
}

// Reads the template directly where no cell is stored, so scanning large areas leaves the registry
// alone. A MaxHeight of 1250 gives 12.5, a Transparency of 40 gives 0.4.
void GridMap::Grid::GetHeightAndTransparency(std::int32_t cx, std::int32_t cy, float& height,
                                             float& transparency) const {
    const Cell& cell = GetStoredCell(cx, cy);
    height = static_cast<float>(cell.MaxHeight) / 100.0f;
    transparency = static_cast<float>(cell.Transparency) / 100.0f;
}

// The loop relies on LeaveRegistry not erasing from the map it walks; the entries go in the clear
// afterwards.
void GridMap::Grid::ForgetDynamicCells() {
    for (auto& [key, cell] : DynamicCells) {
        cell->LeaveRegistry();
    }
    DynamicCells.clear();
}

// ---- Layout and lookups -----------------------------------------------------------------------

void GridMap::Create(std::int32_t mapSize, std::int32_t cellSize, std::int32_t patchSize) {
    // Tested first, so the other two sizes do not matter for a map without a grid.
    if (mapSize <= 0) {
        Clear();
        return;
    }
    // Leaves 1, 2, 4 and 8, so that a sight-map cell covers a whole number of grid cells. Both
    // checks come before Clear: a throw leaves the old grid as it was.
    if (cellSize <= 0 || VMCellSize % cellSize != 0) {
        throw common::failure(COMMON_HERE, L"Grid cell size %d does not divide %d") % cellSize %
            VMCellSize;
    }
    if (patchSize <= 0) {
        throw common::failure(COMMON_HERE, L"Grid patch size %d is not positive") % patchSize;
    }
    Clear();
    MapSize = mapSize;
    HalfSize = mapSize / 2;
    MaxCellSize = cellSize;
    Grid.CellSize = cellSize;
    Grid.Dimension = mapSize / cellSize;
    Grid.PatchSize = patchSize;
    // Rounded up, so the last patches can reach past the map. A map of 200 with cells of 2 and
    // patches of 16 has Dimension 100 and 7 patches per side, which cover 112 cells.
    Grid.PatchCount = (Grid.Dimension + patchSize - 1) / patchSize;
    Grid.Cells.resize(static_cast<std::size_t>(Grid.PatchCount) * Grid.PatchCount);
}

// Dynamic cells have to leave first: a later layout could have a cell with the same centre, and
// its lookup would find the old one. The owner set by SetGameMap and the search budgets are kept.
void GridMap::Clear() {
    Grid.ForgetDynamicCells();
    Grid.Cells.clear();
    Grid.Dimension = Grid.CellSize = Grid.PatchCount = Grid.PatchSize = 0;
    MapSize = HalfSize = MaxCellSize = 0;
    VMData.Size = 0;
    VMData.Data.clear();
}

CellPtr GridMap::GetCell(const math::vec3& point) {
    return GetCellAt(MapCoordinate(point.x), MapCoordinate(point.z));
}

Cell* GridMap::GetCellForWrite(const math::vec3& point) {
    if (MapSize <= 0 || Grid.CellSize <= 0) {
        return nullptr;
    }
    // The division truncates toward zero, so a coordinate just below 0 still falls in index 0:
    // with CellSize 4, -3 gives 0, while -4 gives -1 and so null.
    return Grid.GetCellForWrite(MapCoordinate(point.x) / Grid.CellSize, MapCoordinate(point.z) / Grid.CellSize);
}

// The 0.5 rounds to the nearest unit, so positions from GetCellPosition lead back to their cell.
// With HalfSize 100, a centre at X 11 lies at world -89 and comes back as 11.
std::int32_t GridMap::MapCoordinate(float world) const {
    return math::TruncateToInt32(static_cast<float>(HalfSize) + world + 0.5f);
}

std::int32_t GridMap::GetTerrainType(const math::vec3& point) {
    const CellPtr cell = GetCell(point);
    return cell ? cell->GetTerrainType() : 0;
}

// Outside the patches the default cell answers, so the height there is -200 and not the sea level.
float GridMap::GetHeight(const math::vec3& point) {
    const CellPtr cell = GetCell(point);
    return cell ? MeanHeight(*cell) : MapInfo::Instance().SeaLevel;
}

// Water stands on the ground's upper height: MaxHeight -300 and WaterDepth 500 give 2.0. With no
// water this is the ground itself.
math::vec3 GridMap::GetCellPosition(const Cell& cell) const {
    return math::vec3(static_cast<float>(cell.X - HalfSize),
                      static_cast<float>(cell.MaxHeight + cell.WaterDepth) / 100.0f,
                      static_cast<float>(cell.Y - HalfSize));
}

// ---- Sight map --------------------------------------------------------------------------------

void GridMap::InitVMData() {
    // One extra cell on each side makes the frame: a map of 1024 gives 130. Without a grid the
    // side is 2, which BuildVMData turns away.
    const std::int32_t side = MapSize / VMCellSize + 2;
    VMData.Size = side;
    ResizeVMData(side * side);
}

void GridMap::ResizeVMData(std::int32_t count) {
    const auto n = static_cast<std::size_t>(std::max(count, 0));
    if (VMData.Data.size() != n) {
        VMData.Data = std::vector<VMCell>(n);
    }
}

// The block's least transparent cell decides its opacity, while the heights are averaged and only
// then raised to the sea level. With c = 2, heights 1, 2, 3, 6 and transparencies 1, 1, 0.3, 1
// give height 3 and opacity 0.7. c must be at least 1, as the mean divides by c * c.
GridMap::VMCell GridMap::ComputeVMCell(std::int32_t x0, std::int32_t y0, std::int32_t c,
                                       float seaLevel) const {
    float sum = 0.0f;
    float least = 1.0f;
    for (std::int32_t j = 0; j < c; ++j) {
        for (std::int32_t i = 0; i < c; ++i) {
            float height = 0.0f;
            float transparency = 0.0f;
            Grid.GetHeightAndTransparency(x0 + i, y0 + j, height, transparency);
            sum += height;
            least = std::min(least, transparency);
        }
    }
    VMCell cell;
    cell.Height = std::max(sum / static_cast<float>(c * c), seaLevel);
    cell.Opacity = 1.0f - least;
    return cell;
}

void GridMap::BuildVMData() {
    const std::int32_t side = VMData.Size;
    // A side below 3 has no interior, and the copying below needs one.
    if (side < 3 || VMData.Data.size() != static_cast<std::size_t>(side) * side ||
        Grid.CellSize <= 0) {
        return;
    }
    const std::int32_t c = VMCellSize / Grid.CellSize;
    const float seaLevel = MapInfo::Instance().SeaLevel;
    auto at = [this, side](std::int32_t x, std::int32_t y) -> VMCell& {
        return VMData.Data[static_cast<std::size_t>(y) * side + x];
    };
    for (std::int32_t y = 1; y <= side - 2; ++y) {
        for (std::int32_t x = 1; x <= side - 2; ++x) {
            // The frame shifts the indices by one: with c = 2, sight cell (3, 1) covers the grid
            // cells from (4, 0).
            at(x, y) = ComputeVMCell((x - 1) * c, (y - 1) * c, c, seaLevel);
        }
    }
    for (std::int32_t y = 0; y < side; ++y) {
        at(0, y) = at(1, y);
        at(side - 1, y) = at(side - 2, y);
    }
    // Runs over the corners too and sets them from the side columns just filled, so (0, 0) ends up
    // with the values of (1, 1).
    for (std::int32_t x = 0; x < side; ++x) {
        at(x, 0) = at(x, 1);
        at(x, side - 1) = at(x, side - 2);
    }
}

// Only opacities are refreshed; Height keeps what BuildVMData stored. Entries are erased during
// the walk, so the iterator has to come from erase. Without a grid c is 0, the set is emptied and
// the result is false.
bool GridMap::UpdateVMOpacity(VMCellSet& changed) {
    const std::int32_t side = VMData.Size;
    const std::int32_t c = Grid.CellSize > 0 ? VMCellSize / Grid.CellSize : 0;
    const float seaLevel = MapInfo::Instance().SeaLevel;
    for (auto entry = changed.begin(); entry != changed.end();) {
        const auto [x, y] = *entry;
        // Only interior cells are computed; anything else has nothing to update.
        if (c == 0 || x < 1 || y < 1 || x > side - 2 || y > side - 2 ||
            VMData.Data.size() != static_cast<std::size_t>(side) * side) {
            entry = changed.erase(entry);
            continue;
        }
        const VMCell now = ComputeVMCell((x - 1) * c, (y - 1) * c, c, seaLevel);
        VMCell& stored = VMData.Data[static_cast<std::size_t>(y) * side + x];
        // A difference within Epsilon is not stored, so a slow drift is measured against the last
        // stored value and is noticed once it adds up.
        if (std::fabs(now.Opacity - stored.Opacity) <= math::Epsilon) {
            entry = changed.erase(entry);
        } else {
            stored.Opacity = now.Opacity;
            ++entry;
        }
    }
    return !changed.empty();
}

// ---- Debug view -------------------------------------------------------------------------------

math::color4 GridMap::DebugCellColour(const Cell& cell) {
    switch (cell.GetTerrainType()) {
        case kWaterTerrain: {
            // Water deeper than half a metre shows red like terrain type 0; shallower water is
            // blue with a trace of red, 0.08 at a depth of 0.4.
            const float depth = static_cast<float>(cell.WaterDepth) / 100.0f;
            return depth > 0.5f ? math::color4(1.0f, 0.0f, 0.0f, 1.0f)
                                : math::color4(depth * 0.2f, 0.0f, 1.0f, 1.0f);
        }
        case 0:
            return math::color4(1.0f, 0.0f, 0.0f, 1.0f);
        default: {
            // A VehiclePassability of 75 gives red 0.75 and green 0.25. Blue grows with the slope,
            // as Normal.y is 1 on level ground.
            const float v = static_cast<float>(cell.VehiclePassability) / 100.0f;
            return math::color4(v, 1.0f - v, 1.0f - cell.Normal.y, 1.0f);
        }
    }
}

// Splits a block into four until neither side exceeds 3 cells, skipping blocks the frustum misses.
// The second half takes the remainder, so 5 splits into 2 and 3 and no cell is lost; a half of
// width 0 draws nothing.
void GridMap::RenderDebug(const math::frustrum& frustum, class Grid& grid, std::int32_t x,
                          std::int32_t y, std::int32_t w, std::int32_t h) {
    render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr) {
        return;
    }
    const float size = static_cast<float>(grid.CellSize);
    // Centimetres to a centre and half extent in metres: 100 and 300 give 2 and 1. fabs keeps the
    // extent positive if the two heights are swapped.
    const auto heightSpan = [](const Cell& cell, float& centre, float& half) {
        centre = static_cast<float>(cell.MinHeight + cell.MaxHeight) * 0.005f;
        half = std::fabs(static_cast<float>(cell.MaxHeight - cell.MinHeight) / 200.0f);
    };
    if (w > 3 || h > 3) {
        const std::int32_t w2 = w / 2;
        const std::int32_t h2 = h / 2;
        const CellPtr middle = grid.GetCell(x + w2, y + h2);
        float centre = 0.0f;
        float half = 0.0f;
        heightSpan(*middle, centre, half);
        // Half a cell is taken off because the middle cell starts at the block's centre. For x =
        // 0, w = 8 and cells of 2, its centre is 9, so the block is centred at 8 and reaches from
        // 0 to 16.
        const math::box block(
            math::vec3(static_cast<float>(middle->X - HalfSize) - size / 2.0f, centre,
                       static_cast<float>(middle->Y - HalfSize) - size / 2.0f),
            math::vec3(std::fabs(static_cast<float>(w) * size / 2.0f), half,
                       std::fabs(static_cast<float>(h) * size / 2.0f)));
        if (frustum.IntersectsBox(block)) {
            RenderDebug(frustum, grid, x, y, w2, h2);
            RenderDebug(frustum, grid, x + w2, y, w - w2, h2);
            RenderDebug(frustum, grid, x, y + h2, w2, h - h2);
            RenderDebug(frustum, grid, x + w2, y + h2, w - w2, h - h2);
        }
        return;
    }
    for (std::int32_t row = y; row < y + h; ++row) {
        for (std::int32_t col = x; col < x + w; ++col) {
            const CellPtr cell = grid.GetCell(col, row);
            float centre = 0.0f;
            float half = 0.0f;
            heightSpan(*cell, centre, half);
            math::box box(math::vec3(static_cast<float>(cell->X - HalfSize), centre,
                                     static_cast<float>(cell->Y - HalfSize)),
                          math::vec3(std::fabs(size / 2.0f), half, std::fabs(size / 2.0f)));
            if (frustum.IntersectsBox(box)) {
                // Shrunk after the test, which leaves a gap of 0.2 between neighbours so that
                // their edges do not coincide.
                box.Size.x -= 0.1f;
                box.Size.z -= 0.1f;
                renderer->AuxDrawBoxEdges(box, DebugCellColour(*cell), math::mat4x4::Identity);
            }
        }
    }
}

// ---- Path search ------------------------------------------------------------------------------

void GridMap::ResetSearchBudget() {
    NodeBudget = EpochNodeBudget;
    SearchesLeft = EpochSearches;
}

PathPtr GridMap::FindPath(const math::vec3& start, const math::vec3& goal, PathUnit& unit) {
    if (MapSize <= 0) {
        return nullptr;
    }
    // Both handles are held until the end, so every lookup during the search gives these same cell
    // objects and comparing addresses is enough.
    const CellPtr startCell = GetCell(start);
    const CellPtr goalCell = GetCell(goal);
    if (!startCell) {
        return nullptr;
    }
    if (startCell == goalCell) {
        return PathPtr(new Path(goal, goalCell));
    }
    // Counted before the search runs, so a failed one uses up a try as well; a goal in the start
    // cell costs nothing.
    if (--SearchesLeft < 0) {
        return nullptr;
    }
    // The helper gets the address of NodeBudget, so the budget is shared by the searches of an
    // epoch on top of the limit for each.
    detail::DetourPathHelper helper(unit, m_gameMap, *this, SearchExpansions, &NodeBudget);
    PathPtr path = SearchPath(*startCell, *goalCell, helper);
    // Replaces the goal cell's centre by the exact goal; a path that stops short keeps its last
    // cell's centre.
    if (path && path->EndsInCell(goalCell.get())) {
        path->SetLastPoint(goal, goalCell);
    }
    return path;
}

PathPtr GridMap::SearchPath(Cell& startCell, Cell& goalCell, detail::PathHelper& helper) {
    if (NodeBudget < 1) {
        return nullptr;
    }
    std::vector<CellPtr> cells;
    SearchState.Run(startCell, goalCell, cells, helper);
    if (cells.empty()) {
        return nullptr;
    }
    PathPtr path(new Path);
    for (CellPtr& cell : cells) {
        // Taken before the handle is moved into the path, as the cell is no longer reachable
        // through it afterwards.
        const math::vec3 position = GetCellPosition(*cell);
        path->PushBack(position, std::move(cell));
    }
    return path;
}

}  // namespace map
