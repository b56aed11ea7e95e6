/*
 * Creates an object for the null player and puts it into the world at once. Both forms of
 * LeaveObject end in Leave, which creates the object, starts a detonation if it was given a
 * terrain type, activates the object and only then adds it to the map.
 */
#include "GameComponents/GameObjects/core/LeaveObject.h"

#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Without a terrain type a detonation is left unstarted.
GameObjectPtr Leave(const std::wstring& descName, const Transformation& placement, const std::int32_t* terrainType) {
    const GameObjectPtr made =
        managers::ObjectManager::Instance().CreateObject(descName, managers::GetNullPlayer(), placement);
    if (terrainType != nullptr && made->GetLeafId() == TypeDetonation) {
        made->StartOnTerrain(*terrainType);
    }
    made->Activate();
    map::GameMap::Instance().AddObject(map::MapObjectPtr(made.get()));
    return made;
}

}  // namespace

GameObjectPtr LeaveObject(const std::wstring& descName, const Transformation& placement, bool startDetonation) {
    // A null terrain pointer means no start, so the map is not asked for the ground here.
    if (!startDetonation) {
        return Leave(descName, placement, nullptr);
    }
    const std::int32_t ground = map::GameMap::Instance().GetTerrainType(placement.GetPosition());
    return Leave(descName, placement, &ground);
}

GameObjectPtr LeaveObject(const std::wstring& descName, const Transformation& placement, std::int32_t terrainType) {
    return Leave(descName, placement, &terrainType);
}

}  // namespace objects
