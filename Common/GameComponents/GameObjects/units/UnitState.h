#pragma once
// A unit's per-epoch state (kept twice, current and next, as every object's) and its save
// record. Beyond the placement the state holds the placement the unit is drawn at, which follows
// the real one only past small tolerances, and the movement code's fields (stored from the
// state's version 3 on). The save record adds the ammunition short of the desc's supplies and
// the ids of the units connected before and behind, each present when its bit is set.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectSaveState.h"
#include "GameComponents/GameObjects/core/GameObjectState.h"
#include "GameComponents/GameObjects/core/Transformation.h"
#include "GameComponents/map/Path.h"

namespace objects {

struct UnitState : GameObjectState {
    // The state of a unit made at a placement: the placement whole, the epoch, the goal at the
    // placement's position and the movement at rest; the drawn placement at the identity.
    static UnitState FromPlacement(const objects::Transformation& placement, std::int32_t epoch);
    // The waypoint and the point looked at become the position; the movement stops.
    void ResetMoving();

    // ---- The movement code's (UnitMovement.cpp, UnitMotion.cpp).
    // The signed angle (radians, [-pi, pi]) from the forward axis (local +x) to the point,
    // positive towards local -z; 0 when the point lies within the dead zone in x and z.
    float AngleTo(const math::vec3& point, float deadZone) const;
    // Waypoint and LookTarget; the terrain type of the point's cell when it has one.
    void SetWaypoint(const map::PathPoint& point);
    // Speeds, accelerations and turn rates to zero, as for a unit boarding a carrier.
    void ClearMotion();
    float GetMaxSpeed() const { return MaxSpeed; }
    void SetMaxSpeed(float value) { MaxSpeed = value; }
    float GetAcceleration() const { return Acceleration; }
    void SetAcceleration(float value) { Acceleration = value; }
    float GetTurnRate() const { return TurnRate; }
    void SetMaxTurnRate(float value) { MaxTurnRate = value; }
    void SetTurnAccel(float value) { TurnAccel = value; }
    float GetSpeed() const { return Speed; }
    void SetSpeed(float value) { Speed = value; }
    float GetTargetSpeed() const { return TargetSpeed; }
    void SetTargetSpeed(float value) { TargetSpeed = value; }
    const math::vec3& GetGoal() const { return Goal; }
    void SetGoal(const math::vec3& goal) { Goal = goal; }

    RenderTransformation RenderTransform;
    std::int32_t MovingState = 0;
    math::vec3 Goal;
    math::vec3 Waypoint;
    math::vec3 LookTarget;
    std::int32_t TerrainType = 0;
    float TerrainValue = 0.0f;
    // The speed values the movement code takes from the desc: the largest speed, the
    // acceleration, then six more (SpeedValues[0] is the third).
    float MaxSpeed = 0.0f;
    float Acceleration = 0.0f;
    float SpeedValues[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The turn and speed control.
    float TurnRate = 0.0f;
    float TargetTurnRate = 0.0f;
    float MaxTurnRate = 0.0f;
    float TurnAccel = 0.0f;
    float Speed = 0.0f;
    float TargetSpeed = 0.0f;
    float SpeedValue = 0.0f;
    float GoalRadius = 0.0f;
};

struct UnitSaveState : GameObjectSaveState {
    enum UnitSaveFlags : std::uint32_t {
        HasAmmo1 = 0x1,
        HasAmmo2 = 0x2,
        HasParent = 0x4,
        HasChild = 0x8,
    };

    std::uint32_t UnitFlags = 0;
    std::int32_t Ammo1 = 0;
    std::int32_t Ammo2 = 0;
    // Object ids, resolved when every object of the saved game exists.
    std::int32_t Parent = 0;
    std::int32_t Child = 0;
    // Not part of this record: the unit record of version 4 read the running members, and the
    // ids of the objects they name, resolved when every object exists.
    bool RunningRead = false;
    std::vector<std::int32_t> RunningLinks;
};

}  // namespace objects
