#pragma once
// The map's terrain types: the low nibble of a cell's terrain byte. Their names label the
// per-terrain entries of descs and are the keys scripts use.

#include <cstdint>
#include <string>

namespace map {

enum TerrainTypeId : std::int32_t {
    TerrainNoPasaran = 0,
    TerrainHeavyGoing = 1,
    TerrainAsphalt = 2,
    TerrainRut = 3,
    TerrainSand = 4,
    TerrainSwampland = 5,
    TerrainDirt = 6,
    TerrainGrass = 7,
    TerrainStones = 8,
    TerrainWater = 9,
    TerrainUnit = 10,
    TerrainHouse = 11,
    TerrainAntiAir = 12,
    TerrainStand = 13,
    TerrainDynamic = 14,
};

inline constexpr std::int32_t TerrainTypeCount = 15;

// "No_pasaran" ... "Dynamic", indexed by terrain type.
extern const std::wstring TerrainType[TerrainTypeCount];

}  // namespace map
