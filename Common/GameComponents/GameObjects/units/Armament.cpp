/*
 * Runs a unit's guns, and the turrets they sit on, as one small state machine per gun. Init sizes
 * and fills both from the unit's desc and model. SetTargetObject starts a barrel move and
 * BeginAiming starts the turning; each Update then takes every gun one step on, through aiming and
 * firing to the turret's return. Steps read the current angles and write the next ones, and
 * CommitMotion makes those current, so the two calls have to alternate for anything to move.
 */
#include "GameComponents/GameObjects/units/Armament.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {
namespace {

// The aiming zenith barrel snaps to its target from this much beyond the turn of an epoch.
constexpr float kZenithSnap = -0.05f * math::Pi;

// Never 0: callers pass a comparison, so a tie counts as negative.
float Sign(bool positive) { return positive ? 1.0f : -1.0f; }

// The yaw of a model axis about the vertical, from (1, 0, 0): negative toward -z.
float AxisYaw(const math::vec3& axis) {
    // The height of the axis is ignored. (0, 0, -1) gives minus a quarter turn, and an axis that
    // points straight up or down has no yaw and gives 0.
    const float length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    if (length <= math::Epsilon) {
        return 0.0f;
    }
    // The clamp keeps rounding from pushing the ratio past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(axis.x / length, -1.0f, 1.0f));
    return axis.z < 0.0f ? -angle : angle;
}

}  // namespace

const std::wstring& Armament::GetGunStateName(std::int32_t state) {
    // Indexed by the state's value, so the entries must stay in the order of the states. The extra
    // last slot answers for any value out of range.
    static const std::wstring names[GunStateCount + 1] = {
        L"Idle",   L"Aimed",     L"MoveToDirect", L"MoveToBallistic", L"MoveToZenith",
        L"MoveToBombardment",    L"Aiming",       L"AimFailed",       L"Reverse",
        L"Ready",  L"TryToFire", L"Grenade",      L"BurstFire",       L""};
    return names[state >= 0 && state < GunStateCount ? state : GunStateCount];
}

const std::wstring& Armament::GetGunStateEnumerator(std::int32_t state) {
    static const std::wstring names[GunStateCount + 1] = {
        L"GS_Idle",   L"GS_Aimed",  L"GS_MoveToDirect", L"",        L"", L"", L"GS_Aiming",
        L"GS_AimFailed", L"GS_Reverse", L"GS_Ready", L"GS_TryToFire", L"GS_Grenade", L"", L""};
    return names[state >= 0 && state < GunStateCount ? state : GunStateCount];
}

void Armament::Gun::SetTargetObject(const GameObjectPtr& object, const math::vec3& offset) {
    Set(GF_ShellMode, false);
    // Only an aerial object sends the barrel to the zenith; a null object is allowed and takes the
    // direct path.
    Next.State = object && (object->Flags & GameObject::Aerial) != 0 ? GS_MoveToZenith : GS_MoveToDirect;
    Target = object;
    TargetOffset = offset;
}

void Armament::Init(const Unit& unit) {
    const ArmamentDesc& desc = unit.GetUnitDesc().ArmamentDesc;
    // Keeps a pointer into the unit's desc rather than a copy, so the desc must outlive this
    // armament.
    Desc = &desc;
    Turrets.resize(desc.TurretDescs.size());
    Guns.resize(desc.GunDescs.size());
    Ammunition1 = desc.Ammo1;
    Ammunition2 = desc.Ammo2;
    MotionPending = true;

    for (std::size_t t = 0; t < Turrets.size(); ++t) {
        Turret& turret = Turrets[t];
        if (desc.TurretDescs[t].BaseLocator < 0) {
            turret.Position = unit.GetLocalBoundsOrigin();
            turret.CurrentAngle = 0.0f;
        }
        // Next starts equal to current, so the first CommitMotion moves nothing.
        turret.NextAngle = turret.CurrentAngle;
    }

    const models::ModelInstance& model = unit.Model;
    for (std::size_t i = 0; i < Guns.size(); ++i) {
        Gun& gun = Guns[i];
        const ArmamentDesc::GunDescriptor& d = desc.GunDescs[i];
        gun.Index = static_cast<std::int32_t>(i);
        gun.Current.FireType = d.DefaultFireType;
        if (model.Model && !d.FireLocators.empty() && model.IsValidLocator(d.FireLocators.front())) {
            // The yaw at which the barrel already points in the model. TurnTurret adds it to the
            // bearing of the aim point.
            gun.BaseAngle = AxisYaw(model.GetLocatorAxis(d.FireLocators.front()));
        }
        // Locator 0 is the model's own root, which no stock hangs on.
        if (model.Model && d.StockLocator != -1 && d.StockLocator != 0 && model.IsValidLocator(d.StockLocator)) {
            math::mat4x4 transform;
            model.GetLocatorTransform(d.StockLocator, transform);
            const math::vec3 forward = math::TransformNormal(math::AxisX, transform);
            const float up = std::clamp(math::Dot(forward, math::AxisY), -1.0f, 1.0f);
            // The angle above the horizon: a level stock has up = 0 and gives 0, and up = 0.5
            // gives a twelfth of a full turn, 30 degrees.
            gun.RestElevation = gun.Current.Elevation = math::HalfPi - std::acos(up);
        }
        gun.Next = gun.Current;
    }
}

void Armament::Update(bool holdTurret) {
    for (Gun& gun : Guns) {
        const ArmamentDesc::GunDescriptor& d = GunDesc(gun.Index);
        const std::int32_t t = d.TurretNumber;
        // The timers have no floor and run on below zero, so the tests on them compare with zero
        // by sign, not for equality.
        --gun.ReloadTimer;
        --gun.DelayTimer;
        --gun.ReverseTimer;
        switch (gun.Next.State) {
            case GS_Aimed:
                // An engaged gun that is still reloading or recoiling goes back to aiming, so it
                // keeps tracking its point until it can fire.
                if (gun.Has(GF_Engaged) && (gun.ReloadTimer >= 0 || gun.Has(GF_Recoiling))) {
                    NextMotion(gun).State = GS_Aiming;
                } else {
                    NextMotion(gun).State = gun.BurstSize > 1 ? GS_BurstFire : GS_Ready;
                }
                break;
            case GS_MoveToDirect:
                TurnBarrel(gun, d.StockDirectAngle, GS_MoveToDirect);
                break;
            case GS_MoveToBallistic:
                TurnBarrel(gun, d.StockBallisticAngle, GS_MoveToBallistic);
                break;
            case GS_MoveToZenith:
                TurnBarrel(gun, d.StockZenithAngle, GS_MoveToZenith);
                break;
            case GS_MoveToBombardment:
                // A barrel that turns at all stays; one that cannot sinks by its (non-positive)
                // speed and never reaches the bombardment type.
                if (d.StockRotationSpeed > math::Epsilon) {
                    NextMotion(gun).Elevation = gun.Current.Elevation;
                    NextMotion(gun).FireType = FireBombardment;
                } else {
                    NextMotion(gun).Elevation = gun.Current.Elevation - d.StockRotationSpeed;
                    Changes |= ElevationChanged;
                }
                break;
            case GS_Aiming:
                SelectAimingMode(gun, t, GS_Aimed, holdTurret);
                break;
            case GS_AimFailed:
                // A failure lasts until the next Update, so whoever needs to know of it must read
                // the state before then.
                NextMotion(gun).State = GS_Idle;
                break;
            case GS_Reverse:
                // Only gun 0 brings a turret home, so guns sharing one do not each turn it. A
                // negative waiting time leaves the turret where it is. With a waiting time of 3
                // the timer reads 2, 1, 0 and the return starts in the third Update after the
                // burst.
                if (gun.Index == 0 && t >= 0 && Desc->TurretDescs[t].WaitingCommandTime >= 0 &&
                    gun.ReverseTimer <= 0) {
                    // Set before ReturnTurret, which clears it again on the step that reaches
                    // zero; the other way round the turret would stay busy.
                    SetTurretBusy(t, true);
                    ReturnTurret(gun, t);
                }
                break;
            case GS_Ready:
            case GS_BurstFire:
                if (!gun.Next.Firing) {
                    TurretReached = false;
                    NextMotion(gun).RecoilVelocity = -d.RecoilSpeed;
                    NextMotion(gun).RecoilOffset = 0.0f;
                    NextMotion(gun).Firing = false;
                    // Copied at once instead of waiting for CommitMotion. The state FinishBurst
                    // sets next stays in Next until the commit.
                    gun.Current = gun.Next;
                    FinishBurst(gun, t);
                }
                break;
            default:
                break;
        }
    }
}

// Everything becomes current together, so guns on one turret all work from the same CurrentAngle
// during an Update.
void Armament::CommitMotion() {
    if (!MotionPending) {
        return;
    }
    MotionPending = false;
    for (Turret& turret : Turrets) {
        turret.CurrentAngle = turret.NextAngle;
    }
    for (Gun& gun : Guns) {
        gun.Current = gun.Next;
    }
}

void Armament::ClearTargets() {
    for (Gun& gun : Guns) {
        // Drops only the reference to the object. State and TargetOffset stay, so a gun in the
        // middle of a move carries on.
        gun.Target.reset();
    }
}

void Armament::BeginAiming(Gun& gun) {
    if (!IsGun(gun.Index)) {
        return;
    }
    gun.Set(GF_BurstDone, false);
    NextMotion(gun).State = GS_Aiming;
}

void Armament::SelectAimingMode(Gun& gun, std::int32_t turret, std::int32_t nextState, bool holdTurret) {
    switch (gun.AimingMode) {
        case AimWholeUnit:
            // No turret turns in this mode: the gun goes on to its next state when the caller
            // passes holdTurret, and otherwise keeps its state.
            if (holdTurret) {
                NextMotion(gun).State = nextState;
            }
            break;
        case AimTurret:
            TurnTurret(gun, turret, nextState);
            break;
        default:
            throw common::failure(common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Armament"), 191),
                                  L"Unknown aiming mode");
    }
}

// Takes one step towards the gun's aim point. An index that names no turret does nothing and
// leaves the gun's state alone.
void Armament::TurnTurret(Gun& gun, std::int32_t t, std::int32_t nextState) {
    if (t < 0 || static_cast<std::size_t>(t) >= Turrets.size()) {
        return;
    }
    Turret& turret = Turrets[t];
    const ArmamentDesc::TurretDescriptor& td = Desc->TurretDescs[t];
    const float cur = turret.CurrentAngle;
    // Only x and z matter here, as the turret turns about the vertical. AimPoint must be in the
    // same space as the turret's Position.
    const math::vec2 direction =
        math::Normalize2D(math::vec2(gun.AimPoint.x - turret.Position.x, gun.AimPoint.z - turret.Position.z));
    const float a = math::AngleBetween2D(math::vec2(1.0f, 0.0f), direction);
    float target = a + gun.BaseAngle;
    if (target > math::Pi) {
        target = a - gun.BaseAngle;
    }
    // Picks the shorter way round. From -3.0 to 3.0 the plain difference is 6, more than half a
    // turn, so way is -1 and a speed of 0.1 steps to -3.1 and on across the wrap.
    const float way = std::fabs(target - cur) + math::Epsilon < math::Pi ? 1.0f : -1.0f;
    if (std::fabs(target) > td.TurnLeftAngle || std::fabs(target) > td.TurnRightAngle) {
        // Tested before any angle is written, so a target outside the limits leaves the turret
        // where it stands.
        NextMotion(gun).State = GS_AimFailed;
        return;
    }
    // The tolerance is negative for zenith fire, which widens the snap: a speed of 0.1 reaches
    // targets up to about 0.257 away instead of just under 0.1.
    const float tolerance = gun.Next.FireType == FireZenith ? kZenithSnap : math::Epsilon;
    if (td.RotationSpeed > std::fabs(target - cur) + tolerance) {
        NextAngleOf(turret) = target;
        // A turret on target with its gun still reloading holds the angle and stays in its state;
        // the gun moves on only once the timer is below zero.
        if (gun.ReloadTimer < 0) {
            NextMotion(gun).State = nextState;
            TurretReached = true;
        }
    } else {
        NextAngleOf(turret) = math::NormalizeAngle(cur + Sign(target > cur) * way * td.RotationSpeed);
    }
    Changes |= TurretChanged;
}

// Steps the elevation by the stock's speed and lands exactly on the target at the end: at speed
// 0.1, going from 0 to 0.25 takes 0.1, 0.2, 0.25. The state is not changed, so the gun stays in
// its move state until something such as BeginAiming changes it.
void Armament::TurnBarrel(Gun& gun, float target, std::int32_t moveState) {
    const ArmamentDesc::GunDescriptor& d = GunDesc(gun.Index);
    const float cur = gun.Current.Elevation;
    const float diff = target - cur;
    if (d.StockRotationSpeed > std::fabs(diff) + math::Epsilon) {
        NextMotion(gun).Elevation = target;
        // The fire types must run in the same order as the move states, with MoveToDirect giving
        // 0.
        NextMotion(gun).FireType = moveState - GS_MoveToDirect;
    } else {
        NextMotion(gun).Elevation = cur + Sign(diff > 0.0f) * d.StockRotationSpeed;
    }
    Changes |= ElevationChanged;
}

void Armament::ReturnTurret(Gun& gun, std::int32_t t) {
    if (t < 0 || static_cast<std::size_t>(t) >= Turrets.size()) {
        return;
    }
    Turret& turret = Turrets[t];
    const float speed = Desc->TurretDescs[t].RotationSpeed;
    const float cur = turret.CurrentAngle;
    if (speed > std::fabs(cur) + math::Epsilon) {
        NextAngleOf(turret) = 0.0f;
        NextMotion(gun).State = GS_Idle;
        turret.Busy = false;
    } else {
        // Zero is the nearest way home from either side, so no wrap is needed: 0.25 at speed 0.1
        // goes 0.15, 0.05, 0.
        NextAngleOf(turret) = cur - Sign(cur > 0.0f) * speed;
    }
    Changes |= TurretChanged;
}

void Armament::SetTurretBusy(std::int32_t turret, bool value) {
    if (turret >= 0 && static_cast<std::size_t>(turret) < Turrets.size()) {
        Turrets[turret].Busy = value;
    }
}

void Armament::FinishBurst(Gun& gun, std::int32_t turret) {
    // A gun that is not engaged keeps its state. An engaged one goes idle if it has no turret, and
    // otherwise waits in Reverse for the desc's waiting time.
    if (!gun.Has(GF_Engaged)) {
        return;
    }
    gun.Flags |= GF_NeedsReturn;
    if (turret == -1) {
        NextMotion(gun).State = GS_Idle;
    } else {
        NextMotion(gun).State = GS_Reverse;
        gun.ReverseTimer = Desc->TurretDescs[turret].WaitingCommandTime;
    }
}

void Armament::ConsumeGunAmmo(std::int32_t gun) {
    if (!IsGun(gun)) {
        return;
    }
    const ArmamentDesc::GunDescriptor& d = GunDesc(gun);
    // UseAmmo selects the store, so guns with the same UseAmmo draw on the same rounds.
    AmmunitionOf(d.UseAmmo) -= d.AmmoAmount;
}

bool Armament::IsBeyondDeadZone(const math::vec3& point, const math::vec3& fallback, std::int32_t gun) const {
    if (!IsGun(gun)) {
        return false;
    }
    const ArmamentDesc::GunDescriptor& d = GunDesc(gun);
    // A gun on a turret measures from the turret's Position and one without from fallback, so
    // point must share the space of whichever applies.
    const math::vec3& from = d.TurretNumber < 0 ? fallback : Turrets[d.TurretNumber].Position;
    const float distance = (point - from).Length();
    // Clearing one dead zone is enough. At distance 10, a ballistic zone of 20 fails but a direct
    // zone of 5 passes, so the answer is true.
    if ((d.CanFireBallistic && distance > d.BallisticDeadZone + math::Epsilon) ||
        (d.CanFireDirect && distance > d.DirectDeadZone + math::Epsilon)) {
        return true;
    }
    // A gun that can fire at the zenith passes at any distance, having no dead zone of its own
    // here.
    return d.CanFireZenith;
}

}  // namespace objects
