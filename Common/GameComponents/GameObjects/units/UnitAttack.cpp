// How a unit attacks on orders: the gun that should fire at an object, whether a gun reaches a
// distance, closing in until it does, handing a gun its target with a result callback, and the
// two attack orders (a place, always with the first gun; an object, with the gun chosen for it).

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

// AttackPlace indexes the gun list with this value directly, so it first refuses a unit whose list
// is empty.
constexpr std::int32_t kPlaceGun = 0;
// The gun a grenade thrower reaches with its ballistic range.
constexpr std::int32_t kGrenadeGun = 1;
// Both result bits are cleared together when an attack order finishes or is cancelled. A bit left
// set would end the next order on its first look for a result.
constexpr std::uint32_t kAttackResults = Unit::OP_AttackDone | Unit::OP_AttackFailed;
const std::wstring kFirePointAccepted = L"FirePointAccepted";
const std::wstring kFireObjectAccepted = L"FireObjectAccepted";


// The point is given in the target's own frame. It is converted anew on each call with the current
// matrix, so it follows a target that moves or turns.
math::vec3 WorldPoint(const GameObject& target, const math::vec3& point) {
    return math::TransformCoord(point, target.CurrentState().Transformation.Matrix);
}

}  // namespace

// ---- Guns and their reach -------------------------------------------------------------------

bool Unit::HasCrewForGun(std::int32_t gun) const {
    // CrewMember counts as one more on top of the Crew list, so a gun with MinShooting 2 is served
    // by one listed member plus CrewMember. Soldiers skip the count altogether.
    const std::int32_t crew = Crew.GetCount() + (CrewMember ? 1 : 0);
    return (Flags & Soldier) != 0 || crew >= Armament.GunDesc(gun).MinShooting;
}

bool Unit::HasAmmoForChoice(std::int32_t gun) const {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    std::int32_t shots = d.BurstShots;
    // A burst with dispersion must be covered with half the dispersion on top. With BurstShots 5,
    // BurstDispersion 4 and AmmoAmount 2, the gun needs 2 * (5 + 2) = 14 rounds. Single shots
    // ignore the dispersion.
    if (d.BurstShots > 1 && d.BurstDispersion > 0) {
        shots += d.BurstDispersion / 2;
    }
    return Armament.AmmunitionOf(d.UseAmmo) >= d.AmmoAmount * shots;
}

bool Unit::CanGunReach(std::int32_t gun, float distance) const {
    if (!Armament.IsGun(gun)) {
        return false;
    }
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    // This test comes first and holds for each kind of gun: a target inside the direct dead zone
    // is out of reach even if ballistic fire would cover it.
    if (d.DirectDeadZone > distance + math::Epsilon) {
        return false;
    }
    if (d.CanFireDirect && distance + math::Epsilon < d.DirectMaxRadius) {
        return true;
    }
    // For a ballistic gun this answer is final, so the alarm range and zenith tests below are met
    // only by guns without ballistic fire. With a dead zone of 20 and a radius of 100, a distance
    // of 60 is reached, while 10 and 120 are not, unless direct fire has already accepted them.
    if (d.CanFireBallistic) {
        return distance > d.BallisticDeadZone + math::Epsilon && distance + math::Epsilon < d.BallisticMaxRadius;
    }
    // A gun firing at the player's order may close in as far as the unit would alarm.
    if ((UnitFlags & OrderMarkABit) != 0 && CanMove()) {
        return GetUnitDesc().AlarmRange > math::Epsilon + distance;
    }
    return Armament.IsBombardmentGun(gun) || d.CanFireZenith;
}

// The result is a mask in which bit i stands for the gun with index i, so guns 0 and 2 give 5. It
// is empty while a gun is being aimed, and ChooseReadyGun then returns -1.
std::uint32_t Unit::GetReadyGuns() const {
    std::uint32_t ready = 0;
    if ((FireFlags & GunAimingBit) != 0) {
        return ready;
    }
    for (const Armament::Gun& gun : Armament.Guns) {
        const std::int32_t i = gun.Index;
        const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(i);
        const std::int32_t state = gun.State();
        // A gun needs direct or ballistic fire to be offered at all; zenith or bombardment ability
        // alone is not enough. The index limit matches the one in ChooseReadyGun.
        if (i < MaxChosenGuns && (d.CanFireDirect || d.CanFireBallistic) && HasAmmoForChoice(i) && HasCrewForGun(i) &&
            (state == Armament::GS_Idle || state == Armament::GS_Reverse) && !IsTurretBusy(d.TurretNumber)) {
            ready |= 1u << i;
        }
    }
    return ready;
}

// The target is dereferenced without a test, so the caller must have checked it, as AttackObject
// does.
std::int32_t Unit::ChooseGun(const GameObjectPtr& target, const math::vec3& point) {
    return ChooseReadyGun(GetReadyGuns(), *target, point);
}

std::int32_t Unit::ChooseReadyGun(std::uint32_t ready, const GameObject& target, const math::vec3& point) const {
    const ArmamentDesc& armament = GetUnitDesc().ArmamentDesc;
    const std::int32_t type = target.Desc->TargetType;
    // The target type comes from the description and may lie outside the priority table; -1 then
    // means that no gun fits, just as with an empty mask.
    if (ready == 0 || type < 0 || static_cast<std::size_t>(type) >= armament.PriorityTable.size()) {
        return -1;
    }
    const std::vector<float>& row = armament.PriorityTable[static_cast<std::size_t>(type)];
    // The point in the unit's own frame.
    const float distance =
        math::TransformCoord(WorldPoint(target, point), CurrentState().Transformation.Inverse).Length();
    std::int32_t best = -1;
    // Starting from zero with a strict comparison means that a gun of zero or negative weight is
    // not chosen, and that the lower index wins a tie. Weights 0.5, 0.8, 0.8 give gun 1 when all
    // three are ready and in reach, and gun 2 when gun 1 is not ready.
    float bestWeight = 0.0f;
    for (std::int32_t i = 0; static_cast<std::size_t>(i) < row.size() && i < MaxChosenGuns; ++i) {
        const float weight = row[static_cast<std::size_t>(i)];
        // The distance here runs from the unit's origin, while ApproachForFire measures from the
        // muzzle. The two can differ near a limit, so a gun chosen here may still have to close
        // in.
        if ((ready & (1u << i)) != 0 && weight > bestWeight && CanGunReach(i, distance)) {
            best = i;
            bestWeight = weight;
        }
    }
    return best;
}

// True means either that the target is already in reach or that the unit has set off towards it;
// TargetInReachBit tells the two apart. False means that the unit will not close in, and both
// attack orders then reject the command.
bool Unit::ApproachForFire(std::int32_t gun, const math::vec3& point, const GameObjectPtr& target) {
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    const math::vec3 muzzle = GetGunMuzzle(gun);
    // Without a target, or with one whose Id is 0, the point is taken as a world position;
    // otherwise it is in the target's frame.
    const bool atObject = target && target->Id != 0;
    const float distance = ((atObject ? WorldPoint(*target, point) : point) - muzzle).Length();
    const bool grenade = atObject && gun == kGrenadeGun && GetUnitDesc().ArmamentDesc.GrenadeSecondaryFire;
    const float reach = grenade ? d.BallisticMaxRadius : d.DirectMaxRadius;
    // Ballistic reach is enough to stay put even when the chosen reach is the direct one. With
    // radii of 50 direct and 100 ballistic, a distance of 80 is within.
    const bool within = reach > math::Epsilon + distance ||
                        (d.CanFireBallistic && d.BallisticMaxRadius > math::Epsilon + distance);
    FireFlags = within ? FireFlags | TargetInReachBit : FireFlags & ~TargetInReachBit;
    if (within) {
        return true;
    }
    const UnitDesc& desc = GetUnitDesc();
    // A unit leaves its position only for a player's order, marked by AcknowledgeBit, or when it
    // may move freely and the target is inside its alarm range. The orders must therefore set that
    // bit before they call this.
    const bool sent = (UnitFlags & AcknowledgeBit) != 0 ||
                      (MovingBehaviour == MovingFree && desc.AlarmRange > math::Epsilon + distance);
    if (!CanMove() || (Flags & (Drawable | Cargo)) != 0 || !sent) {
        return false;
    }
    if (atObject) {
        SetInteractionTarget(target, reach);
    } else {
        // AttackPlace compares its horizontal distance with this stored value to notice the
        // arrival. A place is approached to the ballistic radius if the gun has one, an object to
        // the reach worked out above.
        ApproachDistance = d.CanFireBallistic ? d.BallisticMaxRadius : d.DirectMaxRadius;
        SetMoveGoal(point, ApproachDistance, nullptr);
    }
    // While AttackRunning is set, neither attack order starts another approach.
    Armament.Changes |= Armament::AttackRunning;
    FollowCallback = &Unit::StopAllGunsUnlessKept;
    return true;
}

// ---- Handing a gun its target -------------------------------------------------------------------

void Unit::ReportTurretlessAim(std::int32_t gun) {
    // Both aiming methods store AimCallback before they call this, so a hold reported here finds
    // the new callback in place.
    if ((Flags & (Aerial | Water)) == 0 && Armament.GunDesc(gun).TurretNumber < 0) {
        CallAimCallback(gun, AimHold);
    }
}

void Unit::TurnForWholeUnitAim(std::int32_t gun) {
    Armament::Gun& g = Armament.Guns[static_cast<std::size_t>(gun)];
    if (g.AimingMode == Armament::AimWholeUnit) {
        AimingWholeUnitState = 1;
        TurnTo(g.UnitAimPoint, &Unit::OnAimTurnResult);
    }
}

void Unit::AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun, AimResultCallback callback) {
    // With an invalid gun the callback is neither stored nor called, so the caller gets no result
    // to wait for.
    if (!Armament.IsGun(gun)) {
        return;
    }
    Armament::Gun& g = Armament.Guns[static_cast<std::size_t>(gun)];
    Armament.NextMotion(g);
    g.SetTargetObject(target, point);
    g.Set(Armament::GF_ObjectTarget, true);
    AimCallback = callback;
    ReportTurretlessAim(gun);
    AimGun(g, WorldPoint(*target, point));
    ResetGunTimer(g);
    TurnForWholeUnitAim(gun);
}

void Unit::AimGunAtPoint(const math::vec3& point, std::int32_t gun, AimResultCallback callback) {
    if (!Armament.IsGun(gun)) {
        return;
    }
    Armament::Gun& g = Armament.Guns[static_cast<std::size_t>(gun)];
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    const float distance = (point - GetGunMuzzle(gun)).Length();
    // The distance picks the mode. With a DirectMaxRadius of 50, a point 80 away is taken
    // ballistically in shell mode, and one 30 away directly if the gun can. AttackPlace has by
    // then refused a far place for a gun without ballistic fire.
    if (distance > d.DirectMaxRadius) {
        Armament.NextMotion(g).State = Armament::GS_MoveToBallistic;
        g.Set(Armament::GF_ShellMode, true);
    } else if (d.CanFireDirect) {
        Armament.NextMotion(g).State = Armament::GS_MoveToDirect;
        g.Set(Armament::GF_ShellMode, false);
    } else if (Armament.IsBombardmentGun(gun)) {
        Armament.NextMotion(g).State = Armament::GS_MoveToBombardment;
        g.Set(Armament::GF_ShellMode, true);
    }
    g.TargetPoint = point;
    // This must be stored before TurnForWholeUnitAim, which turns the unit towards it.
    g.UnitAimPoint = point;
    AimCallback = callback;
    ReportTurretlessAim(gun);
    TurnForWholeUnitAim(gun);
}

// ---- The orders -----------------------------------------------------------------------------

void Unit::FinishAttackOrder(GameObjectCommand& command, std::int32_t gun) {
    // With neither result bit set the order keeps running and is looked at again on the next call.
    // A failure stops the gun, a success leaves it as it is, and both complete the command.
    if ((OrderProgress & OP_AttackFailed) != 0) {
        StopGun(gun);
    } else if ((OrderProgress & OP_AttackDone) == 0) {
        return;
    }
    OrderProgress &= ~kAttackResults;
    CompleteCommand(command);
}

// Each call takes at most one step and returns: accept the order, start the approach, aim, then
// wait for the result. The bits in FireFlags remember which steps are behind.
void Unit::AttackPlace(GameObjectCommand& command, const math::vec3& point) {
    ResetIdleOnStart(command, false);
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    // This is checked on every call, so losing the crew midway also rejects an order that is
    // already running.
    if (Armament.Guns.empty() || !HasCrewForGun(kPlaceGun)) {
        RejectCommand(command, sounds.CommandFailed);
        return;
    }
    Armament::Gun& gun = Armament.Guns[kPlaceGun];
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(kPlaceGun);
    switch (command.Status) {
        case GameObjectCommand::StatusNew:
            if (!CanFire() || !map::GameMap::Instance().IsInside(point)) {
                RejectCommand(command, sounds.CommandFailed);
                return;
            }
            SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
            command.Status = GameObjectCommand::StatusStarted;
            FireFlags &= ~ApproachStartedBit;
            OrderState = UOS_AttackingPlace;
            return;
        case GameObjectCommand::StatusCancelRequested:
            StopGun(kPlaceGun);
            OrderProgress &= ~kAttackResults;
            CompleteCommand(command);
            return;
        case GameObjectCommand::StatusStarted:
            break;
        default:
            return;
    }
    if (gun.Has(Armament::GF_NeedsReturn) && (Armament.Changes & Armament::AttackRunning) == 0 &&
        (FireFlags & ApproachStartedBit) == 0) {
        FireFlags |= ApproachStartedBit;
        if (ApproachForFire(kPlaceGun, point, GameObjectPtr())) {
            // Clearing this bit opens the aiming step below, which sets it again so that the gun
            // is aimed once per approach.
            FireFlags &= ~AimStartedBit;
            Acknowledge(kFirePointAccepted);
        } else {
            RejectCommand(command, sounds.CommandFailed);
        }
        return;
    }
    // The first test covers a place in reach from the start, this one a place the unit has driven
    // up to.
    const bool near = HorizontalDistance(CurrentState().Transformation.GetPosition(), point) <=
                      ApproachDistance + math::Epsilon;
    if (((FireFlags & TargetInReachBit) != 0 || near) && (FireFlags & AimStartedBit) == 0) {
        FireFlags |= AimStartedBit;
        const float distance = (point - GetGunMuzzle(kPlaceGun)).Length();
        const bool started = StartGunAttack(kPlaceGun, managers::GetNullGameObject(), math::vec3(), point);
        // Arrival is judged horizontally from the unit, but this distance runs in space from the
        // muzzle. A place 30 away on the level and 40 higher is 50 away, so a gun with a direct
        // radius of 45 and no ballistic fire is refused although the unit is near.
        if (!started || (distance > d.DirectMaxRadius + math::Epsilon && !d.CanFireBallistic) ||
            (d.BallisticDeadZone > math::Epsilon + distance && !d.CanFireDirect && !Armament.IsBombardmentGun(kPlaceGun))) {
            RejectCommand(command, sounds.FireFailed);
            return;
        }
        AimGunAtPoint(point, kPlaceGun, &Unit::OnAttackAimResult);
        TakeFirePosition();
        if (command.Origin == GameObjectCommand::OriginPlayer) {
            MarkOrderGunA(gun);
        }
        MarkOrderGunB(gun);
        return;
    }
    FinishAttackOrder(command, kPlaceGun);
}

// The gun is chosen once, when the order is new, and kept in AttackGun for the later calls; it is
// not chosen again if the distance changes.
void Unit::AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& point) {
    ResetIdleOnStart(command, false);
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    if (command.Status == GameObjectCommand::StatusNew) {
        // Any check that fails below leaves -1 here, which leads to the rejection.
        AttackGun = -1;
        if (CanFire() && target && map::GameMap::Instance().IsInside(WorldPoint(*target, point))) {
            SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
            AttackGun = ChooseGun(target, point);
        }
        if (AttackGun < 0 || !HasCrewForGun(AttackGun)) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        command.Status = GameObjectCommand::StatusStarted;
        FireFlags &= ~ApproachStartedBit;
        OrderState = UOS_AttackingObject;
        return;
    }
    // A lost or dying target ends the order as done, just like a cancel. The null test also
    // protects the steps below, which dereference the target.
    if (command.Status == GameObjectCommand::StatusCancelRequested || !target || target->IsDeadOrDying()) {
        StopGun(AttackGun);
        OrderProgress &= ~kAttackResults;
        OrderState = GetBaseOrderState();
        UnitFlags &= ~AcknowledgeBit;
        command.Status = GameObjectCommand::StatusDone;
        return;
    }
    if (command.Status != GameObjectCommand::StatusStarted || !Armament.IsGun(AttackGun)) {
        return;
    }
    Armament::Gun& gun = Armament.Guns[static_cast<std::size_t>(AttackGun)];
    // Without this flag neither the approach nor the aiming runs, and the call only looks for a
    // result.
    const bool free = gun.Has(Armament::GF_NeedsReturn);
    if (free && (Armament.Changes & Armament::AttackRunning) == 0 && (FireFlags & ApproachStartedBit) == 0) {
        FireFlags |= ApproachStartedBit;
        if (ApproachForFire(AttackGun, point, target)) {
            Acknowledge(kFireObjectAccepted);
        } else {
            RejectCommand(command, sounds.FireFailed);
        }
        return;
    }
    if (((FireFlags & TargetInReachBit) != 0 || IsInteractionTargetInRange()) && free) {
        // The pursuit is dropped and the unit halted before aiming, so that it does not go on
        // closing in while the gun is laid.
        ResetInteractionTarget();
        StopMoving();
        if (command.Origin == GameObjectCommand::OriginPlayer) {
            MarkOrderGunA(gun);
        }
        AimGunAt(target, point, AttackGun, &Unit::OnAttackAimResult);
        MarkOrderGunB(gun);
        TakeFirePosition();
        return;
    }
    FinishAttackOrder(command, AttackGun);
}

}  // namespace objects
