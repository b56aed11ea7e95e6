#pragma once
// Positions as scripts hand them over: a table {x, y, z} at keys 1, 2, 3 (y is the height), or
// three numbers in a row. Type tests are strict: a numeric string is no number.

#include "BaseComponents/math/Vector.h"

namespace scripts {

class LuaState;

// The stack slots the position at `index` takes: 1 for a table whose keys 1, 2, 3 all hold
// numbers, 3 for three numbers from `index` on, 0 for anything else (a userdata included: none
// designates a position) and for a coordinate that is not finite (beyond the float range
// included), in which case `out` is left alone. The stack is left as it was.
int ReadPosition(LuaState& state, int index, math::vec3& out);
// Pushes a new table {x, y, z}; returns 1.
int PushPosition(LuaState& state, const math::vec3& position);

}  // namespace scripts
