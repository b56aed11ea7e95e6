// The unit's motion step: one epoch of turn and speed control along the path, the start of each
// leg, the moving states' handlers, the path requests and the periodic shortcut of the path's
// first points. Everything reads the current state and writes the next one.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

// In map units, along each local axis. AngleTo reports 0 for a point this close, because the
// bearing of a point almost under the unit swings wildly with tiny movements.
constexpr float kAngleDeadZone = 0.5f;
// Past this many "DistanceToDestination" from its waypoint a unit plans anew.
constexpr float kStrayFactor = 3.0f;
// A unit backs up towards a goal nearer than this many radii.
constexpr float kBackingGoalRadii = 10.0f;
// A leg driven backwards this many epochs past the retry epoch is planned anew.
constexpr std::int32_t kBackingTimeout = 100;
// OnPathBlocked repeats its blocked test on epochs divisible by this, so at epochs 100, 105, 110
// and so on.
constexpr std::int32_t kBlockedRetestPeriod = 5;
// Applied once per epoch on top of the normal deceleration while a braking unit touches another.
constexpr float kBrakingContactFactor = 0.5f;
// A fraction of the desc's TurnAcceleration. A heading error up to that size counts as turned.
constexpr float kTurnOnPlaceDoneFactor = 0.5f;
// The water unit's shortcut test widens the sphere by this many radii.
constexpr float kWaterShortcutRadii = 2.5f;

// Left squared because SmoothPath just compares two lengths, which needs no square root.
float HorizontalDistanceSq(const math::vec3& a, const math::vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return dx * dx + dz * dz;
}

// The cell's water, in map units; none without a grid.
float WaterDepthAt(const math::vec3& position) {
    // The cell stores hundredths of a map unit: a stored 250 gives 2.5.
    const map::CellPtr cell = map::GameMap::Instance().Paths.GetCell(position);
    return cell ? static_cast<float>(cell->WaterDepth) * 0.01f : 0.0f;
}

// The rate (or speed) moved towards the target by at most `step`.
float Approach(float current, float target, float step) {
    // Landing on the target itself keeps the value from swinging around it. From 0 towards 1 with
    // a step of 0.3 it goes 0.3, 0.6, 0.9 and then 1, since the remaining 0.1 is less than a step.
    if (std::fabs(target - current) + math::Epsilon < step) {
        return target;
    }
    return target > current ? current + step : current - step;
}

}  // namespace

// Signed bearing of a point from the unit's forward axis, which is local x. Straight ahead is 0, a
// point at local z = -2 and x = 0 gives +Pi/2, and one at z = +2 gives -Pi/2. The result stays
// within -Pi to Pi.
float UnitState::AngleTo(const math::vec3& point, float deadZone) const {
    const math::vec3 local = math::TransformCoord(point, Transformation.Inverse);
    if (std::fabs(local.x) <= deadZone && std::fabs(local.z) <= deadZone) {
        return 0.0f;
    }
    // Past the dead zone test at least one component is larger than deadZone, so with a deadZone
    // of 0 or more the length can't be 0 and the division holds.
    const float length = std::sqrt(local.x * local.x + local.z * local.z);
    // A normalised float may land a step outside the arc-cosine's domain.
    const float x = std::clamp(local.x / length, -1.0f, 1.0f);
    return local.z < 0.0f ? std::acos(x) : -std::acos(x);
}

// ---- The motion step --------------------------------------------------------------------------

void Unit::UpdateMotion() {
    // Aerial units go on through the step while dying or dead; the others stay where they are.
    if ((Flags & (Dead | Dying)) != 0 && (Flags & Aerial) == 0) {
        return;
    }
    const UnitDesc& desc = GetUnitDesc();
    const bool carried = (Flags & (Drawable | Cargo)) != 0;
    // A land unit in water more than one unit deeper than its desc allows drops its cargo and
    // skips the rest of the step, its state handler included. Carried, water, aerial and
    // amphibious units are exempt.
    if (!carried && (Flags & (Water | Aerial)) == 0 && !desc.IsAmphibian &&
        WaterDepthAt(CurrentUnitState().Transformation.GetPosition()) > desc.WaterDepth + 1.0f) {
        ClearCargo();
        return;
    }
    // UpdateFuel stands first in the condition so that it runs for aerial units too, though its
    // result doesn't stop them.
    if (!UpdateFuel() && (Flags & Aerial) == 0) {
        return;
    }
    UnitState& next = NextUnitState();
    // A carried unit skips steering and hands these values to its handler. They are too large for
    // any "turned far enough" or "waypoint reached" test to pass.
    float angle = math::MaxFloat;
    float distance = math::MaxFloat;
    if (!carried) {
        CachePosition();
        const std::int32_t state = next.MovingState;
        // SmoothPath may replace the path's first point, so the waypoint is copied from the path
        // again before this epoch's steering uses it.
        if (Path && !IsMoveSuspended() &&
            (state == UMS_Turning || state == UMS_TurningOnPlace || state == UMS_Moving) && SmoothPath(*Path)) {
            next.SetWaypoint(Path->Front());
        }
        if ((Flags & Aerial) == 0 && (MovingFlags & MoveUnderWay) != 0 && !IsMoveSuspended()) {
            CheckCollisions();
        }
        UpdateApproach();
        // Turning goes before speed: UpdateSpeed moves the unit along the forward axis of the same
        // transformation that UpdateTurning has just turned.
        angle = UpdateTurning(next);
        distance = UpdateSpeed(next);
    }
    // Runs before the handler because it can change the moving state. A resumed unit is put into
    // UMS_Pathfinding here, and its search runs in the same epoch, as MovingState is read
    // afterwards.
    UpdateSuspension();
    RunMovingStateHandler(next.MovingState, angle, distance);
    if ((MovingFlags & (MovedThisEpoch | TurnedThisEpoch)) != 0) {
        Flags |= NextStateChanged | PlacementChanged;
        if ((Flags & Aerial) == 0) {
            ForceFixPlacement();
        }
        UpdateTowedPlacement();
    }
    // Despite the name, this is the distance to the waypoint of the current leg, or MaxFloat for a
    // carried unit.
    LastGoalDistance = distance;
}

// Applies the turn rate chosen last epoch, then chooses the next one. The returned angle is the
// error measured before this epoch's turn, and the handlers judge by it.
float Unit::UpdateTurning(UnitState& state) {
    const UnitDesc& desc = GetUnitDesc();
    float a = state.AngleTo(state.LookTarget, kAngleDeadZone);
    const bool backing = (MovingFlags & MoveBackwards) != 0;
    // The backing coefficient scales the turn only once the unit really rolls backwards. While it
    // still rolls forwards after the order to back up, the full values apply.
    const float k = backing && state.Speed < 0.0f ? desc.BackMovingSpeedCoef : 1.0f;
    if (backing) {
        // When backing, the tail has to point at the target, so the error is measured from the
        // rear axis. A target at 3.0 radians, almost straight behind, becomes 3.0 - Pi, about
        // -0.14.
        a = a < 0.0f ? a + math::Pi : a - math::Pi;
    }
    const float c = state.TurnRate;
    float d = state.TargetTurnRate;
    if (std::fabs(c) > math::Epsilon && (MovingFlags & MoveHeadingControl) != 0) {
        // A positive heading change turns the forward axis towards a positive angle: a rate
        // that would carry the heading past the point turns exactly onto it.
        if ((a - c) * a > 0.0f) {
            // With an error of 0.3 and a rate of 0.1 the product is positive and the unit turns by
            // 0.1. With an error of 0.05 the same rate would overshoot, so the other branch turns
            // by 0.05.
            state.Transformation.SetAngle(state.Transformation.Angle + c);
        } else {
            state.Transformation.SetAngle(state.Transformation.Angle + a);
            d = 0.0f;
        }
        MovingFlags |= TurnedThisEpoch;
    }
    if ((MovingFlags & MoveTurnHeld) == 0) {
        const bool standing = std::fabs(state.Speed) <= math::Epsilon;
        const float m = standing || (Flags & Soldier) != 0 ? 0.3f : 0.1f;
        // The wanted rate shrinks with the error, so the turn eases out as the heading comes
        // round. An error of 0.5 asks for 0.15 from a standing unit or a soldier and 0.05 from a
        // moving vehicle, each capped by the maximum rate.
        d = std::min(state.MaxTurnRate * k, std::fabs(a) * m);
        // TurnDeadZoneFactor: a moving unit leaves small heading errors alone.
        if (!standing && std::fabs(a) <= desc.TuningValue4 * desc.TurnAcceleration) {
            d = 0.0f;
        } else {
            d = std::copysign(d, a);
        }
    }
    if (d != state.TargetTurnRate) {
        state.TargetTurnRate = d;
        Flags |= NextStateChanged;
    }
    // The desc's rate, not TurnAccel: the speed scale leaves the turn's response alone.
    const float rate = Approach(c, d, desc.TurnAcceleration * k);
    // The new rate takes effect in the next epoch, as this epoch's turn is already done.
    if (rate != state.TurnRate) {
        state.TurnRate = rate;
        Flags |= NextStateChanged;
    }
    return a;
}

// Works like UpdateTurning: it moves the unit by the speed chosen last epoch, then brings the
// speed one step nearer its target. The returned distance is taken from the current state, before
// this move.
float Unit::UpdateSpeed(UnitState& state) {
    const UnitDesc& desc = GetUnitDesc();
    // A unit standing on its waypoint still runs its speed control: it would otherwise keep its
    // speed for ever without moving off the point.
    const float distance = HorizontalDistance(CurrentUnitState().Transformation.GetPosition(), state.Waypoint);
    const float e = state.Speed;
    if (std::fabs(e) > math::Epsilon) {
        const math::mat4x4& m = state.Transformation.Matrix;
        // The matrix's first row is the forward axis in world space. A negative speed therefore
        // moves the unit backwards without any special case.
        const math::vec3 forward(m.m[0][0], m.m[0][1], m.m[0][2]);
        state.Transformation.SetPosition(state.Transformation.GetPosition() + forward * e);
        MovingFlags |= MovedThisEpoch;
    }
    const bool backing = (MovingFlags & MoveBackwards) != 0;
    // Backing makes the target speed negative: a maximum of 2 with a coefficient of 0.5 gives a
    // target of -1.
    const float f = backing ? -desc.BackMovingSpeedCoef : 1.0f;
    // As with turning, the acceleration is scaled only when already rolling backwards, so a unit
    // still moving forwards brakes at its full rate first.
    const float g = backing && e < 0.0f ? desc.BackMovingSpeedCoef : 1.0f;
    const float step = state.Acceleration * g;
    float h = state.TargetSpeed;
    // FullSpeedFactor: near the waypoint the unit keeps the target speed it had.
    if ((MovingFlags & MoveSpeedHeld) == 0 && distance > desc.TuningValue5 * step) {
        h = state.MaxSpeed * f;
        if (h != state.TargetSpeed) {
            state.TargetSpeed = h;
            Flags |= NextStateChanged;
        }
    }
    const float speed = Approach(e, h, step);
    if (speed != state.Speed) {
        state.Speed = speed;
        Flags |= NextStateChanged;
    }
    return distance;
}

// ---- Legs -------------------------------------------------------------------------------------

std::int32_t Unit::ChooseStartMode(const UnitState& state) {
    const UnitDesc& desc = GetUnitDesc();
    const float a = std::fabs(state.AngleTo(state.Waypoint, kAngleDeadZone));
    float limit = desc.AngleToDestination;
    if (desc.IsAmphibian && WaterDepthAt(CurrentUnitState().Transformation.GetPosition()) >= WaterlineHeight) {
        // An angle is at most Pi, so with this limit a floating amphibian never has to turn on the
        // spot. It also passes the test for backing below, however far the goal is.
        limit = math::TwoPi;
    }
    if (a > desc.BackMovingAngle + math::Epsilon &&
        (limit >= math::Pi ||
         HorizontalDistance(state.Transformation.GetPosition(), state.Goal) < kBackingGoalRadii * Radius)) {
        return StartBackwards;
    }
    // These water units back up towards anything behind their beam, whatever the distance to the
    // goal.
    if (a > math::HalfPi + math::Epsilon && (Flags & Water) != 0 && (Flags & Strategic) == 0 &&
        CanTransferUnits()) {
        return StartBackwards;
    }
    // With a limit of 0.5, a waypoint 0.4 off the bow is driven to at once, while one at 0.6 needs
    // a turn first.
    return limit > a + math::Epsilon ? StartForwards : StartTurning;
}

void Unit::StartMove(UnitState& state, const map::Path& path) {
    const UnitDesc& desc = GetUnitDesc();
    // Sets TerrainType as well, which the speed and acceleration below are looked up by, so it
    // can't move further down.
    state.SetWaypoint(path.Front());
    const std::int32_t mode = ChooseStartMode(state);
    // On a blocked start this function leaves the moving state alone, so unless the check changes
    // it, the same handler tries again next epoch. A unit stepping aside skips the test.
    if ((MovingFlags & MoveSteppingAside) == 0 && CheckPathBlocked(true)) {
        HoldSpeed();
        HoldTurn();
        return;
    }
    state.MaxTurnRate = desc.MaxTurnSpeed * SpeedScale;
    state.TurnAccel = desc.TurnAcceleration * SpeedScale;
    state.Acceleration = GetTerrainAcceleration(state.TerrainType) * SpeedScale;
    MovingFlags = (MovingFlags | MoveHeadingControl) & ~MoveTurnHeld;
    StartEngine();
    UpdateTraces(state.TerrainType);
    if (mode == StartTurning) {
        // The unit turns with its speed held at 0. OnTurning releases the hold and sets the real
        // maximum once the heading is good enough.
        HoldSpeed();
        state.MaxSpeed = 0.0f;
        SetMovingState(state, UMS_Turning);
    } else {
        state.MaxSpeed = GetTerrainSpeed(state.TerrainType) * SpeedScale;
        MovingFlags = (MovingFlags | MoveDriving) & ~MoveSpeedHeld;
        if (mode == StartBackwards) {
            MovingFlags |= MoveBackwards;
        }
        SetMovingState(state, UMS_Moving);
    }
    // Has the same effect as ForceNeighbourRefresh: the neighbours are due for a refresh from this
    // epoch on.
    NeighbourRefreshEpoch = state.Epoch;
}

map::PathPtr Unit::FindPathTo(const math::vec3& from, const math::vec3& to) {
    // Also the base of the backing timeout in UpdateMovement. After a failed search,
    // RetryPathfindingIn overwrites it with its own delay.
    RetryEpoch = NextUnitState().Epoch + GetUnitDesc().PathfindDelay;
    RefreshNearbyUnits();
    // Nothing the search calls moves a unit: the neighbours are read once for all its steps.
    TakeSearchNeighbours();
    // Marks the time of the search only, so it has to be cleared as soon as FindPath returns.
    m_searching = true;
    map::PathPtr path = map::GameMap::Instance().Paths.FindPath(from, to, *this);
    m_searching = false;
    return path;
}

void Unit::BlockMovement() {
    UnitState& next = NextUnitState();
    const float d2 = math::DistanceSq(next.Transformation.GetPosition(), next.Goal);
    // The patience grows with the square of the distance to the goal: 20 units away gives 0.1 *
    // 400 = 40 epochs, 5 units away just 2. OnPathBlocked gives up after that.
    BlockedDeadline = next.Epoch + math::TruncateToInt32(0.1f * d2);
    // The path itself is kept, so OnPathBlocked can start it again once the way is clear.
    MovingFlags &= ~(MoveDriving | MoveHeadingControl | MoveEngineRunning | MoveBackwards);
    HoldSpeed();
    HoldTurn();
    StopTraces();
    SetMovingState(next, UMS_PathBlocked);
}

// Unlike RetryPathfindingIn this sets no delay: the search runs when the pathfinding handler is
// next called. The failure count is left as it was.
void Unit::Replan() {
    MovingFlags &= ~(MoveDriving | MoveHeadingControl | MoveBackwards);
    HoldSpeed();
    HoldTurn();
    StopTraces();
    SetMovingState(NextUnitState(), UMS_Pathfinding);
    MovingFlags &= ~MoveEngineRunning;
}

// ---- The moving states' handlers --------------------------------------------------------------

void Unit::OnPathfinding(float /*angle*/, float /*distance*/) {
    if (IsMoveSuspended()) {
        return;
    }
    UnitState& next = NextUnitState();
    // Close enough already, so the movement ends without a search.
    if (HorizontalDistance(next.Transformation.GetPosition(), next.Goal) < next.GoalRadius) {
        StopMoving();
        return;
    }
    const map::PathPtr path = FindPathTo(next.Transformation.GetPosition(), next.Goal);
    if (path && !path->IsEmpty()) {
        SetPath(path);
        StartMove(next, *path);
    } else if (++PathfindFailures < GetUnitDesc().TuningValue9) {  // PathfindAttempts
        StopEngine();
        // The random delay spreads out the searches of units that fail in the same epoch.
        RetryPathfindingIn(RandomInt(4));
    } else {
        FailMoving();
    }
}

void Unit::OnPathfindingFailed(float /*angle*/, float /*distance*/) {
    UnitState& next = NextUnitState();
    // Just a wait. SetMoveGoal uses this state too, so a new movement also passes through here
    // before its first search.
    if (next.Epoch >= RetryEpoch) {
        SetMovingState(next, UMS_Pathfinding);
    }
}

void Unit::OnTurning(float angle, float /*distance*/) {
    const UnitDesc& desc = GetUnitDesc();
    // TurnDoneFactor: near enough the waypoint's bearing to drive off.
    if (IsMoveSuspended() || std::fabs(angle) > desc.TuningValue1 * desc.TurnAcceleration) {
        return;
    }
    // Time has passed while turning, so the way is tested again before the unit drives off.
    if (CheckPathBlocked(true)) {
        BlockMovement();
        return;
    }
    UnitState& next = NextUnitState();
    MovingFlags = (MovingFlags | MoveDriving) & ~MoveSpeedHeld;
    SetMovingState(next, UMS_Moving);
    // Both ways into this state set MaxSpeed to 0, so the leg's real limits have to be set here.
    next.Acceleration = GetTerrainAcceleration(next.TerrainType) * SpeedScale;
    next.MaxSpeed = GetTerrainSpeed(next.TerrainType) * SpeedScale;
}

void Unit::UpdateMovement(float /*angle*/, float distance) {
    const UnitDesc& desc = GetUnitDesc();
    UnitState& next = NextUnitState();
    if (!Path || Path->IsEmpty()) {
        SetMovingState(next, UMS_Pathfinding);
        return;
    }
    // With a DistanceToDestination of 2, a unit within 2 of its waypoint has reached it, between 2
    // and 6 it drives on, and beyond 6 anything but a soldier plans anew.
    if (std::fabs(distance) <= desc.DistanceToDestination) {
        SetMovingState(next, UMS_ReachedGoal);
        return;
    }
    if ((Flags & Soldier) == 0 && distance > kStrayFactor * desc.DistanceToDestination) {
        SetMovingState(next, UMS_Pathfinding);
        return;
    }
    if (CheckPathBlocked(false)) {
        BlockMovement();
        return;
    }
    const std::uint32_t needed = MoveDriving | MoveHeadingControl | MoveEngineRunning;
    const bool held = (MovingFlags & (MoveSpeedHeld | MoveTurnHeld)) != 0;
    // RetryEpoch was set when the path was searched, so the time counts from the search and not
    // from the moment backing began.
    const bool backedTooLong = (MovingFlags & MoveBackwards) != 0 && next.Epoch > RetryEpoch + kBackingTimeout;
    // Catches a unit that is in the moving state without the flags for it, for instance one whose
    // suspension was withdrawn before it came to rest and whose holds are still set.
    if ((MovingFlags & needed) != needed || held || backedTooLong ||
        ((Flags & Water) == 0 && !FrontPointPassable(desc.MaxPassability, true))) {
        Replan();
    }
}

void Unit::OnPathBlocked(float /*angle*/, float /*distance*/) {
    if (IsMoveSuspended()) {
        return;
    }
    UnitState& next = NextUnitState();
    // When the way is clear the kept path is started again. A restart that finds itself blocked
    // leaves the unit in this state, with the old deadline still running.
    if (next.Epoch % kBlockedRetestPeriod == 0 && !CheckPathBlocked(false)) {
        if (Path && !Path->IsEmpty()) {
            StartMove(next, *Path);
        } else {
            SetMovingState(next, UMS_Pathfinding);
        }
        return;
    }
    if (BlockedDeadline < next.Epoch) {
        FailMoving();
    }
}

void Unit::OnReachedGoal(float /*angle*/, float /*distance*/) {
    const UnitDesc& desc = GetUnitDesc();
    UnitState& next = NextUnitState();
    const math::vec3 position = next.Transformation.GetPosition();
    // Fewer than two points means the path's last point has been reached, and there is no further
    // leg to start.
    if (!Path || Path->GetPointCount() < 2) {
        if (HorizontalDistance(position, next.Goal) < next.GoalRadius) {
            StopMoving();
        } else {
            // A partial path ends short of the goal: plan again from here.
            PathfindFailures = 0;
            StopTraces();
            SetMovingState(next, UMS_Pathfinding);
            MovingFlags &= ~(MoveEngineRunning | MoveBackwards);
        }
        return;
    }
    const float d = HorizontalDistance(position, next.Goal);
    // Ends the movement early at random, more likely the nearer the goal: at half the radius, 5
    // has to be below the drawn number plus one. The first test also guarantees a radius above 0
    // for the division.
    if (d < next.GoalRadius && math::TruncateToInt32(d / next.GoalRadius * 10.0f) < RandomInt(10) + 1) {
        if (FollowCallback != nullptr && !InteractionTarget) {
            const ResultCallback follow = FollowCallback;
            // Cleared before the call, so that StopMoving below doesn't report the same callback a
            // second time with 0.
            FollowCallback = nullptr;
            (this->*follow)(1);
        }
        StopMoving();
        return;
    }
    // At least two points were left, so Front() stays valid after this.
    Path->PopFront();
    if ((Flags & Water) == 0 && !FrontPointPassable(desc.MaxPassability, false)) {
        Replan();
        return;
    }
    UpdateTraces(map::GameMap::Instance().GetTerrainType(CurrentUnitState().Transformation.GetPosition()));
    // Read before SetWaypoint replaces it with the next point's terrain. The new leg thus gets the
    // speed and acceleration of the terrain just reached.
    const std::int32_t reached = next.TerrainType;
    next.SetWaypoint(Path->Front());
    next.Acceleration = GetTerrainAcceleration(reached) * SpeedScale;
    const std::int32_t mode = ChooseStartMode(next);
    if (mode == StartTurning) {
        next.MaxSpeed = 0.0f;
        // Only driving is switched off; heading control stays on so that the unit can turn.
        // OnTurning sets MoveDriving again.
        MovingFlags &= ~MoveDriving;
        HoldSpeed();
        SetMovingState(next, UMS_Turning);
    } else {
        next.MaxSpeed = GetTerrainSpeed(reached) * SpeedScale;
        SetMovingState(next, UMS_Moving);
    }
    // Decided anew for each leg, so a unit can change between backing and driving forwards at a
    // waypoint.
    if (mode == StartBackwards) {
        MovingFlags |= MoveBackwards;
    } else {
        MovingFlags &= ~MoveBackwards;
    }
}

void Unit::CheckStopped(float /*angle*/, float /*distance*/) {
    UnitState& next = NextUnitState();
    // Both the speed and the turn rate have to run out before the engine stops.
    if (std::fabs(next.Speed) <= math::Epsilon && std::fabs(next.TurnRate) <= math::Epsilon) {
        SetMovingState(next, UMS_Stopped);
        StopEngine();
    } else if (IsTouchingUnit()) {
        next.Speed *= kBrakingContactFactor;
        Flags |= NextStateChanged;
    }
}

void Unit::OnTurningOnPlace(float angle, float /*distance*/) {
    if (CanTurn()) {
        // A suspended unit waits here, unless AimingWholeUnitState is set: then the turn may still
        // finish.
        if ((IsMoveSuspended() && AimingWholeUnitState == 0) ||
            std::fabs(angle) > kTurnOnPlaceDoneFactor * GetUnitDesc().TurnAcceleration) {
            return;
        }
        if (AimingWholeUnitState == 1) {
            AimingWholeUnitState = 2;
        }
    } else {
        // The unit can't turn, so the attempt ends at once, and the 3 tells this apart from the 2
        // of a finished turn.
        AimingWholeUnitState = 3;
    }
    StopMoving();
}

// Needs a path with at least one point. With a limit of 5, a cell of exactly 5 passes when
// inclusive is false and fails when it is true. A point without a cell passes.
bool Unit::FrontPointPassable(std::int32_t maxPassability, bool inclusive) const {
    const map::CellPtr cell = Path->Front().GetCell();
    if (!cell) {
        return true;
    }
    const std::int32_t passability = cell->GetPassability((Flags & Soldier) != 0);
    return inclusive ? passability < maxPassability : passability <= maxPassability;
}

// ---- The path shortcut ------------------------------------------------------------------------

bool Unit::SmoothPath(map::Path& path) {
    if ((Flags & Aerial) != 0) {
        return false;
    }
    const UnitDesc& desc = GetUnitDesc();
    const UnitState& next = NextUnitState();
    if (next.Epoch < SmoothingEpoch) {
        return false;
    }
    // Set before the length test, so a short path waits for the next period as well.
    SmoothingEpoch = next.Epoch + desc.TuningValue7;  // SmoothingPeriod
    if (path.GetPointCount() < 2) {
        return false;
    }
    map::GridMap& grid = map::GameMap::Instance().Paths;
    // The offset of the corner test in IsShortcutFree: the unit's radius, but no more than one
    // cell, and 0 without a grid.
    const float r = std::min(static_cast<float>(grid.MapSize > 0 ? grid.Grid.CellSize : 0), Radius);
    const math::vec3 from = CurrentUnitState().Transformation.GetPosition();
    const math::vec3 to = next.Transformation.GetPosition();
    math::vec3 heading = to - from;
    // A unit that hasn't moved has no direction; the zero vector then puts the look-ahead point on
    // the unit itself.
    heading = heading.Length() <= math::Epsilon ? math::vec3() : math::Normalize(heading);
    const math::vec3 lookAhead = to + heading * Radius;
    // A temporary first point, so that the path's real first point can be straightened as the
    // middle of three. It is popped after the loop, and every way out of the loop must reach that
    // pop.
    path.PushFront(lookAhead, grid.GetCell(lookAhead));
    // Each round looks at three points and may replace the middle one, so the path's last point
    // stays put. A replaced point becomes the first of the next three.
    for (std::int32_t i = 0; i < desc.SmoothingFactor && static_cast<std::size_t>(i) + 2 < path.GetPointCount();
         ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const math::vec3 a = path.GetPoint(at).Position;
        const math::vec3 b = path.GetPoint(at + 1).Position;
        const math::vec3 c = path.GetPoint(at + 2).Position;
        // The third point is nearer than the second, so the second is a detour. With a at x = 0, b
        // at 10 and c at 4, b moves to 2.
        if (HorizontalDistanceSq(a, c) < HorizontalDistanceSq(a, b)) {
            const math::vec3 middle = (a + c) * 0.5f;
            path.ReplacePoint(at + 1, middle, grid.GetCell(middle));
            continue;
        }
        const math::vec3 ac = a - c;
        const math::vec3 ab = a - b;
        // The cross product is close to 0 when the three points already lie on one line, and there
        // is nothing to straighten.
        if (std::fabs(ac.x * ab.z - ac.z * ab.x) <= math::Epsilon) {
            continue;
        }
        // With a at (0, 0), c at (10, 0) and b at (4, 3), b is pulled onto the line at (4, 0).
        const math::vec3 p = math::ProjectOnLine(b, a, c);
        const map::CellPtr cell = grid.GetCell(p);
        if (!IsShortcutFree(p, cell, path.GetPoint(at + 1).GetCell(), r)) {
            // The first obstructed shortcut ends the pass; the points behind it keep their places
            // until a later one.
            break;
        }
        path.ReplacePoint(at + 1, p, cell);
    }
    path.PopFront();
    return true;
}

bool Unit::IsShortcutFree(const math::vec3& point, const map::CellPtr& cell, const map::CellPtr& replaced,
                          float r) const {
    if (!cell || !IsCellPassable(*cell)) {
        return false;
    }
    const bool soldier = (Flags & Soldier) != 0;
    for (const map::MapObjectPtr& object : NearbyUnits) {
        // A vehicle's shortcut ignores soldiers, while a soldier's takes them into account.
        if ((object->GetFlags() & Soldier) != 0 && !soldier) {
            continue;
        }
        if ((Flags & Water) != 0) {
            const Transformation& placement = object->CurrentState().Transformation;
            // The point is brought into the object's own space, so that the sphere can be tested
            // against its unrotated bounds. A radius of 2 gives a sphere of 5.
            if (object->GetLocalBounds().IntersectsSphere(
                    math::vec4(math::TransformCoord(point, placement.Inverse), kWaterShortcutRadii * Radius))) {
                return false;
            }
        } else if (math::Distance(object->GetCachedPosition(), point) < object->GetRadius() + Radius) {
            return false;
        }
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    if (gameMap.GetTerrainType(point) == UnitTypes::TerrainWater) {
        // On water the corner test below is skipped.
        return true;
    }
    // The corners may be no harder to cross than the cell of the point being replaced, so a
    // shortcut doesn't lead onto worse ground.
    const std::int32_t limit = replaced ? replaced->GetPassability(soldier) : 0;
    for (const float dx : {-r, r}) {
        for (const float dz : {-r, r}) {
            const map::CellPtr corner = gameMap.Paths.GetCell(math::vec3(point.x + dx, point.y, point.z + dz));
            // A corner off the grid counts as blocked.
            if (!corner || corner->GetPassability(soldier) > limit) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace objects
