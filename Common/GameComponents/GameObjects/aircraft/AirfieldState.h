#pragma once
// The airfield's per-epoch state and its save record: the unit's, with nothing of their own.

#include "GameComponents/GameObjects/units/UnitState.h"

namespace objects {

struct AirfieldState : UnitState {};
struct AirfieldSaveState : UnitSaveState {};

}  // namespace objects
