// A ship and the land: the Connect order that sails a ship into a harbour along the harbour's
// waypoints (approaching the first, entering slowly through them to the last, lying docked)
// and backs it out the same way, and the UnloadTo order that sails to a coast and puts the
// passengers ashore over the ramp, the last aboard first.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/ships/Harbor.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

constexpr std::int32_t kWaterTerrain = 9;
// Passengers go ashore where the water at the goal is at most this deep (metres).
constexpr float kShallowShore = 1.0f;
// A ship enters a dock at this share of its water speed.
constexpr float kEnteringSpeed = 0.5f;
// A harbour leg fails after this many full turns of the ship without coming nearer its point,
// counted from at least this many epochs; nearer means by more than this.
constexpr float kStallTurns = 2.0f;
constexpr std::int32_t kStallMinEpochs = 100;
constexpr float kStallProgress = 0.01f;


// Returns null both for an empty pointer and for an object of another leaf type, so callers need
// one test only. The static_cast is valid only because the leaf id is checked first.
Harbor* AsHarbor(const GameObjectPtr& object) {
    return object && object->GetLeafId() == TypeHarbor ? static_cast<Harbor*>(object.get()) : nullptr;
}

}  // namespace

float Ship::WaterSpeed() const { return GetDesc().TerrainDescriptors[kWaterTerrain].MaxSpeed; }

// ---- Connect ------------------------------------------------------------------------------------

void Ship::Connect(GameObjectCommand& command, GameObjectPtr target) { ExecuteConnect(command, std::move(target)); }

// Undoes both halves of the link. The harbour's child is cleared only while it is this ship, so a
// berth held by another ship is left alone, and that must come before ReleaseParent because the
// harbour is reached through Parent.
void Ship::LeaveHarbor() {
    NextStateRecord.ShipHarborState = HarborFree;
    Flags |= NextStateChanged;
    if (Parent && Parent->GetChild().get() == this) {
        const UnitPtr harbor = Parent;
        harbor->SetChild(UnitPtr());
    }
    ReleaseParent();
}

// Parent must be a harbour, which ExecuteConnect checks before both calls. The waypoints are taken
// in order going in and reversed going out: with three of them, 0, 1, 2 or 2, 1, 0.
void Ship::StartHarborPath(bool inwards) {
    const Harbor& harbor = static_cast<const Harbor&>(*Parent);
    const std::int32_t count = harbor.GetDesc().WaypointCount;
    map::GridMap& grid = map::GameMap::Instance().Paths;
    UnitState& next = NextUnitState();
    const map::PathPtr path(new map::Path);
    for (std::int32_t i = 0; i < count; ++i) {
        const math::vec3 point = harbor.GetWaypointPosition(inwards ? i : count - 1 - i);
        path->PushBack(point, grid.GetCell(point));
        // Overwritten on each pass, so the goal ends as the last point of the path, the one
        // ExecuteConnect measures its arrival against.
        next.Goal = point;
    }
    // Calls the base version on purpose: Ship::SetPath thins a path by PathStep and could drop
    // harbour waypoints.
    Unit::SetPath(path);
    StartHarborLeg();
    StartMove(next, *Path);
    // Whatever leg the start chose, the manoeuvre drives along its points from here.
    ReleaseSpeed();
    ReleaseTurn();
    Flags |= NextStateChanged;
    SetMovingState(next, inwards ? UMS_Slowdown : UMS_Accelerating);
    next.MaxSpeed = WaterSpeed() * (inwards ? kEnteringSpeed : 1.0f);
    next.TargetSpeed = next.MaxSpeed;
    MovingFlags = (MovingFlags | MoveHarborManoeuvre | MoveUnderWay | MoveDriving | MoveHeadingControl) &
                  ~MoveBackwards;
    // MaxSpeed stays a positive limit and only the target gets the minus sign: a MaxSpeed of 10
    // with a BackMovingSpeedCoef of 0.5 gives a target of -5.
    if (!inwards) {
        MovingFlags |= MoveBackwards;
        next.TargetSpeed = -next.MaxSpeed * GetDesc().BackMovingSpeedCoef;
    }
}

// Called again and again while the order runs. A new order with a target claims that harbour and
// approaches it, one without a target leaves the harbour the ship is linked to. Later calls wait
// for the ship to brake, then use ShipHarborState to choose the next stage or the end.
void Ship::ExecuteConnect(GameObjectCommand& command, GameObjectPtr target) {
    ShipState& next = NextShipState();
    if (command.Status == Command::StatusNew) {
        if ((Flags & Strategic) == 0) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        if (target) {
            Harbor* harbor = AsHarbor(target);
            // A harbour without waypoints cannot be sailed into.
            if (harbor == nullptr || harbor->GetDesc().WaypointCount <= 0) {
                command.Status = Command::StatusFailed;
                return;
            }
            StopMoving();
            // A harbour takes one ship at a time. The child is set when the approach begins, not
            // at docking, so a second ship is refused while the first is still on its way.
            if (harbor->GetChild()) {
                command.Status = Command::StatusFailed;
                return;
            }
            const UnitPtr self(this);
            harbor->SetChild(self);
            SetParent(UnitPtr(harbor));
            // Its harbour is no obstacle to the ship from now on.
            ForceNeighbourRefresh();
            // No result callback is passed, because the later calls of this method watch
            // MovingState themselves.
            SetMoveGoal(harbor->GetWaypointPosition(0), GetDesc().DistanceToDestination, nullptr);
            next.ShipHarborState = HarborApproaching;
            Flags |= NextStateChanged;
            return;
        }
        if (AsHarbor(Parent) == nullptr) {
            command.Status = Command::StatusFailed;
            return;
        }
        next.ShipHarborState = HarborLeaving;
        StartHarborPath(false);
        return;
    }

    // An order to leave has no target, so the harbour to watch is the one the ship is linked to.
    const GameObjectPtr harbor = target ? target : GameObjectPtr(Parent.get());
    if (command.Status == Command::StatusCancelRequested || !harbor || harbor->IsDeadOrDying()) {
        // A manoeuvre under way is finished first: the order ends once it has braked.
        if (!IsDeadOrDying() && (MovingFlags & MoveHarborManoeuvre) != 0 && next.MovingState != UMS_Braking) {
            return;
        }
        // Reached at once by a dead ship, or by one with no manoeuvre under way; the berth is
        // given up in either case.
        MovingFlags &= ~MoveHarborManoeuvre;
        LeaveHarbor();
        command.Status = Command::StatusFailed;
        return;
    }
    if (next.MovingState != UMS_Braking) {
        return;
    }
    // Braking alone does not prove arrival, since StepHarborPath also stops a ship that has
    // stalled. The distance to the goal tells the two apart.
    const bool within = math::Distance(next.Transformation.GetPosition(), next.Goal) <= GetDesc().DistanceToDestination;
    const auto fail = [&] {
        MovingFlags &= ~MoveHarborManoeuvre;
        LeaveHarbor();
        command.Status = Command::StatusFailed;
    };
    switch (next.ShipHarborState) {
        case HarborApproaching:
            // A link dropped on the way leaves no harbour to enter.
            if (!within || AsHarbor(Parent) == nullptr) {
                fail();
                return;
            }
            // The status stays as it is here: approaching and entering are two stages of one
            // order, and only docking completes it.
            next.ShipHarborState = HarborEntering;
            StartHarborPath(true);
            return;
        case HarborEntering:
            if (!within) {
                fail();
                return;
            }
            MovingFlags &= ~MoveHarborManoeuvre;
            // The link to the harbour is kept while docked. GetBoardingPoint needs it, and so does
            // the later order to leave.
            next.ShipHarborState = HarborDocked;
            Flags |= NextStateChanged;
            command.Status = Command::StatusDone;
            return;
        case HarborLeaving:
            if (!within) {
                fail();
                return;
            }
            MovingFlags &= ~MoveHarborManoeuvre;
            LeaveHarbor();
            command.Status = Command::StatusDone;
            return;
        default:
            return;
    }
}

// ---- The manoeuvres' path steps -----------------------------------------------------------------

void Ship::StartHarborLeg() {
    // The largest float makes the first distance measured on a leg count as progress, however far
    // the point is.
    HarborLegNearest = math::MaxFloat;
    HarborLegProgressEpoch = NextUnitState().Epoch;
}

// Run for each step of a manoeuvre. Outside the tolerance it only watches for a stall; inside it,
// the ship goes on to the next point, or stops when fewer than stopBelow points remain.
void Ship::StepHarborPath(float distance, float tolerance, std::size_t stopBelow) {
    if (!Path) {
        StopMoving();
        return;
    }
    const std::int32_t epoch = NextUnitState().Epoch;
    if (std::fabs(distance) > tolerance) {
        // The record moves only on a gain above kStallProgress, so with a nearest of 50, a
        // distance of 49.995 changes nothing and 49.9 restarts the wait. Smaller gains still add
        // up, as the old record is kept until they pass the threshold.
        if (std::fabs(distance) < HarborLegNearest - kStallProgress) {
            HarborLegNearest = std::fabs(distance);
            HarborLegProgressEpoch = epoch;
            return;
        }
        // The slowest turn of a manoeuvre is the one backing out.
        const ShipDesc& desc = GetDesc();
        const float rate = desc.MaxTurnSpeed * SpeedScale * std::min(desc.BackMovingSpeedCoef, 1.0f);
        // Two full turns at a rate of 0.02 take about 628 epochs; at 0.2 they take about 63, which
        // the minimum raises to 100. A rate near zero gives 0 and so the minimum too, avoiding the
        // division. The 1e6 cap keeps the cast within the integer's range.
        const float turns = rate > math::Epsilon ? kStallTurns * math::TwoPi / rate : 0.0f;
        const std::int32_t patience = std::max(kStallMinEpochs, static_cast<std::int32_t>(std::min(turns, 1e6f)));
        if (epoch - HarborLegProgressEpoch > patience) {
            StopMoving();
        }
        return;
    }
    // With stopBelow at 2, the last point ends the path, and PopFront below always leaves a point
    // for Front to return.
    if (Path->GetPointCount() < stopBelow) {
        StopMoving();
        return;
    }
    Path->PopFront();
    NextUnitState().SetWaypoint(Path->Front());
    // The stall count starts afresh, so patience applies to each leg and not to the whole path.
    StartHarborLeg();
    Flags |= NextStateChanged;
}

void Ship::OnAccelerating(float /*angle*/, float distance) {
    StepHarborPath(distance, GetDesc().DistanceToDestination, 2);
}

// The tolerance tightens as points are used up. With four waypoints and a DistanceToDestination of
// 8 it is 8, 6, 4 and then 2, so the ship lies closest to the last point. Without a path or
// harbour waypoints the full tolerance stands, which also avoids dividing by zero.
void Ship::OnSlowdown(float /*angle*/, float distance) {
    const Harbor* harbor = AsHarbor(Parent);
    const std::int32_t count = harbor != nullptr ? harbor->GetDesc().WaypointCount : 0;
    float tolerance = GetDesc().DistanceToDestination;
    if (Path && count > 0) {
        tolerance *= static_cast<float>(Path->GetPointCount()) / static_cast<float>(count);
    }
    StepHarborPath(distance, tolerance, 2);
}

// ---- UnloadTo -----------------------------------------------------------------------------------

void Ship::UnloadTo(GameObjectCommand& command, const math::vec3& position) {
    const ShipDesc& desc = GetDesc();
    const bool player = command.Origin == Command::OriginPlayer;
    const auto done = [&] {
        ResetAttachedUnit();
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        CompleteCommand(command);
    };
    const auto sailTo = [&] {
        // Results of an earlier move are cleared first, or the next call would take them for the
        // result of this one.
        OrderProgress &= ~(OP_MoveDone | OP_MoveFailed);
        SetMoveGoal(position, desc.DistanceToDestination, &Unit::OnMoveResult);
    };
    if (command.Status == Command::StatusNew) {
        // The status is left at new, so the order has not begun and the same tests are made on the
        // next call.
        if ((MovingFlags & MoveHarborManoeuvre) != 0 || HasAttachedUnit()) {
            return;
        }
        SetUnitFlags(AcknowledgeBit, player);
        if (Passengers.IsEmpty()) {
            CompleteCommand(command);
            return;
        }
        if (!map::GameMap::Instance().IsInside(position)) {
            RejectCommand(command, desc.AcknowledgeSound.CommandFailed);
            return;
        }
        command.Status = Command::StatusStarted;
        ScriptResetIdle();
        if (player) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        sailTo();
        // In this order the bit means that unloading has begun. It is set when the first passenger
        // is attached, and from then on the sailing part below is no longer reached while
        // passengers remain.
        UnitFlags &= ~PartnerReachedBit;
        return;
    }

    const bool cancelled = command.Status == Command::StatusCancelRequested;
    // A cancel does not strand a passenger already on the ramp: the order goes on until that one
    // has left.
    if (IsDeadOrDying() || (cancelled && !HasAttachedUnit())) {
        done();
        return;
    }
    const map::CellPtr goal = map::GameMap::Instance().Paths.GetCell(NextStateRecord.Goal);
    // WaterDepth is in hundredths of a metre, so 80 is 0.8 m and passes while 120 does not. The
    // goal is tested as well as the water at the bow, which keeps a ship bound for deep water from
    // unloading at a shallow it passes.
    const bool shallowGoal = goal && static_cast<float>(goal->WaterDepth) * 0.01f <= kShallowShore;
    if (desc.UnloadType == UnloadType::OnLand && (UnitFlags & PartnerReachedBit) == 0 && !Passengers.IsEmpty() &&
        shallowGoal && CanTransferUnits()) {
        Halt();
        SetAttachedUnit(Passengers.GetLast());
        UnitFlags |= PartnerReachedBit;
        return;
    }
    if (!Passengers.IsEmpty() && (UnitFlags & PartnerReachedBit) != 0) {
        // Counts calls, not time: a delay of 3 lets two calls pass and unloads on the third.
        if (--AttachedUnitDelay > 0) {
            return;
        }
        UnloadPassenger(Passengers.GetLast(), false);
        // After a cancel nobody new is attached, so the test for a cancelled order above can end
        // it on a later call.
        if (!Passengers.IsEmpty() && !cancelled) {
            SetAttachedUnit(Passengers.GetLast());
        }
        return;
    }
    if (Passengers.IsEmpty()) {
        done();
        return;
    }
    // Still on the way.
    if ((OrderProgress & OP_MoveDone) != 0) {
        // At the point with no shore to put the passengers on.
        OrderProgress &= ~(OP_MoveDone | OP_MoveFailed);
        // The order completes here with the passengers still aboard.
        done();
        return;
    }
    if ((OrderProgress & OP_MoveFailed) == 0) {
        return;
    }
    OrderProgress &= ~(OP_MoveDone | OP_MoveFailed);
    const bool ordered = command.Origin == Command::OriginPlayer || command.Origin == Command::OriginGroup;
    switch (GetMoveStatus()) {
        case 3:
            if (ordered) {
                OnChangeDislocation(CurrentStateRecord.Transformation.GetPosition());
            }
            done();
            return;
        case 5:
            // Puts back the bit cleared above, so the next call asks for the move status again.
            OrderProgress |= OP_MoveFailed;
            return;
        case 6:
            if (ordered) {
                OnChangeDislocation(CurrentStateRecord.Transformation.GetPosition());
            }
            // Repeats the clean-up of done, which cannot be used here because it would complete
            // the command instead of rejecting it.
            ResetAttachedUnit();
            if (player) {
                UnitFlags &= ~PlayerLinkOrderBit;
            }
            RejectCommand(command, desc.AcknowledgeSound.LowFuel);
            return;
        default:
            // Any other failure sets the same goal again, and the order stays under way.
            sailTo();
            return;
    }
}

}  // namespace objects
