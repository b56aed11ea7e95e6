#pragma once
// The functions of the global API, by group, for its registration list (GlobalApi.cpp).

namespace scripts {

class LuaState;

namespace api {

// Screen log and debug log.
int ScreenLog(LuaState& state);
int ScreenError(LuaState& state);
int ScreenWarning(LuaState& state);
int ScreenLogUser(LuaState& state);
int EnableScreenLog(LuaState& state);
int SetupScreenLog(LuaState& state);
int DebugLog(LuaState& state);
int EnableDebugLog(LuaState& state);

// Map and zones.
int CreateDecal(LuaState& state);
int GetTerrainPoint(LuaState& state);
int GetTerrainType(LuaState& state);
int GetRandomRadiusPoint(LuaState& state);
int GetWaypoint(LuaState& state);
int GetMapSize(LuaState& state);
int GetZoneId(LuaState& state);
int GetZoneObjects(LuaState& state);

// Sound and music.
int PlaySound(LuaState& state);
int PlaySound2D(LuaState& state);
int PlayMusic(LuaState& state);

// The clock and named events.
int GetGameTime(LuaState& state);
int GetGameEpoch(LuaState& state);
int SetEvent(LuaState& state);
int GetEvent(LuaState& state);
int GetClearEvent(LuaState& state);
int ClearEvent(LuaState& state);
int IsEventPresent(LuaState& state);

// Players.
int FindPlayer(LuaState& state);
int GetCurrentPlayer(LuaState& state);

// Script groups.
int GetGroup(LuaState& state);
int AddGroup(LuaState& state);
int AssignUnitToGroup(LuaState& state);
int AssignGroupToPlayer(LuaState& state);
int AssignScriptToGroup(LuaState& state);

// Objects and units.
int GetObjectId(LuaState& state);
int GetPosition(LuaState& state);
int SetPosition(LuaState& state);
int CreateObject(LuaState& state);
int CreateDetonation(LuaState& state);
int RemoveObject(LuaState& state);
int IsAlive(LuaState& state);
int SetSelectable(LuaState& state);
int SetStrategic(LuaState& state);
int AddCargo(LuaState& state);
int AddConnected(LuaState& state);
int Connect(LuaState& state);
int SetupDieEvent(LuaState& state);
int DoObjectScript(LuaState& state);
int GetUnitType(LuaState& state);
int AppendWaypoint(LuaState& state);
int AssignPlayer(LuaState& state);
int SetupUnitParameters(LuaState& state);
// Spawn.cpp.
int Spawn(LuaState& state);

}  // namespace api
}  // namespace scripts
