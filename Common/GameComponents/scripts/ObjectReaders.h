#pragma once
// How script functions read game objects and players from the stack and hand lists of objects
// back.
//
// Scripts hold objects as handles (a light userdata holding the object's id, pushed by
// scripts::PushGameObject), as object ids or as object names. A handle of an object destroyed
// since reads as the null object. A full userdata is a holder of another class (a player, a
// group, a description) and designates no object. Players reach scripts as their tables, whose
// "__Pointer" field holds the player's userdata of class "Player".

#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"

namespace scripts {

class LuaState;

// The class name of the players' userdata.
inline constexpr const wchar_t* PlayerClassName = objects::Player::ClassName;

// A handle: the object it designates; a number: the map's object of that id; a string: the
// map's object of that name; anything else, and unknown ids, names and handles: the null object.
objects::GameObjectPtr ReadGameObject(LuaState& state, int index);
// As ReadGameObject, but a number counts only above 0 and any other type gives `fallback`.
objects::GameObject* ReadGameObjectOr(LuaState& state, objects::GameObject* fallback, int index);
// As ReadGameObjectOr; an object found with id 0 (nothing of that name, id or handle) gives
// `fallback` too.
objects::GameObject* ReadExistingObjectOr(LuaState& state, objects::GameObject* fallback, int index);
// As ReadGameObject; an object that is not a unit (kind 0) is the null object.
objects::GameObjectPtr ReadUnit(LuaState& state, int index);
// As ReadGameObjectOr; `fallback` unless the object found is a unit.
objects::GameObject* ReadUnitOr(LuaState& state, objects::GameObject* fallback, int index);

// A string: the player of that name; a number: the player of that id (truncated); anything
// else must be a player table, else the script error "incorrect object" is raised (call it only
// from functions a trampoline runs). Unknown names and ids give the null player.
objects::PlayerPtr ReadPlayer(LuaState& state, int index);
// The player of a player table at `index`; raises "incorrect object" at the position of the
// function `level` calls up for any other value.
objects::PlayerPtr ToPlayer(LuaState& state, int index, int level = 1);
// The first listed player of exactly that name, else the null player.
objects::PlayerPtr FindPlayerByName(const std::wstring& name);

// Each pushes one new table holding, at keys 1, 2, 3, ... in list order, the objects that are
// neither dead nor dying; PushObjectsInRadius keeps only those strictly closer than `radius`
// (in three dimensions) to `centre`. Return 1.
int PushObjectList(LuaState& state, const std::vector<objects::GameObjectPtr>& objects);
int PushObjectsInRadius(LuaState& state, const std::vector<objects::GameObjectPtr>& objects,
                        const math::vec3& centre, float radius);
// Pushes the list of the live objects of the player (by owner id) in the named zone's sectors,
// in id order, and returns true; pushes nothing and returns false for an unknown zone.
bool PushZoneObjects(LuaState& state, const std::wstring& zone, std::int32_t playerId);

}  // namespace scripts
