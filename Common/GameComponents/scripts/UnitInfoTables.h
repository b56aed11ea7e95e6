#pragma once
// The tables a group's script decides on: what it knows of units (its own, and the enemies and
// allies its player sees) and which guns, vehicles, houses and trenches near a point still have
// room for its soldiers.
//
// A unit information table holds sixteen lists under the keys 0 to 15, one per target type
// (the desc's "TargetType"; a value outside 0..15 is listed under 0), each holding the entries
// of its objects at 1, 2, 3, ... in the order given, and "count", the number of objects. An
// entry holds "id", "position", "target_type", "target_cost", "ammo" and "fuel" (percentages of
// the desc's amounts, 0 when the desc has none); a unit outside any carrier adds "unit_type",
// "can_move", "can_turn", "can_fire", "is_connected", "can_transport", "can_be_transported",
// "cargo_count", "cargo_capacity", "crew_count" and "crew_capacity"; a soldier adds
// "is_in_trench" while in a trench and "can_be_crew" when its desc allows it (both only when
// true); every entry ends with "is_cargo".
//
// A container table holds "gun" (guns), "mech" (tanks and vehicles) and "other" (houses and
// trenches), each a list of entries {"id", "object", "position", "room"}, and "count", the
// entries of the three together.

#include <cstdint>
#include <vector>

#include "GameComponents/GameObjects/core/GameObject.h"

namespace scripts {

class LuaState;

// Pushes the unit information table of the objects, in their order; returns 1.
int PushUnitInfoTable(LuaState& state, const std::vector<objects::GameObjectPtr>& objects);
// Pushes the container table of the objects, in their order, for the player of that id: only
// objects of that player or of none are listed, a gun or vehicle of none only while nobody
// mans it and a house of none only while empty; each with free places (a trench's free
// positions). Returns 1.
int PushContainerTable(LuaState& state, const std::vector<objects::GameObject*>& objects, std::int32_t playerId);

}  // namespace scripts
