#pragma once
// The objects the families leave behind them (explosions, effects): they enter the world at once.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/Transformation.h"

namespace objects {

// An object of the desc at the placement, owned by nobody, activated and queued into the map; a
// detonation is started first, when asked, with the terrain under it and no gun's calibre.
GameObjectPtr LeaveObject(const std::wstring& descName, const Transformation& placement, bool startDetonation);
// As LeaveObject, a detonation started on the terrain type given.
GameObjectPtr LeaveObject(const std::wstring& descName, const Transformation& placement, std::int32_t terrainType);

}  // namespace objects
