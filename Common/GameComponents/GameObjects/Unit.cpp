#include "GameComponents/GameObjects/Unit.h"

namespace objects {

// The families always add Hideable to the flags and the relation bits and Alive to flags2.
Unit::Unit(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2)
    : GameObject(kind, flags | Hideable, flags2 | Relation1 | Alive | Relation4) {}

Unit::Unit(const std::wstring& descName, std::int32_t id, std::int32_t kind, std::uint32_t flags,
           std::uint32_t flags2)
    : GameObject(descName, id, kind, flags | Hideable, flags2 | Relation1 | Alive | Relation4) {}

// The members go in reverse order of declaration, the game object part last.
Unit::~Unit() = default;

float GetTerrainRoughness(std::int32_t terrainType) {
    // No_pasaran, Heavy_going, Asphalt, Rut, Sand, Swampland, Dirt, Grass, Stones, Water.
    static constexpr float roughness[10] = {1.0f, 1.5f, 0.2f, 1.0f, 0.5f, 0.6f, 0.6f, 0.8f, 2.0f, 0.0f};
    return terrainType >= 0 && terrainType < 10 ? roughness[terrainType] : 0.0f;
}

}  // namespace objects
