#pragma once
// What the group table's functions share: GroupTable.cpp holds the counts, lists, membership,
// draws and zone queries, GroupMoves.cpp the orders to single units and the group's moves. Every
// order is a command of origin 1 added to the unit's queue at once, in the script call: every
// peer runs the same scripts on the same turns.

#include <cstdint>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
class Unit;
}

namespace scripts {

class LuaState;

// The zone named at `index`: a number is a zone id, a string a zone name; null for anything
// else, an unknown zone and a zone without sectors (callers raise "Incorrect argument").
const map::Zone* ReadZone(LuaState& state, int index);
// Whether the object's position lies strictly within the radius of the centre (an object at
// the radius is out), in three dimensions.
bool InRadiusTest(const objects::GameObject& object, const math::vec3& centre, float radius);
// The unit when it may be sent somewhere: a unit outside any carrier that can move; else null.
objects::Unit* AsEligibleMover(const objects::GameObject& object);
// Whether the object rides in another (as crew or passenger).
inline bool IsCarried(const objects::GameObject& object) { return (object.Flags & objects::GameObject::Cargo) != 0; }
// The centre of the zone's sector; false for a sector the map does not have (a hostile
// mission file's), which every walk over a zone's sectors skips.
bool GetSectorCentre(std::int32_t sector, math::vec3& centre);
// The scatter of the zone moves: 0.3 of a sector's edge.
inline constexpr float ZoneSpread = map::GameMap::GetLeafSize() * 0.3f;
// The draws' half turn.
inline constexpr float HalfTurn = 3.1415927f;

namespace groupfunctions {

// GroupMoves.cpp, in the table's order.
int Assault(LuaState& state);
int ChangeDislocation(LuaState& state);
int MoveTo(LuaState& state);
int MoveUnitToZone(LuaState& state);
int MoveToZone(LuaState& state);
int AttackObject(LuaState& state);
int AttackPlace(LuaState& state);
int Board(LuaState& state);
int Connect(LuaState& state);
int UnloadPassengers(LuaState& state);
int Disconnect(LuaState& state);

}  // namespace groupfunctions

}  // namespace scripts
