// A unit relative to another object or a point, without a path of its own: the towing link
// between a tractor (parent) and the unit it tows (child) and the dragging of the child, the
// interaction target a unit approaches or follows, turning on the spot, and the orders that use
// them: hitch and unhitch, drive to a point and unhitch there, follow, and the nested disables
// of the movement.

#include <cmath>
#include <limits>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitLinkChanges.h"

namespace objects {

namespace {

// The child follows the tow bar straight while the bar bends less than this.
constexpr float kGentleBend = 0.7853982f;
// On a sharp bend the child's heading keeps this much of its offset from the parent's.
constexpr float kSharpBendKeep = 0.95f;
// A follower re-plans at most this often.
constexpr std::int32_t kApproachPeriod = 15;
// Docking steps: position and heading per epoch, and the gap that counts as docked.
constexpr float kDockStep = 0.1f;
// The reach at which a tractor stops to hitch, in connector distances.
constexpr float kHitchReach = 1.5f;

// Drops the height, so bends, reaches and docking gaps measured through it are horizontal, with
// world z as the second component.
math::vec2 Flat(const math::vec3& v) { return math::vec2(v.x, v.z); }

// The horizontal vector turned by the heading change `angle` (a positive heading turns +x
// towards -z).
math::vec3 TurnedFlat(const math::vec3& v, float angle) {
    // With an angle of pi/2, c is 0 and s is 1, so (0, 0, 1) becomes (1, 0, 0). The height of the
    // result is zero whatever came in.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return math::vec3(v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c);
}

}  // namespace

// ---- Links ------------------------------------------------------------------------------------

void Unit::SetChild(const UnitPtr& unit) {
    // Writes this side of the link alone: whoever joins two units must also call SetParent on the
    // child, as Connect does. A former child is let go first, so it does not keep a Parent that no
    // longer tows it.
    ReleaseChild();
    Child = unit;
    NoteUnitLinksChanged();
}

// The mirror of SetChild: it leaves the new parent's Child alone. An empty pointer simply unlinks.
void Unit::SetParent(const UnitPtr& unit) {
    ReleaseParent();
    Parent = unit;
    NoteUnitLinksChanged();
}

// ReleaseParent and ReleaseChild call each other through the setters. Each clears its own field
// before it calls the other side, so the call that comes back finds nothing to release and the
// recursion ends.
void Unit::ReleaseParent() {
    if (!Parent) {
        return;
    }
    // The local pointer still names the tractor after the field is cleared; the calls below need
    // it.
    const UnitPtr former = std::move(Parent);
    Parent.reset();
    NoteUnitLinksChanged();
    former->SetChild(UnitPtr());
    UnitState& next = NextUnitState();
    // Between two living units the released one stops dead. If either is dead or dying, its
    // present speed is left and just the target speed becomes zero.
    if (IsDeadOrDying() || former->IsDeadOrDying()) {
        next.TargetSpeed = 0.0f;
    } else {
        next.Speed = 0.0f;
    }
    Flags |= NextStateChanged;
}

void Unit::ReleaseChild() {
    if (!Child) {
        return;
    }
    const UnitPtr child = std::move(Child);
    Child.reset();
    NoteUnitLinksChanged();
    // The abandoning of a crewless child of a dead tractor joins with the cargo orders.
    if (!child->IsDeadOrDying() && (child->Flags2 & Own) != 0) {
        // Gives back the flag that Connect took away when the unit was hitched.
        child->Flags |= OwnSelectable;
    }
    // Runs the child's ReleaseParent if it still points here. That in turn calls SetChild on this
    // unit, which finds Child already empty.
    child->SetParent(UnitPtr());
    child->OrderProgress &= ~OP_TransportMode;
    if (!IsDeadOrDying() && !child->IsDeadOrDying()) {
        NearbyUnits.Insert(map::MapObjectPtr(child.get()));
    }
}

// The caller picks the placement, current or next, for which the world position is wanted. Without
// a model or a valid connector locator, the placement's own origin stands in for the connector.
math::vec3 Unit::GetConnectorPosition(const Transformation& placement) const {
    const std::int32_t locator = GetUnitDesc().ConnectorLocator;
    if (!Model.Model || !Model.IsValidLocator(locator)) {
        return placement.GetPosition();
    }
    return math::TransformCoord(Model.GetLocatorPosition(locator), placement.Matrix);
}

// Works out the child's next placement from the tractor's next one and the child's current one, so
// the tractor must have its next placement before this runs.
void Unit::UpdateTowedPlacement() {
    if (!Child) {
        return;
    }
    Unit& child = *Child;
    const UnitState& parentNow = CurrentUnitState();
    const UnitState& parentNext = NextUnitState();
    const UnitState& childNow = child.CurrentUnitState();
    UnitState& childNext = child.NextUnitState();
    const math::vec3 c1 = GetConnectorPosition(parentNext.Transformation);
    const math::vec3 c2 = child.GetConnectorPosition(childNow.Transformation);
    const math::vec3 k = childNow.Transformation.GetPosition();
    const math::vec3 p = parentNext.Transformation.GetPosition();
    // The bar runs from the child's origin to its own connector. From it, f is the angle to the
    // tractor's origin and h the angle to the tractor's connector; their difference tells how
    // sharply the pair is bent.
    const math::vec2 bar = Flat(c2 - k);
    const float f = math::AngleBetween2D(bar, Flat(p - k));
    const float h = math::AngleBetween2D(bar, Flat(c1 - k));
    math::vec3 position = k;
    float heading = childNow.Transformation.Angle;
    if (std::fabs(f - h) <= kGentleBend) {
        // The tow bar keeps its length: the child closes on the parent's connector along it.
        const math::vec3 toward(c1.x - k.x, 0.0f, c1.z - k.z);
        const float reach = Flat(toward).Length();
        // With a bar of 5 and a reach of 5.2 the child moves 0.2 along the line, which leaves it
        // exactly one bar length from the connector. A reach shorter than the bar gives a negative
        // factor and pushes the child back. At almost no reach there is no direction to divide by,
        // and it stays where it is.
        if (reach > math::Epsilon) {
            position = k + toward * ((reach - bar.Length()) / reach);
        }
        heading += h;
    } else {
        // On a sharp bend the child is carried by the gap between the two connectors, turned by as
        // much as the tractor's heading changes in this step.
        const float turn = parentNext.Transformation.Angle - parentNow.Transformation.Angle;
        position = k + TurnedFlat(math::vec3(c1.x - c2.x, 0.0f, c1.z - c2.z), turn);
        const float behind = math::WrapAngleNear(heading, parentNext.Transformation.Angle - math::Pi, math::Pi);
        // If behind is 0.6 and the heading 1.0, the offset of 0.4 shrinks to 0.38 and the new
        // heading is 0.98. The child thus swings into line over many epochs and does not snap
        // round.
        heading = behind + (heading - behind) * kSharpBendKeep;
    }
    childNext.Transformation.Angle = math::NormalizeAngle(heading);
    // Build is handed just the position, so the new angle has to be stored before it.
    childNext.Transformation.Build(position);
    child.MovingFlags |= MovedThisEpoch | TurnedThisEpoch;
    child.Flags |= NextStateChanged | PlacementChanged;
    if ((child.Flags & Aerial) == 0) {
        child.ForceFixPlacement();
    }
}

// ---- Interaction target -----------------------------------------------------------------------

void Unit::SetInteractionTarget(const GameObjectPtr& target, float distance) {
    InteractionTarget = target;
    InteractionDistance = distance;
    // Forgets the time of the last check, so a new target does not wait out the period begun for
    // the one before it.
    InteractionCheckEpoch = 0;
}

// The distance keeps its old value, which does no harm: the range test answers false while there
// is no target.
void Unit::ResetInteractionTarget() {
    InteractionTarget.reset();
    FollowCallback = nullptr;
}

// Compares the target's current position with this unit's next one, height included. The limit
// itself counts as in range.
bool Unit::IsInteractionTargetInRange() const {
    if (!InteractionTarget) {
        return false;
    }
    const math::vec3 there = InteractionTarget->CurrentState().Transformation.GetPosition();
    const math::vec3 here = NextUnitState().Transformation.GetPosition();
    return math::DistanceSq(here, there) <= InteractionDistance * InteractionDistance;
}

// Keeps a unit near its interaction target. With a FollowCallback, reaching the target ends the
// approach; without one the target stays, and the unit sets out again whenever it has moved too
// far off.
void Unit::UpdateApproach() {
    // A supply unit's partner in reach stops the approach; its callback may end the service.
    if (!InteractionTarget || CheckServiceRange() || !InteractionTarget) {
        return;
    }
    if (FollowCallback != nullptr && IsInteractionTargetInRange()) {
        (this->*FollowCallback)(1);
        ResetInteractionTarget();
        return;
    }
    const std::int32_t epoch = NextUnitState().Epoch;
    // After a check at epoch 100 the next one happens at 115. The range test with the callback
    // above is not held back by this.
    if (epoch < InteractionCheckEpoch + kApproachPeriod) {
        return;
    }
    InteractionCheckEpoch = epoch;
    if (InteractionTarget->IsDeadOrDying()) {
        InteractionTarget.reset();
        StopMoving();
        return;
    }
    const math::vec3 target = InteractionTarget->CurrentState().Transformation.GetPosition();
    const float reach = InteractionDistance * InteractionDistance;
    const UnitState& next = NextUnitState();
    if ((MovingFlags & MoveUnderWay) != 0) {
        // The present route is kept while its goal still lies within the distance of the target.
        // With a distance of 10, a target 8 away from the goal changes nothing, and one 12 away
        // causes a new plan. A blocked or failed path is planned again in either case.
        if (math::DistanceSq(next.Goal, target) <= reach && next.MovingState != UMS_PathBlocked &&
            next.MovingState != UMS_PathfindingFailed) {
            return;
        }
    } else if (math::DistanceSq(CurrentUnitState().Transformation.GetPosition(), target) <= reach) {
        return;
    }
    // The old movement is closed before the new goal is set: first a whole-unit turn, then the
    // earlier move's callback, which is told that it was replaced.
    CancelWholeUnitTurn();
    FinishMoveCallback(MoveReplaced);
    SetMoveGoal(target, InteractionDistance, nullptr);
}

// ---- Turning ----------------------------------------------------------------------------------

void Unit::TurnTo(const math::vec3& point, ResultCallback callback) {
    MoveCallback = callback;
    // Turning on the spot gives up any approach; otherwise UpdateApproach could set a move goal in
    // the middle of the turn.
    InteractionTarget.reset();
    FollowCallback = nullptr;
    UnitState& next = NextUnitState();
    const UnitDesc& desc = GetUnitDesc();
    next.LookTarget = point;
    next.MaxTurnRate = desc.MaxTurnSpeed * SpeedScale;
    next.TurnAccel = desc.TurnAcceleration * SpeedScale;
    MovingFlags &= ~MoveBackwards;
    HoldSpeed();
    SetMovingState(next, UMS_TurningOnPlace);
    MovingFlags &= ~MoveTurnHeld;
    StartEngine();
    MovingFlags |= MoveUnderWay | MoveHeadingControl;
    // A turn that is no aiming ends a running attack.
    if (AimingWholeUnitState == 0) {
        StopAttack();
    }
}

// Turns the whole unit and tracks the result in AimingWholeUnitState. State 1 is a turn under way;
// Connect goes on at 2 and gives the order up at 3.
void Unit::TurnWholeUnitTo(const math::vec3& point) {
    // Set before TurnTo, which would otherwise take this for an ordinary turn and stop the attack
    // a second time.
    AimingWholeUnitState = 1;
    StopAttack();
    TurnTo(point, &Unit::OnTurnResult);
}

void Unit::CancelWholeUnitTurn() {
    // In state 1 alone is there a turn to stop. Zero is written after StopMoving, so it is the
    // final value even if stopping changes the state.
    if (AimingWholeUnitState == 1) {
        StopMoving();
    }
    AimingWholeUnitState = 0;
}

// ---- The link orders ----------------------------------------------------------------------------

void Unit::EndConnect(GameObjectCommand& command, bool failed) {
    // Clears the link bits of this unit alone. The other unit's MoveHeldByLink is left to the
    // caller.
    ResetInteractionTarget();
    MovingFlags &= ~(MoveHeldByLink | MoveTowedPreparing);
    if (command.Origin == GameObjectCommand::OriginPlayer) {
        UnitFlags &= ~PlayerLinkOrderBit;
    }
    command.Status = failed ? GameObjectCommand::StatusFailed : GameObjectCommand::StatusDone;
    StopEngine();
}

namespace {

// One epoch of the tractor backing onto the gun's connector: true once the connectors meet.
// Never more than one step of position or heading an epoch.
bool Dock(Unit& tractor, Unit& gun) {
    // Reads the current states of both units and writes the tractor's next one; the gun is not
    // moved here.
    const UnitState& now = tractor.CurrentUnitState();
    const math::vec3 c1 = tractor.GetConnectorPosition(now.Transformation);
    const math::vec3 c2 = gun.GetConnectorPosition(gun.CurrentUnitState().Transformation);
    const math::mat4x4& m = now.Transformation.Matrix;
    const math::vec2 forward(m.m[0][0], m.m[0][2]);
    // The angle is zero when the tractor faces straight away from the gun's connector, which is
    // how it must stand to back onto it.
    const float a = math::AngleBetween2D(Flat(now.Transformation.GetPosition() - c2), forward);
    UnitState& next = tractor.NextUnitState();
    const bool engineOff = (tractor.MovingFlags & Unit::MoveEngineRunning) == 0;
    if (std::fabs(a) <= kDockStep) {
        const math::vec3 gap(c2.x - c1.x, 0.0f, c2.z - c1.z);
        const float length = Flat(gap).Length();
        if (length <= kDockStep) {
            tractor.StopEngine();
            return true;
        }
        // The length is above kDockStep here, so the division is sound. A gap of 1.0 gives the
        // factor 0.1 and a step of 0.1. The heading error is no more than one step either, and is
        // taken out whole.
        const math::vec3 position = next.Transformation.GetPosition() + gap * (kDockStep / length);
        next.Transformation.SetAngle(next.Transformation.Angle - a);
        next.Transformation.SetPosition(position);
        tractor.MovingFlags |= Unit::TurnedThisEpoch | Unit::MovedThisEpoch;
    } else {
        // Too far out of line, the tractor just turns: an angle of 0.5 lowers the heading by 0.1,
        // and -0.5 raises it by 0.1.
        next.Transformation.SetAngle(next.Transformation.Angle + (a < 0.0f ? kDockStep : -kDockStep));
        tractor.MovingFlags |= Unit::TurnedThisEpoch;
    }
    tractor.Flags |= GameObject::NextStateChanged;
    if (engineOff) {
        tractor.StartEngine();
    }
    return false;
}

}  // namespace

// Advances a hitch or unhitch order by one step per call. A return that leaves the status at
// started means the order goes on waiting. An empty target means unhitch. A hitch runs through
// approach, turning back to back, docking with the gun made ready for transport, and linking.
void Unit::Connect(GameObjectCommand& command, GameObjectPtr target) {
    if (!target) {
        // Unhitching.
        if (!Child) {
            EndConnect(command, false);
            return;
        }
        if (command.Status == GameObjectCommand::StatusNew) {
            command.Status = GameObjectCommand::StatusStarted;
            // Paired with ResumeMoving at the end of the unhitching, so an interrupted move can go
            // on afterwards.
            SuspendMoving();
            MovingFlags |= MoveHeldByLink;
            const GameObjectCommandPtr prepare(
                new PrepareToBattleCommand(GameObjectPtr(this), GameObjectCommand::OriginMicroAI));
            prepare->Add(*Child, GameObjectCommand::ModeReplace);
            return;
        }
        const bool cancelled = command.Status == GameObjectCommand::StatusCancelRequested;
        // Waits while the child is still held by its own link order, unless this order is being
        // cancelled.
        if ((Child->MovingFlags & MoveHeldByLink) != 0 && !cancelled) {
            return;
        }
        // The child is let go once it is in its battle state, even if the order was cancelled
        // meanwhile. A cancel before that ends the order with the link left in place.
        if (Child->IsInBattleState()) {
            Child->OrderProgress &= ~OP_TransportMode;
            ReleaseChild();
        } else if (!cancelled) {
            return;
        }
        EndConnect(command, false);
        ResumeMoving();
        return;
    }

    Unit* gun = target->Id != 0 ? dynamic_cast<Unit*>(target.get()) : nullptr;
    // Both units get MoveHeldByLink together when the turning starts, so differing bits mean that
    // one of them has dropped out of the hitch. In that case, or if the gun already has a link of
    // its own, the order ends as done and any child of this unit is released.
    if (target->Id == 0 ||
        (gun != nullptr && (gun->Child || gun->Parent ||
                            ((MovingFlags & MoveHeldByLink) != 0) != ((gun->MovingFlags & MoveHeldByLink) != 0)))) {
        ReleaseChild();
        EndConnect(command, false);
        return;
    }
    if ((Capabilities & CanTowBit) == 0 || gun == nullptr || (gun->Capabilities & CanBeTowedBit) == 0 ||
        gun->IsDeadOrDying()) {
        EndConnect(command, true);
        if (gun != nullptr) {
            gun->MovingFlags &= ~MoveHeldByLink;
        }
        return;
    }
    // The gun's crew must fit among the tractor's passengers: a crew of four fails with three free
    // places and passes with four.
    if (Passengers.GetFreePlaces() < gun->Crew.GetCount()) {
        PlayCountrySound(GetUnitDesc().AcknowledgeSound.OutOfSpace);
        EndConnect(command, true);
        gun->MovingFlags &= ~MoveHeldByLink;
        return;
    }
    if (command.Status == GameObjectCommand::StatusNew) {
        // A hitch order given to a unit that already tows something unhitches it and is finished.
        if (Child) {
            ReleaseChild();
            command.Status = GameObjectCommand::StatusDone;
            return;
        }
        command.Status = GameObjectCommand::StatusStarted;
        const std::int32_t mine = GetUnitDesc().ConnectorLocator;
        const std::int32_t its = gun->GetUnitDesc().ConnectorLocator;
        // Adds the distances of both connectors from their model origins, a missing one counting
        // as zero. Distances of 2 and 4 give 6, and the tractor stops to hitch within 9.
        // UpdateApproach does the driving.
        const float reach = (Model.Model && Model.IsValidLocator(mine) ? Model.GetLocatorPosition(mine).Length() : 0.0f) +
                            (gun->Model.Model && gun->Model.IsValidLocator(its)
                                 ? gun->Model.GetLocatorPosition(its).Length()
                                 : 0.0f);
        SetInteractionTarget(target, kHitchReach * reach);
        if (command.Origin == GameObjectCommand::OriginPlayer) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        return;
    }
    if (command.Status == GameObjectCommand::StatusCancelRequested || !CanMove() || !CanTurn()) {
        CancelWholeUnitTurn();
        gun->CancelWholeUnitTurn();
        gun->MovingFlags &= ~MoveHeldByLink;
        EndConnect(command, false);
        return;
    }
    // Until the units are held, the order just waits for the approach to bring them into range.
    if (!IsInteractionTargetInRange() && (MovingFlags & MoveHeldByLink) == 0) {
        return;
    }
    gun->OrderProgress |= OP_TransportMode;
    if ((MovingFlags & MoveTowedPreparing) != 0) {
        // Docking waits for the tractor's own turn to finish. The gun may still be folding up
        // meanwhile, so both docked and March are required before linking.
        const bool docked = AimingWholeUnitState == 2 && Dock(*this, *gun);
        if (AimingWholeUnitState == 3) {
            EndConnect(command, true);
        } else if (docked && gun->BattleState == March) {
            const math::vec3 c1 = GetConnectorPosition(CurrentUnitState().Transformation);
            const math::vec3 c2 = gun->GetConnectorPosition(gun->CurrentUnitState().Transformation);
            if (MoveCallback != nullptr) {
                MovingFlags |= MoveUnderWay;
                StopMoving();
            }
            CancelWholeUnitTurn();
            Transformation& placement = gun->NextUnitState().Transformation;
            // Takes up what is left of the gap, at most one docking step, so the connectors meet
            // exactly. The gun keeps its height.
            placement.SetPosition(placement.GetPosition() + math::vec3(c1.x - c2.x, 0.0f, c1.z - c2.z));
            // Each setter writes one side, so both calls are needed.
            SetChild(UnitPtr(gun));
            gun->SetParent(UnitPtr(this));
            gun->MovingFlags = (gun->MovingFlags | MovedThisEpoch | TurnedThisEpoch) & ~MoveHeldByLink;
            gun->Flags = (gun->Flags | NextStateChanged) & ~OwnSelectable;
            EndConnect(command, false);
        }
        return;
    }
    if ((MovingFlags & MoveHeldByLink) == 0 || gun->AimingWholeUnitState == 0) {
        gun->AimingWholeUnitState = 3;
        gun->Halt();
        gun->StopAllActions();
        Halt();
        // Both turn their backs to each other.
        const math::vec3 p = CurrentUnitState().Transformation.GetPosition();
        const math::vec3 q = gun->CurrentUnitState().Transformation.GetPosition();
        // Each looks at a point on the far side of itself. With p at x = 0 and q at x = 10, the
        // tractor turns towards -10 and the gun towards 20.
        TurnWholeUnitTo(p + (p - q));
        gun->TurnWholeUnitTo(q - (p - q));
        MovingFlags |= MoveHeldByLink;
        gun->MovingFlags |= MoveHeldByLink;
        // Its square overflows to infinity, so any finite distance now counts as in range, and
        // turning or docking cannot fall back to the approach.
        InteractionDistance = std::numeric_limits<float>::max();
    } else if (gun->AimingWholeUnitState == 2) {
        gun->CancelWholeUnitTurn();
        const GameObjectCommandPtr prepare(
            new PrepareToTransportCommand(GameObjectPtr(this), GameObjectCommand::OriginMicroAI));
        prepare->Add(*gun, GameObjectCommand::ModeFront);
        // From the next call on the docking branch above takes over. Without this bit the gun's
        // state, just reset to 0, would start the turning again.
        MovingFlags |= MoveTowedPreparing;
    } else if (gun->AimingWholeUnitState == 3) {
        CancelWholeUnitTurn();
        gun->CancelWholeUnitTurn();
        EndConnect(command, true);
    }
}

// Drives the tractor to the point with its child in tow, then hands over to a ConnectCommand
// without a target, which does the unhitching.
void Unit::Disconnect(GameObjectCommand& command, const math::vec3& point) {
    const float reach = GetUnitDesc().DistanceToDestination;
    if (command.Status == GameObjectCommand::StatusNew) {
        if (!Child) {
            command.Status = GameObjectCommand::StatusFailed;
            return;
        }
        command.Status = GameObjectCommand::StatusStarted;
        FinishMoveCallback(MoveReplaced);
        SetMoveGoal(point, reach, nullptr);
        if (command.Origin == GameObjectCommand::OriginPlayer) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        return;
    }
    if (command.Status == GameObjectCommand::StatusCancelRequested) {
        // A cancelled order ends, or the unhitch queued behind it would never run.
        StopMoving();
        command.Status = GameObjectCommand::StatusDone;
        return;
    }
    if (!CanMove() || !CanTurn() || (MovingFlags & MoveUnderWay) == 0) {
        StopMoving();
        return;
    }
    if (math::DistanceSq(CurrentUnitState().Transformation.GetPosition(), point) <= reach * reach) {
        StopMoving();
        const GameObjectCommandPtr unhitch(new ConnectCommand(GameObjectPtr(), GameObjectCommand::OriginMicroAI));
        unhitch->Add(*this, GameObjectCommand::ModeReplace);
    }
}

// Ends at once: following lives on in the interaction target, which UpdateApproach looks after.
void Unit::Follow(GameObjectCommand& command, GameObjectPtr target, float distance) {
    if (command.Status == GameObjectCommand::StatusNew) {
        SetInteractionTarget(target, distance);
    }
    command.Status = GameObjectCommand::StatusDone;
}

// Disables nest. After two of them one enable leaves the unit still unable to move, and the second
// restores it. An enable with the count at zero does nothing.
void Unit::EnableMoving(GameObjectCommand& command, bool enable) {
    if (command.Status == GameObjectCommand::StatusNew) {
        if (enable) {
            if (DisableMovingCount > 0 && --DisableMovingCount == 0) {
                Capabilities |= DisabledCapabilities;
                DisabledCapabilities = 0;
            }
        } else if (DisableMovingCount++ == 0) {
            // Only what the unit could do comes back with the last enable.
            DisabledCapabilities = Capabilities & (CanMoveBit | CanTurnBit);
            Capabilities &= ~(CanMoveBit | CanTurnBit);
            StopMovingLogged();
        }
    }
    command.Status = GameObjectCommand::StatusDone;
}

}  // namespace objects
