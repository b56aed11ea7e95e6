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
using CellPtr = boost::intrusive_ptr<Cell>;
// Live dynamic cells by their key (CellKey).
using CellRegistry = std::map<std::int32_t, Cell*>;

// A cell fills one cache line, so that the search's reads of a neighbour (its count, heights,
// slope and passability) touch one line, not two.
class alignas(64) Cell : public astar::Node {
public:
    // Static, at (-1, -1), flat dry ground that hinders nothing and blocks no sight.
    Cell();
    // A static copy of the cell data.
    Cell(const Cell& other);
    // Copies the cell data only: the node part and the count stay this cell's.
    Cell& operator=(const Cell& other);
    // A copy of the template's data at (x, y). With a registry the cell is dynamic (count 0)
    // and filed in it under CellKey(x, y).
    Cell(const Cell& pattern, CellRegistry* registry, std::int16_t x, std::int16_t y);
    // A dynamic cell leaves the registry, unless its entry was taken over by another cell.
    ~Cell() override;

    // The registry key of the cell centred at (x, y).
    static std::int32_t CellKey(std::int16_t x, std::int16_t y);

    std::uint8_t GetPassability(bool human) const {
        return human ? HumanPassability : VehiclePassability;
    }
    std::int32_t GetTerrainType() const { return TerrainTypeDecalCount & 0x0F; }
    std::int32_t GetDecalCount() const { return TerrainTypeDecalCount >> 4; }

    // Forgets the registry: the cell keeps its data but is no longer shared.
    void LeaveRegistry() { m_registry = nullptr; }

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
    void CopyData(const Cell& other);

    CellRegistry* m_registry = nullptr;
};

}  // namespace map
