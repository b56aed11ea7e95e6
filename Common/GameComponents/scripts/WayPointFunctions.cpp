/*
 * Serves both script names with one function: the string argument goes to the way point manager,
 * and a point that comes back has its coordinates pushed, while every other path returns 0.
 */
#include "GameComponents/scripts/WayPointFunctions.h"

#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"

namespace scripts {
namespace {

int GetWayPoint(LuaState& state) {
    if (!state.IsString(1)) {
        return 0;
    }
    const WayPoint* point = managers::WayPointManager::Instance().GetWayPoint(state.ToWString(1));
    return point != nullptr ? PushPosition(state, point->Coords) : 0;
}

}  // namespace

void RegisterWayPointFunctions(LuaState& state) {
    state.RegisterFunction("GetWaypoint", GetWayPoint);
    state.RegisterFunction("GetWayPoint", GetWayPoint);
}

}  // namespace scripts
