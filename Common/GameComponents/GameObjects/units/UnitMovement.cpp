// The unit's movement model: how a movement is started, stopped, suspended, resumed and failed,
// what it reports to its callback, and the moving-state table the motion step dispatches on.

#include <algorithm>
#include <array>
#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

// The trace names of the moving states, as the state log writes them.
constexpr std::array<const wchar_t*, Unit::MovingStateCount> kMovingStateNames = {
    L"Stopped",  L"Pathfinding", L"PathfindingFailed", L"PathBlocked", L"ReachedGoal",
    L"Accelerating", L"Slowdown", L"NewCommand", L"Braking", L"Suspended",
    L"Suspending", L"Turning", L"TurningOnPlace", L"Moving", L"IdleMoving",
};

}  // namespace

// The name table is indexed by the state's number, so its order has to follow the moving states. A
// number out of range gives an empty string.
const wchar_t* Unit::GetMovingStateName(std::int32_t state) {
    return state >= 0 && state < MovingStateCount ? kMovingStateNames[static_cast<std::size_t>(state)] : L"";
}

void Unit::WriteMoveLog(const wchar_t* what) const {
    // Tested first, so units that aren't logged don't pay for the formatting.
    if ((Flags & Logged) != 0) {
        debug::WriteLogLine((common::format(L"Unit(%i,%i) %s") % Id % NextUnitState().Epoch % what).str());
    }
}

// ---- Starting, stopping and failing -------------------------------------------------------------

void Unit::SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback) {
    // A callback still waiting from an earlier movement is replaced without being called. Whoever
    // needs it told has to halt that movement first.
    MoveCallback = callback;
    ResetCarrier();
    UnitState& next = NextUnitState();
    next.Goal = goal;
    // A goal radius below the waypoint tolerance is raised to it: 0 with a DistanceToDestination
    // of 2 becomes 2. Otherwise a unit could reach its last waypoint and still not count as being
    // at the goal.
    next.GoalRadius = std::max(GetUnitDesc().DistanceToDestination, radius);
    Flags |= NextStateChanged;
    PathfindFailures = 0;
    // A unit stepping aside goes on with its own plan.
    if ((MovingFlags & MoveSteppingAside) == 0) {
        RetryPathfindingIn(RandomInt(4));
    }
    // StopMoving does nothing without this flag, so it marks that there is a movement to end and
    // report.
    MovingFlags |= MoveUnderWay;
    StopWholeUnitGuns();
}

// Stops the drive and waits in UMS_PathfindingFailed until the given number of epochs has passed.
// With 0, the handler goes on to the search the next time it runs.
void Unit::RetryPathfindingIn(std::int32_t epochs) {
    MovingFlags &= ~(MoveDriving | MoveHeadingControl | MoveEngineRunning | MoveBackwards);
    HoldSpeed();
    HoldTurn();
    UnitState& next = NextUnitState();
    RetryEpoch = next.Epoch + epochs;
    SetMovingState(next, UMS_PathfindingFailed);
}

void Unit::StopMoving() {
    // Makes a second call harmless: the callbacks are told just once per movement.
    if ((MovingFlags & MoveUnderWay) == 0) {
        return;
    }
    Path.reset();
    UnitState& next = NextUnitState();
    // The unit is still rolling at this point. CheckStopped takes it from here to UMS_Stopped and
    // turns the engine off, which is why MoveEngineRunning isn't cleared below.
    SetMovingState(next, UMS_Braking);
    MovingFlags &= ~(MoveDriving | MoveHeadingControl | MoveBackwards);
    HoldSpeed();
    HoldTurn();
    ClearBlockers();
    // The movement has ended before it is reported, so that a callback starting the next one
    // finds it under way.
    MovingFlags &= ~MoveUnderWay;
    // The code depends on where the unit is, not on why it was stopped.
    FinishMoveCallback(IsNearGoal(next) ? MoveReached : MoveStoppedShort);
    if (FollowCallback != nullptr && !InteractionTarget) {
        // Taken out of the field before the call, so the callback can set a new one. It gets 0
        // here and 1 when OnReachedGoal ends the movement early.
        const ResultCallback follow = FollowCallback;
        FollowCallback = nullptr;
        (this->*follow)(0);
    }
    UnitFlags &= ~AssaultBit;
    // The end of a give-way run: the soldier takes its behaviour's stance again.
    if ((MovingFlags & MoveSteppingAside) != 0) {
        MovingFlags &= ~MoveSteppingAside;
        SetSoldierBehaviour(SoldierBehaviour);
    }
}

void Unit::Halt() {
    // Reported first, which uses up the callback, so StopMoving doesn't report the same one again.
    // A movement started from inside this callback is ended by the next line.
    FinishMoveCallback(MoveHalted);
    StopMoving();
}

void Unit::StopMovingLogged() {
    WriteMoveLog(L"Stopped");
    Halt();
}

void Unit::FailMoving() {
    // There is no result code of its own for a failure: the callback sees MoveReached or
    // MoveStoppedShort, depending on the distance to the goal.
    StopMoving();
    WriteMoveLog(L"FailMoving");
}

void Unit::FinishMoveCallback(std::int32_t code) {
    if (MoveCallback != nullptr) {
        // Copied and cleared before the call, because the callback may start a movement and store
        // a new callback, which must survive.
        const ResultCallback callback = MoveCallback;
        MoveCallback = nullptr;
        (this->*callback)(code);
    }
}

// ---- Suspension -------------------------------------------------------------------------------

void Unit::SuspendMoving() {
    // Suspensions are counted, and just the first one acts: after two calls, one ResumeMoving
    // leaves the unit suspended. The count goes up even when the function returns here.
    if (++SuspendCount != 1 || (MovingFlags & MoveSuspended) != 0) {
        return;
    }
    HoldSpeed();
    HoldTurn();
    // Withdraws a resume that hasn't been carried out yet. The unit counts as suspended only when
    // UpdateSuspension finds it at rest.
    MovingFlags = (MovingFlags & ~MoveResumeRequested) | MoveSuspending;
    if (MoveCallback != nullptr) {
        (this->*MoveCallback)(MoveSuspendedCode);
    }
    WriteMoveLog(L"Suspended");
}

void Unit::ResumeMoving() {
    // Every stop of all actions resumes, suspended or not: a count of 0 stays 0.
    if (SuspendCount <= 0 || --SuspendCount != 0) {
        return;
    }
    // Only a request; UpdateSuspension carries it out in the motion step.
    MovingFlags = (MovingFlags & ~MoveSuspending) | MoveResumeRequested;
    WriteMoveLog(L"Resumed");
}

void Unit::UpdateSuspension() {
    const UnitState& next = NextUnitState();
    // Suspending becomes suspended once both speed and turn rate have run out.
    if ((MovingFlags & MoveSuspending) != 0 && std::fabs(next.Speed) <= math::Epsilon &&
        std::fabs(next.TurnRate) <= math::Epsilon) {
        MovingFlags = (MovingFlags & ~MoveSuspending) | MoveSuspended;
        StopTraces();
    } else if ((MovingFlags & MoveResumeRequested) != 0) {
        // If the unit was resumed before it came to rest, its moving state is left as it is. The
        // holds remain, and UpdateMovement answers them with a new plan.
        if ((MovingFlags & MoveSuspended) != 0) {
            MovingFlags &= ~MoveSuspended;
            if ((MovingFlags & MoveUnderWay) == 0 || !CanMove() || (Flags & (Dead | Dying)) != 0) {
                StopEngine();
                SetMovingState(NextUnitState(), UMS_Stopped);
            } else {
                // The unit searches again instead of taking up its old path.
                SetMovingState(NextUnitState(), UMS_Pathfinding);
            }
        }
        MovingFlags &= ~MoveResumeRequested;
    }
}

// ---- State and speed holds --------------------------------------------------------------------

void Unit::SetMovingState(UnitState& state, std::int32_t movingState) {
    // Only records the state. Its handler runs when RunMovingStateHandler is next called, so a
    // handler that changes the state doesn't enter the new one at once.
    state.MovingState = movingState;
    Flags |= NextStateChanged;
    if ((Flags & Logged) != 0) {
        debug::WriteLogLine((common::format(L"UnitState(%i,%i): %s") % Id % state.Epoch %
                             GetMovingStateName(movingState))
                                .str());
    }
}

// Doesn't stop the unit: UpdateSpeed brings the speed down to the 0 target step by step and leaves
// that target alone while the flag is set.
void Unit::HoldSpeed() {
    NextUnitState().TargetSpeed = 0.0f;
    MovingFlags |= MoveSpeedHeld;
}

// Restores no speed. UpdateSpeed picks the target again from MaxSpeed in its next pass.
void Unit::ReleaseSpeed() { MovingFlags &= ~MoveSpeedHeld; }

// The turning counterpart of HoldSpeed: UpdateTurning lets the rate run down to 0 and chooses no
// new one.
void Unit::HoldTurn() {
    NextUnitState().TargetTurnRate = 0.0f;
    MovingFlags |= MoveTurnHeld;
}

void Unit::ReleaseTurn() { MovingFlags &= ~MoveTurnHeld; }

bool Unit::IsNearGoal(const UnitState& state) const {
    return HorizontalDistance(state.Transformation.GetPosition(), state.Goal) < state.GoalRadius;
}

std::int32_t Unit::GetMoveStatus() const { return MoveStatus(CanMove()); }

std::int32_t Unit::GetTurnStatus() const { return MoveStatus(CanTurn()); }

std::int32_t Unit::MoveStatus(bool able) const {
    // The first match wins, so the order is a ranking: a unit held by a link that also can't move
    // gives 5 and not 3.
    if ((MovingFlags & (MoveHeldByLink | MoveSteppingAside)) != 0) {
        return 5;
    }
    if (!able) {
        return 3;
    }
    if ((Flags & (Drawable | Cargo)) != 0) {
        return 7;
    }
    // A unit whose desc has no fuel never reports an empty tank.
    if (Desc->Fuel > 0 && Fuel <= math::Epsilon) {
        return 6;
    }
    return 2;
}

void Unit::SetSpeedScale(float factor) {
    SpeedScale = factor;
    UnitState& next = NextUnitState();
    const UnitDesc& desc = GetUnitDesc();
    // States that are using their limits get them rescaled at once. The others need nothing here,
    // because StartMove applies SpeedScale when the next leg begins.
    switch (next.MovingState) {
        case UMS_ReachedGoal:
        case UMS_Turning:
        case UMS_Moving:
            next.MaxTurnRate = desc.MaxTurnSpeed * factor;
            next.TurnAccel = desc.TurnAcceleration * factor;
            next.Acceleration = GetTerrainAcceleration(next.TerrainType) * factor;
            // A turning unit must keep its MaxSpeed of 0; OnTurning applies the new scale when it
            // drives off.
            if (next.MovingState != UMS_Turning) {
                next.MaxSpeed = GetTerrainSpeed(next.TerrainType) * factor;
                next.TargetSpeed = next.MaxSpeed;
            }
            Flags |= NextStateChanged;
            break;
        case UMS_TurningOnPlace:
            next.MaxTurnRate = desc.MaxTurnSpeed * factor;
            next.TurnAccel = desc.TurnAcceleration * factor;
            Flags |= NextStateChanged;
            break;
        default:
            break;
    }
}

// ---- Waypoints and the cached position --------------------------------------------------------

void Unit::ResetWaypoint(const math::vec3& position) {
    const map::PathPoint point(position, map::GameMap::Instance().Paths.GetCell(position));
    // Written to both states, so that the current one doesn't keep the old waypoint until the next
    // epoch.
    CurrentUnitState().SetWaypoint(point);
    NextUnitState().SetWaypoint(point);
    Flags |= NextStateChanged;
}

void Unit::ForceNeighbourRefresh() { NeighbourRefreshEpoch = NextUnitState().Epoch; }

// Steering follows LookTarget and speed control follows Waypoint; here both get the same point. A
// point without a cell leaves TerrainType at its last value.
void UnitState::SetWaypoint(const map::PathPoint& point) {
    Waypoint = point.Position;
    LookTarget = point.Position;
    if (point.Cell) {
        TerrainType = point.Cell->GetTerrainType();
    }
}

// The limits MaxSpeed and MaxTurnRate stay, and so do the unit's hold flags, which aren't part of
// this state.
void UnitState::ClearMotion() {
    Speed = 0.0f;
    TargetSpeed = 0.0f;
    Acceleration = 0.0f;
    TurnRate = 0.0f;
    TargetTurnRate = 0.0f;
    TurnAccel = 0.0f;
}

// ---- The moving-state table -------------------------------------------------------------------

void Unit::RunMovingStateHandler(std::int32_t state, float angle, float distance) {
    // Filled once; a family changes a state's behaviour by overriding the handler's operation.
    static const std::array<MovingHandler, MovingStateCount> handlers = {
        &Unit::OnStopped,          &Unit::OnPathfinding,  &Unit::OnPathfindingFailed, &Unit::OnPathBlocked,
        &Unit::OnReachedGoal,      &Unit::OnAccelerating, &Unit::OnSlowdown,          &Unit::OnIdleMovingState,
        &Unit::CheckStopped,       &Unit::OnIdleMovingState, &Unit::OnIdleMovingState, &Unit::OnTurning,
        &Unit::OnTurningOnPlace,   &Unit::UpdateMovement, &Unit::OnIdleMovingState,
    };
    // The table is indexed by the state's number, in the same order as the names above, so a new
    // state needs an entry in both. A number out of range runs no handler.
    if (state >= 0 && state < MovingStateCount) {
        (this->*handlers[static_cast<std::size_t>(state)])(angle, distance);
    }
}

void Unit::ClearBlockers() {
    for (const map::MapObjectPtr& blocker : Blockers) {
        // The flag has to be cleared while the list still knows the units; after Clear() nothing
        // here could find them.
        blocker->SetFlags(ShowBounds, false);
    }
    Blockers.Clear();
}

}  // namespace objects
