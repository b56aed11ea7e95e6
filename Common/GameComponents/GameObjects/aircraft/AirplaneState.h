#pragma once
// The airplane's per-epoch state and its save record. Beside the unit's state it holds where in
// its flight the airplane is, the direction of the path leg it flies, and the climb rate and
// bank its flight control keeps from epoch to epoch. Only a saved game's airplane takes them
// back: a mission's starts Free and finds its base again when it is activated.

#include <cstdint>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/units/UnitState.h"

namespace objects {

struct AirplaneState : UnitState {
    // Airplane::FlightStateValue; a new airplane is airborne without a task.
    std::int32_t FlightState = 5;
    // The unit horizontal direction from the path's first point to its second; zero for a
    // path of one point.
    math::vec3 LegDirection;
    // Per epoch, and the roll angle (radians).
    float VerticalSpeed = 0.0f;
    float Roll = 0.0f;
};

struct AirplaneSaveState : UnitSaveState {
    // Not part of this record: a saved game's airplane record read its running members, and the
    // id of its base, resolved when every object exists.
    bool RunningRead = false;
    std::int32_t Base = 0;
};

}  // namespace objects
