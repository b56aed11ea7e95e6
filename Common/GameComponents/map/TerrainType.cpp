/*
 * The table is indexed by TerrainTypeId, so entries must keep the enum's order: TerrainType[9] is
 * Water.
 */
#include "GameComponents/map/TerrainType.h"

namespace map {

const std::wstring TerrainType[TerrainTypeCount] = {
    L"No_pasaran", L"Heavy_going", L"Asphalt", L"Rut",   L"Sand",
    L"Swampland",  L"Dirt",        L"Grass",   L"Stones", L"Water",
    L"Unit",       L"House",       L"AntiAir", L"Stand", L"Dynamic",
};

}  // namespace map
