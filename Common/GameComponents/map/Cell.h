#pragma once
// One square cell of the path grid: its ground span, slope, water, sight and passability, in the
// units the map file stores them in. Cells stored in the grid are static; cells standing in for
// uniform or empty areas are dynamic copies of a template, shared through the grid's registry
// while anything holds them.

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <map>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/AStarNode.h"

namespace map {

class Cell;
class DynamicCell;
using CellPtr = boost::intrusive_ptr<Cell>;
// Live dynamic cells by their key (CellKey).
using CellRegistry = std::map<std::int32_t, DynamicCell*>;

// Two cells fill one cache line: the search reads a cell (its count, heights, slope and
// passability) for every neighbour it tries, and that read is most of what a search waits for
// on a large grid. The count and the cell data fill the 32 bytes; whatever else a cell may need
// lives elsewhere (the registry of a dynamic cell in DynamicCell, the search's state in the
// search).
class alignas(32) Cell : public astar::Node {
public:
    // Static, at (-1, -1), flat dry ground that hinders nothing and blocks no sight.
    Cell();
    // A static copy of the cell data.
    Cell(const Cell& other);
    // Copies the cell data only: the count stays this cell's.
    Cell& operator=(const Cell& other);
    // A static copy of the template's data at (x, y).
    Cell(const Cell& pattern, std::int16_t x, std::int16_t y);
    ~Cell() = default;

    // The registry key of the cell centred at (x, y).
    static std::int32_t CellKey(std::int16_t x, std::int16_t y);

    std::uint8_t GetPassability(bool human) const {
        return human ? HumanPassability : VehiclePassability;
    }
    std::int32_t GetTerrainType() const { return TerrainTypeDecalCount & 0x0F; }
    std::int32_t GetDecalCount() const { return TerrainTypeDecalCount >> 4; }

    // Drops one handle; the last handle of a dynamic cell deletes it.
    friend void intrusive_ptr_release(const Cell* cell) {
        if (cell->DropHandle()) {
            DeleteDynamic(cell);
        }
    }

    std::int16_t X = -1;  // map units from the map's corner to the centre
    std::int16_t Y = -1;
    std::int16_t MinHeight = 0;  // centimetres
    std::int16_t MaxHeight = 0;
    math::vec3 Normal{0.0f, 1.0f, 0.0f};
    std::int16_t WaterDepth = 0;  // centimetres above MaxHeight
    std::int16_t ObjectHeight = 0;
    std::uint8_t Transparency = 100;  // percent; 100 lets all sight through
    std::uint8_t VehiclePassability = 0;  // percent
    std::uint8_t HumanPassability = 0;
    // Low nibble the terrain type (9 water), high nibble the ground decals placed here.
    std::uint8_t TerrainTypeDecalCount = 0;

private:
    // Every counted cell is a DynamicCell: only it makes itself dynamic.
    static void DeleteDynamic(const Cell* cell);
    void CopyData(const Cell& other);
};

static_assert(sizeof(Cell) == 32, "two cells to a cache line");

// A cell standing in for a uniform or empty area: counted (made with count 0, deleted with its
// last handle) and, while it is filed in the grid's registry, shared by every lookup of its
// place.
class DynamicCell final : public Cell {
public:
    // A copy of the template's data at (x, y), filed in the registry under CellKey(x, y).
    DynamicCell(const Cell& pattern, CellRegistry& registry, std::int16_t x, std::int16_t y);
    DynamicCell(const DynamicCell&) = delete;
    DynamicCell& operator=(const DynamicCell&) = delete;
    // Leaves the registry, unless its entry was taken over by another cell.
    ~DynamicCell();

    // Forgets the registry: the cell keeps its data but is no longer shared.
    void LeaveRegistry() { m_registry = nullptr; }

private:
    CellRegistry* m_registry;
};

}  // namespace map
