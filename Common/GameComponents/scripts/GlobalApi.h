#pragma once
// The global mission-script API: the functions through which every script environment (the
// mission's, a player's, an objective's, a group's, a scripted object's) talks to the game. Logs,
// map and zone queries, sounds, the clock and named events (GlobalApiLogs.cpp, GlobalApiMap.cpp,
// GlobalApiSound.cpp, GlobalApiEvents.cpp), the players as their tables (GlobalApiPlayers.cpp,
// PlayerTable.h), the functions that create, move, mark, fill, connect and remove objects
// (GlobalApiObjects.cpp) and "Spawn", which brings a complete unit into the game (Spawn.h).
//
// Every function runs on every peer in the same script call: those that change the simulation
// act at once and alike everywhere, and lists reach scripts in object-id order; logs, sounds and
// music are local and return nothing a script could branch on.

namespace scripts {

class LuaState;

// Registers the functions as globals in their fixed order ("GetWaypoint" also as
// "GetWayPoint").
void RegisterGlobalApi(LuaState& state);

// Fills every hook through which objects and players reach the scripting library: the object
// classes' script tables, the global API, the players' face and the objects' own environment.
// Once at start-up, and in every test that scripts.
void RegisterScriptInterface();

}  // namespace scripts
