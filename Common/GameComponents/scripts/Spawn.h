#pragma once
// Bringing complete units into the game from a script's table: "Spawn" of the global API
// (GlobalApiFunctions.h) and the passenger cargo it fills, which the cargo's own passengers fill
// in turn. Every object made takes the object manager's next id in a fixed order (the object, its
// connected gun or car, the passengers depth first), so every peer makes the same objects with
// the same ids and the same draws.

#include <cstdint>

#include "BaseComponents/math/Matrix.h"

namespace managers {
class ObjectManager;
}

namespace objects {
class GameObject;
class Unit;
}  // namespace objects

namespace scripts {

class LuaState;

// The deepest passenger nesting a cargo table reaches: deeper cargo is left out, with one log line
// per "Spawn".
inline constexpr std::int32_t MaxCargoDepth = 8;

// Fills the carrier's passenger cargo from the cargo table at the top of the stack (anything else
// adds nothing): for each entry t[1], t[2], ... up to the first that is no table, "num"
// passengers (default 1) of its "desc" while places are free and the carrier can take them, each
// at its place's locator in the carrier placed by `placement`, activated but not on the map. The
// table's "group" or else "player" gives them their owner. The stack is left as it was. Raises
// "incorrect object" for a "group" or "player" table of another kind (call it only from functions
// a trampoline runs).
void SpawnCargo(LuaState& state, objects::Unit& carrier, const math::mat4x4& placement,
                managers::ObjectManager& manager);

// An object made for the game that will not enter it: its members let go of it and it of them,
// and it keeps no link, so that nothing holds it once its last reference goes.
void DiscardUnentered(objects::GameObject& object);

}  // namespace scripts
