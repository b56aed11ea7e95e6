#pragma once
// The mission scripts' look-up of the map's way points.

namespace scripts {

class LuaState;

// "GetWaypoint" and its alias "GetWayPoint" (name): the point's coordinates as a table
// {x, y, z}; no value at all for an unknown name or an argument that is not a string.
void RegisterWayPointFunctions(LuaState& state);

}  // namespace scripts
