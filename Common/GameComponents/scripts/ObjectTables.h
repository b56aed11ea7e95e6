#pragma once
// The script tables of the object classes, and their registration with the objects' hook
// (objects::SetScriptTableRegistrar): RegisterScriptInterface (GlobalApi.h) calls
// RegisterObjectScriptTables at start-up, before objects register their tables.

#include "GameComponents/GameObjects/core/Player.h"

namespace objects {
class GameObject;
}

namespace scripts {

class LuaState;

void RegisterObjectScriptTables();

// The environment of an object's own state (objects::GameObject::RegisterLua): the common
// functions, the global API, the table "object" of 49 functions bound to the object with its
// "Flag" constants, the owner entry and "ReleaseLua", which asks for the state to close after
// the object's next "Main".
void BuildObjectEnvironment(objects::GameObject& object, LuaState& state);
// The table "unit" (objects::Unit::RegisterLua, after the object's environment), bound to the
// unit: its 65 order, query and list functions and the behaviour constants "StandStill",
// "MovingFree", "HoldFire", "FiringFree", "Prone", "Crouch" and "Stand".
void RegisterUnitTable(objects::GameObject& unit, LuaState& state);
// The object becomes the player's; a unit then stands still for a human player and moves
// freely for the computer's (objects::Unit::SetMovingBehaviour).
void GiveToPlayer(objects::GameObject& object, const objects::PlayerPtr& player);
// "AssignPlayer" of the object table and of the global functions: an object that may be given
// away becomes the player's named by argument `index` (true); otherwise, or for an unknown
// player, nothing is returned.
int AssignToNamedPlayer(LuaState& state, objects::GameObject& object, int index);
// A hook of the object that the instruction limit stopped: the log's line.
void ReportObjectStopped(objects::GameObject& object);

// The table "house" (objects::House::RegisterLua), bound to the house: "GetEnemyPlanes",
// "GetAllyPlanes", "GetEnemyList" (the lists of the player of the object named by argument 1,
// the house's own for any other value; with a number as argument 2 only those closer to the
// house than that; no result without arguments) and "AttackObject" (queues the house's
// AttackObject order on the target of argument 1; true when it did).
void RegisterHouseTable(objects::GameObject& house, LuaState& state);
// The table "soldier" (objects::Soldier::RegisterLua), bound to the soldier:
// "GetPlayerMovementMode", "SetMovementMode", "SetUnconsciousState", "Mine", "IsInTrench" and
// "BinocularView", and the constants "Stand" 3, "Crouch" 2 and "Prone" 1.
void RegisterSoldierTable(objects::GameObject& soldier, LuaState& state);

}  // namespace scripts
