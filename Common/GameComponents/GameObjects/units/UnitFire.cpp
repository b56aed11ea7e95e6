// A unit's guns driven from the unit's side: starting a gun's attack, aiming by turret or by the
// whole unit, keeping the aim on a moving target, the infantry scan of a unit firing freely, the
// per-epoch fire loop and the ends and stops of attacks. Every draw is the object's synchronised
// one, in the order below, which is part of the lockstep.

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// The turn sound of a gun without a turret.
const std::wstring kNoSound;

// Epochs an attack keeps a gun without a turret engaged.
constexpr std::int32_t kAttackEpochs = 100;

// The flags an attack's start clears: first shot marked, end done, shell mode, may end.
constexpr std::uint32_t kAttackStartClears =
    Armament::GF_FireMarked | Armament::GF_Returned | Armament::GF_NeedsReturn | Armament::GF_ShellMode;

// True when at least one of the given bits is set, not when all are, so a mask such as Aerial |
// Water reads as "either".
bool HasFlags(const GameObject& object, std::uint32_t flags) { return (object.Flags & flags) != 0; }


// The offset in the object's own space, in world space.
math::vec3 ObjectPoint(const GameObject& object, const math::vec3& offset) {
    return math::TransformCoord(offset, object.CurrentState().Transformation.Matrix);
}

// The yaw of a model axis about the vertical, from (1, 0, 0): negative toward -z.
float HorizontalYaw(const math::vec3& axis) {
    const float length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    // An axis that points straight up or down has no yaw, and dividing by its length would fail,
    // so it counts as 0.
    if (length <= math::Epsilon) {
        return 0.0f;
    }
    // acos gives 0 to Pi and loses the side, which the sign of z restores: (0, 0, -1) gives
    // acos(0) = Pi/2, returned as -Pi/2. The clamp keeps a rounded ratio just past 1 from giving
    // NaN.
    const float angle = std::acos(std::clamp(axis.x / length, -1.0f, 1.0f));
    return axis.z < 0.0f ? -angle : angle;
}

}  // namespace

// ---- Small operations.

float Unit::ScaleByExperience(float factor) const {
    // Goes linearly from 1 at no experience to the full factor at 10000. With factor 0.8 and
    // experience 5000 it is 1 + 0.5 * (-0.2) = 0.9.
    return 1.0f + GetExperience() * 0.0001f * (factor - 1.0f);
}

bool Unit::IsTurretBusy(std::int32_t turret) const {
    // The range test lets callers pass -1 for a gun without a turret, which is then not busy.
    return turret >= 0 && static_cast<std::size_t>(turret) < Armament.Turrets.size() && Armament.Turrets[turret].Busy;
}

bool Unit::IsStandingStill() const {
    const UnitState& state = CurrentUnitState();
    return std::fabs(state.Speed) <= math::Epsilon && std::fabs(state.TurnRate) <= math::Epsilon;
}

void Unit::CallAimCallback(std::int32_t gun, std::int32_t code) {
    if (AimCallback != nullptr) {
        (this->*AimCallback)(gun, code);
    }
}

void Unit::Acknowledge(const std::wstring& event) {
    if ((UnitFlags & AcknowledgeBit) != 0) {
        PlayCountrySound(event);
    }
}

// Tests for the largest burst without drawing a random number, so asking does not shift the
// synchronised sequence. With BurstShots 3, BurstDispersion 2 and AmmoAmount 1 it wants 5 rounds,
// though the burst drawn later may be shorter.
bool Unit::HasAmmoForBurst(std::int32_t gun) const {
    if (!Armament.IsGun(gun)) {
        return false;
    }
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun);
    const std::int32_t shots =
        d.BurstShots < 2 || d.BurstDispersion < 1 ? d.BurstShots : d.BurstShots + d.BurstDispersion;
    return Armament.AmmunitionOf(d.UseAmmo) >= shots * d.AmmoAmount;
}

// Takes a random number only for a burst with dispersion. A gun of single shots must draw nothing,
// because one extra draw would change those that follow on this peer.
std::int32_t Unit::DrawBurstShots(const ArmamentDesc::GunDescriptor& d) {
    return d.BurstShots > 1 && d.BurstDispersion > 0 ? d.BurstShots + RandomInt(d.BurstDispersion) : d.BurstShots;
}

// Puts a gun into a new attack with a burst size already drawn. AttackTimer belongs to the unit,
// not the gun, so engaging one gun restarts the time for the others too.
void Unit::EngageGun(Armament::Gun& gun, std::int32_t shots) {
    gun.ShotsLeft = gun.BurstSize = shots;
    gun.Flags = (gun.Flags & ~kAttackStartClears) | Armament::GF_Engaged;
    AttackTimer = kAttackEpochs;
    Armament.SetTurretBusy(Armament.GunDesc(gun.Index).TurretNumber, false);
}

// Draws a new burst size, so a call to it counts as a draw in the lockstep order.
void Unit::ResetGunTimer(Armament::Gun& gun) { EngageGun(gun, DrawBurstShots(Armament.GunDesc(gun.Index))); }

void Unit::MarkOrderGunA(Armament::Gun& gun) {
    gun.Flags |= Armament::GF_OrderMarkA;
    SetUnitFlags(OrderMarkABit, true);
}

void Unit::MarkOrderGunB(Armament::Gun& gun) {
    gun.Flags |= Armament::GF_OrderMarkB;
    SetUnitFlags(OrderMarkBBit, true);
}

void Unit::ClearOrderMarks(Armament::Gun& gun) {
    // The unit's bit is dropped only when this gun carries the mark. Clearing an unmarked gun
    // therefore leaves alone a mark that was set through another gun.
    if (gun.Has(Armament::GF_OrderMarkA)) {
        gun.Set(Armament::GF_OrderMarkA, false);
        SetUnitFlags(OrderMarkABit, false);
    }
    if (gun.Has(Armament::GF_OrderMarkB)) {
        gun.Set(Armament::GF_OrderMarkB, false);
        SetUnitFlags(OrderMarkBBit, false);
    }
}

// ---- Starting an attack and aiming.

bool Unit::StartGunAttack(std::int32_t i, GameObjectPtr target, const math::vec3& offset, const math::vec3& point) {
    // The checks run in a fixed order: burst size, ammunition, range and target kind, then aim.
    // The burst is drawn before the target is looked at, so an attack refused for range has still
    // used its draw; moving the draw would change the sequence.
    const bool valid = Armament.IsGun(i);
    // An index outside the guns draws nothing and fails below.
    const ArmamentDesc::GunDescriptor* d = valid ? &Armament.GunDesc(i) : nullptr;
    const std::int32_t shots = d != nullptr ? DrawBurstShots(*d) : 0;
    // The whole drawn burst must be covered, not just its first shot: 4 shots at AmmoAmount 2 need
    // 8. This refusal returns before the aim callback and leaves the aiming bit as it was.
    if (d != nullptr && Armament.AmmunitionOf(d->UseAmmo) < d->AmmoAmount * shots) {
        Acknowledge(GetUnitDesc().AcknowledgeSound.OutOfAmmo);
        return false;
    }
    Acknowledge(GetUnitDesc().AcknowledgeSound.FireObjectAccepted);

    // An object with id 0 counts as no object, and the attack then goes to the plain point.
    const bool isObject = target && target->GetId() != 0;
    const map::ObjectTransform& own = CurrentState().Transformation;
    math::vec3 p = point;
    float distance = 0.0f;
    if (isObject) {
        // An object's distance is measured in the unit's own space, so from the unit's origin,
        // while a plain point is measured from the gun's muzzle. The point then goes back to world
        // space, which AimGun expects.
        p = math::TransformCoord(ObjectPoint(*target, offset), own.Inverse);
        distance = p.Length();
        p = math::TransformCoord(p, own.Matrix);
    } else if (valid) {
        distance = (point - GetGunMuzzle(i)).Length();
    }

    bool ok = valid;
    if (ok) {
        Armament::Gun& gun = Armament.Guns[i];
        // AimGun stands last because it changes the aiming mode and flags; a target that fails the
        // other tests must not touch them. Both range limits are inclusive: with a dead zone of 10
        // and a radius of 100, distance 100 passes while 9 and 101 fail.
        ok = !(isObject && HasFlags(*target, Aerial) && !d->CanFireZenith) &&
             !(d->DirectDeadZone > distance + math::Epsilon) &&
             !(distance > d->BallisticMaxRadius + math::Epsilon) && AimGun(gun, p);
    }
    if (!ok) {
        // AimWholeUnit sets the aiming bit before it finds that the unit cannot turn, so a failed
        // start has to clear it here.
        FireFlags &= ~GunAimingBit;
        Acknowledge(GetUnitDesc().AcknowledgeSound.FireFailed);
        CallAimCallback(i, AimFinished);
        return false;
    }
    if (!HasFlags(*this, Aerial | Water) && d->TurretNumber < 0 && i != 0 && (UnitFlags & AcknowledgeBit) == 0) {
        return false;
    }
    AttackDistance = distance;
    EngageGun(Armament.Guns[i], shots);
    // StopAttack does nothing unless this bit is set, so it goes up together with the engaged gun.
    Armament.Changes |= Armament::AttackRunning;
    return true;
}

// Tries the gun's turret first and falls back on turning the whole unit when there is no turret or
// the target lies outside its arc. The target comes in world space. An aerial unit is refused
// outright.
bool Unit::AimGun(Armament::Gun& gun, const math::vec3& target) {
    if (HasFlags(*this, Aerial)) {
        return false;
    }
    const std::int32_t t = Armament.GunDesc(gun.Index).TurretNumber;
    if (t < 0) {
        return AimWholeUnit(gun, target);
    }
    const Armament::Turret& turret = Armament.Turrets[t];
    // The bearing is taken in the unit's own space and from the turret's position, not the unit's
    // centre, since a turret may sit off centre.
    const math::vec3 p = math::TransformCoord(target, CurrentState().Transformation.Inverse);
    const math::vec2 direction = math::Normalize2D(math::vec2(p.x - turret.Position.x, p.z - turret.Position.z));
    const float a = math::AngleBetween2D(math::vec2(1.0f, 0.0f), direction);
    float angle = a + gun.BaseAngle;
    if (angle > math::Pi) {
        angle = gun.BaseAngle - a;
    }
    const ArmamentDesc::TurretDescriptor& td = Armament.Desc->TurretDescs[t];
    // Left is positive and right negative, but TurnRightAngle is stored as a positive size. An
    // angle of -0.7 against a right limit of 0.5 compares 0.7 > 0.5, so the unit itself must turn.
    if ((angle < 0.0f && std::fabs(angle) > td.TurnRightAngle) || angle > td.TurnLeftAngle) {
        return AimWholeUnit(gun, target);
    }
    gun.AimingMode = Armament::AimTurret;
    FireFlags |= GunAimingBit;
    Armament.Turrets[t].Aimed = true;
    return true;
}

// Stores the mode, the aiming bit and the point to face, then answers whether the unit can turn at
// all. These are set even when the answer is false, so the caller has to undo the bit.
bool Unit::AimWholeUnit(Armament::Gun& gun, const math::vec3& target) {
    gun.AimingMode = Armament::AimWholeUnit;
    FireFlags |= GunAimingBit;
    const std::int32_t locator = GetGunFireLocator(gun.Index);
    const float angle =
        Model.Model && Model.IsValidLocator(locator) ? HorizontalYaw(Model.GetLocatorAxis(locator)) : 0.0f;
    math::vec3 point = target;
    // A gun mounted at an angle to the hull needs the hull to face elsewhere: the target is turned
    // about the vertical through the unit's centre by the gun's yaw. Soldiers, and guns whose
    // locator gives no yaw, face the target itself.
    if (std::fabs(angle) > math::Epsilon && !HasFlags(*this, Soldier)) {
        // Facing the turned point points the gun at the target.
        const math::vec3 centre = CurrentState().Transformation.GetPosition();
        math::mat4x4 turn;
        turn.SetRotationAxis(math::AxisY, angle);
        point = centre + math::TransformNormal(target - centre, turn);
    }
    gun.UnitAimPoint = point;
    return CanTurn();
}

// ---- Keeping the aim and the fire loop.

void Unit::TrackGunTargets() {
    if (IsDeadOrDying()) {
        return;
    }
    const math::mat4x4& inverse = CurrentState().Transformation.Inverse;
    for (Armament::Gun& gun : Armament.Guns) {
        const std::int32_t state = gun.State();
        // A gun at rest or returning has nothing to follow, and its old target must not start a
        // new aim.
        if (state == Armament::GS_Idle || state == Armament::GS_Reverse) {
            continue;
        }
        bool found = true;
        math::vec3 world = gun.TargetPoint;
        if (gun.Has(Armament::GF_ObjectTarget)) {
            // This is a reference into the gun, and EndGunAttack below resets it, so the target
            // must not be read after that call.
            const GameObjectPtr& target = gun.Target;
            // A target is lost when it is gone, has id 0, is dead or dying, or has left the map. A
            // plain target point is never lost.
            found = target && target->GetId() != 0 && !target->IsDeadOrDying() &&
                    map::GameMap::Instance().IsInside(target->CurrentState().Transformation.GetPosition());
            if (found) {
                world = ObjectPoint(*target, gun.TargetOffset);
            }
        }
        if (found) {
            // AimPoint is in the unit's own space, so it is worked out again even for a fixed
            // point, because the unit may have moved or turned.
            gun.AimPoint = math::TransformCoord(world, inverse);
        } else if (state != Armament::GS_BurstFire) {
            // A burst already being fired is not cut off when its target is lost; it goes on with
            // the last AimPoint. In the other states the attack ends here.
            EndGunAttack(gun, Armament.GunDesc(gun.Index).TurretNumber);
            gun.Flags |= Armament::GF_NeedsReturn;
        }
    }
}

void Unit::FireUpdate() {
    if (IsDeadOrDying() || GetUnitDesc().ArmamentDesc.GunDescs.empty() || !Armament.Desc) {
        return;
    }
    const bool soldier = HasFlags(*this, Soldier);
    if (!soldier && GetLeafId() != TypeCannon && FiringBehaviour == FiringFree) {
        // The scan comes before the armament's update, so a gun it engages passes through that
        // update in the same epoch.
        InfantryScan();
    }
    Armament.Update(AimingWholeUnitState == 2);
    // Counted once for the unit, outside the loop. Set to 100, it reaches 0 on the hundredth pass
    // whatever the number of guns.
    --AttackTimer;
    const bool aerial = HasFlags(*this, Aerial);
    const bool afloat = aerial || HasFlags(*this, Water);
    for (Armament::Gun& gun : Armament.Guns) {
        const std::int32_t i = gun.Index;
        const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(i);
        const std::int32_t t = d.TurretNumber;
        // Both arms name a string that outlives the loop: no copy is made.
        const std::wstring& sound = t != -1 ? Armament.Desc->TurretDescs[t].TurnTurretSound : kNoSound;
        Armament::Turret* turret = t != -1 ? &Armament.Turrets[t] : nullptr;
        // A second pointer to the target, kept until this gun is done: EndGunAttack resets
        // gun.Target part way through the pass, and the object must outlive that.
        const GameObjectPtr held = gun.Target;

        --gun.FlightTimer;
        if (soldier) {
            SoldierAimHook(gun);
        }
        const std::int32_t state = gun.State();
        if (state == Armament::GS_Idle) {
            if (soldier) {
                OnGunIdle(gun.Has(Armament::GF_Engaged));
            }
            if (turret != nullptr && turret->SoundPlaying) {
                StopSound(sound);
                turret->SoundPlaying = false;
            }
        } else if (state >= Armament::GS_MoveToDirect && state <= Armament::GS_MoveToZenith) {
            // The fire type is compared with the state's offset from GS_MoveToDirect, so the order
            // of the move states must match the numbering of the fire types. In GS_MoveToDirect
            // itself the offset is 0, and aiming starts only if FireType is 0.
            if (gun.Next.FireType == state - Armament::GS_MoveToDirect) {
                StartAiming(gun, turret, sound);
            }
        } else if (turret != nullptr && Armament.TurretReached) {
            if (!afloat) {
                CallAimCallback(i, AimHold);
            }
            // One flag serves the whole armament. The first gun with a turret to get here uses it
            // up and spends this epoch on it instead of firing.
            Armament.TurretReached = false;
        } else {
            bool handled = false;
            if (state == Armament::GS_Aimed) {
                StopSound(sound);
                handled = true;
            } else if (state == Armament::GS_Ready || state == Armament::GS_BurstFire) {
                // An aircraft may fire on the move. Other units must stand still to begin, but a
                // burst already under way goes on if they start moving.
                if (IsReadyToShoot(gun) && (aerial || IsStandingStill() || state == Armament::GS_BurstFire) &&
                    !gun.Has(Armament::GF_BurstDone) && IsAnimationFinished()) {
                    FireStep(gun);
                    if (gun.Has(Armament::GF_BurstDone)) {
                        CallAimCallback(i, AimFinished);
                        // Experience moves the reload from its plain time towards the scaled one:
                        // with time 100, coefficient 0.8 and experience 10000 it is 80 epochs. The
                        // cast drops the fraction.
                        gun.ReloadTimer = static_cast<std::int32_t>(
                            ScaleByExperience(Armament.Desc->BurstReloadDecCoef) * static_cast<float>(d.BurstReloadTime));
                        gun.Flags |= Armament::GF_Recoiling;
                        gun.Set(Armament::GF_OwnTransform, false);
                    }
                    // Set only when the gun really got its fire step. A gun still waiting to shoot
                    // falls through to the checks below, where its attack can run out of time.
                    handled = true;
                }
            }
            if (!handled) {
                if (state == Armament::GS_Reverse && IsTurretBusy(t)) {
                    // IsTurretBusy is false for a negative index, so the turret pointer is not
                    // null here.
                    if (!turret->SoundPlaying) {
                        PlaySound(sound, false);
                    }
                    turret->SoundPlaying = true;
                } else if (!afloat && state == Armament::GS_TryToFire) {
                    // The timer belongs to the unit, so each gun in GS_TryToFire takes one from it
                    // in an epoch.
                    if (--TryToFireTimer <= 0) {
                        Armament.NextMotion(gun).State = HasFlags(*this, Drawable | Cargo) ? Armament::GS_Aimed : Armament::GS_Aiming;
                    }
                } else if (!aerial && gun.Has(Armament::GF_Engaged) && AttackTimer <= 0 && t < 0) {
                    // The end of an attack that ran out of time: a gun without a turret is put
                    // back to idle and its owner told. Guns on turrets are not timed out here.
                    Armament.NextMotion(gun).State = Armament::GS_Idle;
                    CallAimCallback(i, AimFinished);
                }
            }
        }

        if ((gun.State() == Armament::GS_BurstFire || gun.Has(Armament::GF_BurstDone)) &&
            gun.Has(Armament::GF_ExplosionPending)) {
            if (!gun.Has(Armament::GF_ObjectTarget)) {
                GroundShot(gun, gun.TargetPoint);
            } else {
                // An object's shot is tried once; a point's is retried until it explodes.
                if (gun.Target) {
                    const math::vec3 point = ObjectPoint(*gun.Target, gun.TargetOffset);
                    if (HasFlags(*gun.Target, Aerial)) {
                        AirShot(gun, point);
                    } else {
                        GroundShot(gun, point);
                    }
                }
                // Both flags go even when gun.Target is empty, so a shot whose object has vanished
                // is dropped instead of staying pending.
                gun.Set(Armament::GF_ObjectTarget | Armament::GF_ExplosionPending, false);
            }
        }
        if (gun.Has(Armament::GF_Recoiling)) {
            UpdateRecoil(gun);
            const std::int32_t now = gun.State();
            // GF_Returned makes the end run once per attack; EngageGun clears it for the next one.
            // A gun that is aiming or ready has work ahead of it and is left alone.
            if (!gun.Has(Armament::GF_Returned) && gun.Has(Armament::GF_NeedsReturn) && now != Armament::GS_Aiming &&
                now != Armament::GS_Ready) {
                EndGunAttack(gun, t);
                gun.Flags |= Armament::GF_Returned;
            }
        }
    }
}

void Unit::StartAiming(Armament::Gun& gun, Armament::Turret* turret, const std::wstring& sound) {
    math::vec3 point = gun.TargetPoint;
    if (gun.Has(Armament::GF_ObjectTarget) && gun.Target && gun.Target->GetId() != 0) {
        // The object's position is read again here, since it may have moved since the order was
        // given.
        point = ObjectPoint(*gun.Target, gun.TargetOffset);
    }
    Armament.BeginAiming(gun);
    gun.AimPoint = math::TransformCoord(point, CurrentState().Transformation.Inverse);
    // The sound runs on while the turret turns; the flag keeps a second start from playing it
    // twice.
    if (turret != nullptr && !turret->SoundPlaying) {
        PlaySound(sound, false);
        turret->SoundPlaying = true;
    }
}

void Unit::SoldierAimHook(Armament::Gun& gun) {
    const bool engaged = gun.Has(Armament::GF_Engaged);
    const std::int32_t state = gun.State();
    if (state == Armament::GS_Aiming || state == Armament::GS_Aimed) {
        // Phase B makes the moving variant run once: the first pass with the movement bit set
        // calls it and raises both phases, and later passes take the ordinary hook.
        if ((MovingFlags & 0x2000) == 0 || (FireFlags & SoldierAimPhaseB) != 0) {
            OnGunAiming(engaged);
        } else {
            OnGunAimWhileMoving(engaged);
            FireFlags |= SoldierAimPhaseA | SoldierAimPhaseB;
        }
    }
    // Phase A asks for one more ordinary aim once the current animation has ended, and is then
    // cleared so that it does not repeat.
    if (IsAnimationFinished() && (FireFlags & SoldierAimPhaseA) != 0) {
        OnGunAiming(engaged);
        FireFlags &= ~SoldierAimPhaseA;
    }
}

// ---- The infantry scan.

void Unit::InfantryScan() {
    // The test reads the value before the decrement. From 50, the calls that see 50 down to 2
    // return, and the fiftieth sees 1 and scans.
    if (InfantryScanTimer-- >= 2) {
        return;
    }
    // The next interval is drawn before CanFire is asked, so a unit unable to fire still takes
    // this draw and keeps its rhythm.
    InfantryScanTimer = RandomInt(10) + 50;
    if (!CanFire()) {
        return;
    }
    for (Armament::Gun& gun : Armament.Guns) {
        const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
        const std::int32_t state = gun.State();
        // Leaves out the main gun, guns already at work and guns that fire single shots.
        if (gun.Index == MainGun || (state != Armament::GS_Idle && state != Armament::GS_Reverse) || d.BurstShots <= 1) {
            continue;
        }
        // Drawn before the search, so the number is used up whether or not a soldier is found.
        const std::int32_t shots = d.BurstShots + (d.BurstDispersion > 0 ? RandomInt(d.BurstDispersion) : 0);
        if (Armament.AmmunitionOf(d.UseAmmo) < shots * d.AmmoAmount) {
            // Lack of ammunition for one gun ends the scan; the guns after it are not searched and
            // take no draws.
            return;
        }
        math::vec3 position;
        if (FindInfantryTarget(gun.Index, position)) {
            // The gun gets the place where the soldier stood, not the soldier, so it does not
            // follow him. It goes straight to GS_Aimed without turning, because the search accepts
            // only targets already inside its firing sector.
            gun.TargetPoint = position;
            Armament.NextMotion(gun).State = Armament::GS_Aimed;
            gun.Flags = (gun.Flags & ~(Armament::GF_FireMarked | Armament::GF_Returned | Armament::GF_ShellMode |
                                       Armament::GF_BurstDone)) |
                        Armament::GF_Engaged | Armament::GF_AutoTarget;
            gun.BurstSize = gun.ShotsLeft = shots;
            AttackTimer = kAttackEpochs;
        }
    }
}

// Returns the first fitting soldier in the order of VisibleEnemies, not the nearest, so that order
// must be alike on all peers. The output is left untouched when nothing is found.
bool Unit::FindInfantryTarget(std::int32_t i, math::vec3& found) const {
    const std::int32_t locator = GetGunFireLocator(i);
    if (!Model.Model || !Model.IsValidLocator(locator) || !Player) {
        return false;
    }
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(i);
    const math::mat4x4& world = CurrentState().Transformation.Matrix;
    const math::mat4x4 fire = GetGunLocatorTransform(i);
    const math::vec3 pos = GetGunMuzzle(i);
    const math::vec3 dir = math::TransformNormal(math::TransformNormal(math::AxisX, fire), world);
    const float yaw = HorizontalYaw(dir);
    const float a1 = yaw + d.LeftFiringSector;
    const float a2 = yaw - d.RightFiringSector;
    // These are inward normals of the sector's two edges, and a target inside has a positive dot
    // product with both. With yaw 0 and sectors of 0.5, a bearing of 0.3 gives sin(0.2) and
    // sin(0.8), both positive; 0.7 gives sin(-0.2) and fails. Height plays no part, as y is 0. The
    // two sectors together must stay under half a turn.
    const math::vec3 left(std::sin(a1), 0.0f, -std::cos(a1));
    const math::vec3 right(-std::sin(a2), 0.0f, std::cos(a2));
    // Limits are squared to match LengthSq and spare a root: a dead zone of 5 and a radius of 50
    // become 25 and 2500, so a soldier at 30 passes with 900.
    const float nearest = d.DirectDeadZone * d.DirectDeadZone + math::Epsilon;
    const float farthest = d.DirectMaxRadius * d.DirectMaxRadius - math::Epsilon;
    for (const GameObjectPtr& object : Player->VisibleEnemies) {
        if (!object || object->IsDeadOrDying() || !HasFlags(*object, Soldier) || !object->IsHostileTo(*Player)) {
            continue;
        }
        const math::vec3 at = object->CurrentState().Transformation.GetPosition();
        const math::vec3 offset = at - pos;
        const float distance = offset.LengthSq();
        if (distance > nearest && distance < farthest && math::Dot(offset, left) > math::Epsilon &&
            math::Dot(offset, right) > math::Epsilon) {
            found = at;
            return true;
        }
    }
    return false;
}

// ---- Ends and stops.

void Unit::EndGunAttack(Armament::Gun& gun, std::int32_t t) {
    if (t == -1) {
        AimingWholeUnitState = 0;
    }
    ClearOrderMarks(gun);
    OrderState = 0;
    Armament.Changes &= ~Armament::AttackRunning;
    // The pointer and its flag go together, so the gun no longer claims an object it does not
    // hold.
    gun.Target.reset();
    gun.Set(Armament::GF_ObjectTarget, false);
    if (t >= 0 && static_cast<std::size_t>(t) < Armament.Turrets.size()) {
        Armament.Turrets[t].Aimed = false;
    }
    FireFlags &= ~GunAimingBit;
    Armament.FinishBurst(gun, t);
}

void Unit::ResetGun(Armament::Gun& gun, std::int32_t t) {
    // Outside a recoil the burst needs no finishing, except for soldiers, whose guns are always
    // sent through it. The release below happens either way.
    if (gun.Has(Armament::GF_Recoiling) || HasFlags(*this, Soldier)) {
        Armament.FinishBurst(gun, t);
        if (HasFlags(*this, Logged)) {
            debug::LogFormatLine(common::format(L"Unit %d , gun %d, in state GS_Reverse") % Id % gun.Index);
        }
    }
    ReleaseEngagedGun(gun);
}

// The first gun stays engaged: the attack-object order keeps it.
void Unit::ReleaseEngagedGun(Armament::Gun& gun) {
    if (gun.Has(Armament::GF_Engaged)) {
        // The first gun also stops firing and loses its target here; just its engaged flag
        // survives.
        Armament.NextMotion(gun).Firing = false;
        if (gun.Index != 0) {
            gun.Set(Armament::GF_Engaged, false);
        }
        gun.Target.reset();
    }
}

void Unit::StopAllGuns() {
    CallAimCallback(0, AimFinished);
    Armament.Changes &= ~Armament::AttackRunning;
    std::vector<std::wstring> sounds;
    for (Armament::Gun& gun : Armament.Guns) {
        const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(gun.Index);
        // Asked before ResetGun, which can change the state. Both the current and the next state
        // count, so a burst just starting or just ending has its sound stopped too.
        if (gun.Current.State == Armament::GS_BurstFire || gun.Next.State == Armament::GS_BurstFire) {
            sounds.push_back(d.Sound);
        }
        ResetGun(gun, d.TurretNumber);
        ClearOrderMarks(gun);
    }
    SharedBurstSoundCount = 0;
    StopSoundSchemes(sounds);
    FireFlags &= ~GunAimingBit;
}

void Unit::StopAttack() {
    if ((Armament.Changes & Armament::AttackRunning) == 0) {
        return;
    }
    for (Armament::Gun& gun : Armament.Guns) {
        // This lets FireUpdate run EndGunAttack for a gun that is still recoiling after the stop.
        gun.Flags |= Armament::GF_NeedsReturn;
    }
    StopAllGuns();
}

void Unit::StopGun(std::int32_t i) {
    if (!Armament.IsGun(i)) {
        return;
    }
    Armament::Gun& gun = Armament.Guns[i];
    const ArmamentDesc::GunDescriptor& d = Armament.GunDesc(i);
    StopSound(d.Sound);
    // The timer is shared, so stopping one gun also runs out the time of other engaged guns.
    AttackTimer = 0;
    EndGunAttack(gun, d.TurretNumber);
    ResetGun(gun, d.TurretNumber);
    gun.Flags |= Armament::GF_NeedsReturn;
}

void Unit::StopWholeUnitGuns() {
    for (Armament::Gun& gun : Armament.Guns) {
        const std::int32_t state = gun.State();
        // Guns aimed by a turret go on, since they do not depend on where the hull points.
        if (state != Armament::GS_Idle && state != Armament::GS_Reverse && gun.AimingMode == Armament::AimWholeUnit) {
            StopGun(gun.Index);
        }
    }
}

void Unit::StopAllGunsUnlessKept(std::int32_t keep) {
    if (keep == 0) {
        StopAllGuns();
    }
}

void Unit::ResetGuns() {
    for (Armament::Gun& gun : Armament.Guns) {
        // Unlike StopAllGuns this sets the next state to idle directly, without the aim callback,
        // finishing a burst or stopping sounds.
        Armament.NextMotion(gun).State = Armament::GS_Idle;
        gun.Flags |= Armament::GF_NeedsReturn;
        ReleaseEngagedGun(gun);
    }
    SharedBurstSoundCount = 0;
}

// ---- Commands.

void Unit::ExecuteStateSwitch(GameObjectCommand& command, bool toBattle) {
    switch (command.Status) {
        case GameObjectCommand::StatusNew:
            command.Status = GameObjectCommand::StatusStarted;
            if (toBattle) {
                SwitchToBattle();
            } else {
                SwitchToMarch();
            }
            return;
        case GameObjectCommand::StatusCancelRequested:
            return;
        default:
            if (IsAnimationFinished()) {
                SetAnimationSet(GetUnitDesc().StoppedAnimationIndex);
                command.Status = GameObjectCommand::StatusDone;
            }
            return;
    }
}


void Unit::Mine(GameObjectCommand& command, const math::vec3& /*position*/) { FailNewCommand(command); }
void Unit::MineSearch(GameObjectCommand& command) { FailNewCommand(command); }
void Unit::Demine(GameObjectCommand& command) { FailNewCommand(command); }

void Unit::FailNewCommand(GameObjectCommand& command) {
    // A command in a later status keeps it, so repeated calls change nothing.
    if (command.Status == GameObjectCommand::StatusNew) {
        command.Status = GameObjectCommand::StatusFailed;
    }
}

}  // namespace objects
