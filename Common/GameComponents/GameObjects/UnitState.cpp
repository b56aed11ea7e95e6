/*
 * Builds a unit's state from a placement, its goal being where it already stands, and resets its
 * movement.
 */
#include "GameComponents/GameObjects/UnitState.h"

namespace objects {

UnitState UnitState::FromPlacement(const objects::Transformation& placement, std::int32_t epoch) {
    UnitState state;
    state.Transformation = placement;
    state.Epoch = epoch;
    state.Goal = placement.GetPosition();
    return state;
}

// Goal, Epoch and SpeedValues 1 and 4 keep their values.
void UnitState::ResetMoving() {
    Waypoint = Transformation.GetPosition();
    LookTarget = Waypoint;
    MovingState = 0;
    TerrainValue = 0.0f;
    Acceleration = 0.0f;
    SpeedValues[0] = 0.0f;
    SpeedValues[2] = 0.0f;
    SpeedValues[3] = 0.0f;
    SpeedValues[5] = 0.0f;
}

}  // namespace objects
