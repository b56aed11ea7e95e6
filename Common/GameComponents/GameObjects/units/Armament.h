#pragma once
// What a unit fires with: one gun record per gun descriptor of the desc's ArmamentDesc, one
// turret record per turret descriptor, the two ammunition counters and the bits that tell the
// model code which angles changed. The unit record holds it by value.
//
// The moving parts are double-buffered like every simulated value: an epoch reads a gun's
// Current motion and a turret's CurrentAngle and writes Next and NextAngle; the unit's
// ApplyChanges commits them (CommitMotion) and drawing interpolates between the two. Every
// write of a next value goes through NextMotion or NextAngleOf (or raises MotionPending itself),
// so that a commit with nothing pending can leave the records unread: after a commit each next
// value equals its current one, and only such a write makes them differ.
//
// Angles are radians, distances map units, times epochs.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/descs/ArmamentDesc.h"

namespace objects {

class Unit;

class Armament {
public:
    // A gun's state (its next motion's State).
    enum GunState : std::int32_t {
        GS_Idle = 0,
        GS_Aimed = 1,
        GS_MoveToDirect = 2,
        GS_MoveToBallistic = 3,
        GS_MoveToZenith = 4,
        GS_MoveToBombardment = 5,
        GS_Aiming = 6,
        GS_AimFailed = 7,
        GS_Reverse = 8,
        GS_Ready = 9,
        GS_TryToFire = 10,
        GS_Grenade = 11,
        GS_BurstFire = 12,
        GunStateCount = 13,
    };

    enum GunFlags : std::uint32_t {
        GF_FlightStarted = 0x2,
        GF_ExplosionPending = 0x4,
        GF_BurstDone = 0x8,
        GF_ShellMode = 0x10,
        GF_Recoiling = 0x20,
        GF_NeedsReturn = 0x40,
        GF_Engaged = 0x80,
        GF_Returned = 0x100,
        GF_OrderMarkA = 0x200,
        GF_OrderMarkB = 0x400,
        GF_AutoTarget = 0x800,
        GF_BurstSound = 0x1000,
        GF_OwnTransform = 0x2000,
        GF_FireMarked = 0x4000,
        GF_ObjectTarget = 0x8000,
    };

    // Fire types: the mode a barrel stands for.
    enum FireType : std::int32_t { FireDirect = 0, FireBallistic = 1, FireZenith = 2, FireBombardment = 3 };

    // The Changes bits.
    enum ChangeBits : std::uint32_t {
        AttackRunning = 0x1,
        TurretChanged = 0x4,
        ElevationChanged = 0x8,
        RecoilChanged = 0x10,
    };

    // Aiming modes.
    enum AimingModes : std::int32_t { AimWholeUnit = 0, AimTurret = 1 };

    // The display name of a state ("Idle" .. "BurstFire"); empty outside the states.
    static const std::wstring& GetGunStateName(std::int32_t state);
    // The enumerator the unit state dump prints ("GS_Idle" ...): only states 0, 1, 2 and 6 to 11
    // have one, the others (and values outside the states) give the empty string.
    static const std::wstring& GetGunStateEnumerator(std::int32_t state);

    struct Turret {
        math::vec3 Position;
        bool Busy = false;
        bool Aimed = false;
        bool SoundPlaying = false;
        float CurrentAngle = 0.0f;
        float NextAngle = 0.0f;
    };

    struct GunMotion {
        std::int32_t State = GS_Idle;
        float RecoilVelocity = 0.0f;
        float RecoilOffset = 0.0f;
        float Elevation = 0.0f;
        bool Firing = false;
        std::int32_t FireType = FireDirect;
    };

    struct Gun {
        std::int32_t ShotTimer = 0;
        std::int32_t DelayTimer = 0;
        std::int32_t ReverseTimer = 0;
        std::int32_t FlightTimer = 0;
        math::vec3 ShotPoint;
        std::uint32_t Flags = GF_NeedsReturn;
        float BaseAngle = 0.0f;
        math::vec3 TargetPoint;
        math::vec3 AimPoint;
        math::vec3 UnitAimPoint;
        GameObjectPtr Target;
        math::vec3 TargetOffset;
        std::int32_t ReloadTimer = 0;
        std::int32_t ShotsLeft = 0;
        std::int32_t BurstSize = 0;
        float RestElevation = 0.0f;
        std::int32_t ShotIndex = 0;
        std::int32_t Index = 0;
        std::int32_t AimingMode = AimWholeUnit;
        GunMotion Current;
        GunMotion Next;

        bool Has(std::uint32_t flags) const { return (Flags & flags) != 0; }
        void Set(std::uint32_t flags, bool on) { Flags = on ? Flags | flags : Flags & ~flags; }
        std::int32_t State() const { return Next.State; }

        void SetTarget(const GameObjectPtr& object) { Target = object; }
        GameObjectPtr GetTarget() const { return Target; }
        // An object to attack at the offset in its own space: an aerial one with the zenith
        // barrel, any other with the direct one; shots are rays until the attack says otherwise.
        void SetTargetObject(const GameObjectPtr& object, const math::vec3& offset);
    };

    // Binds the desc of the unit, sizes the records (new ones constructed, others kept), fills
    // the ammunition and prepares turrets and guns from the unit's model.
    void Init(const Unit& unit);
    // One epoch of every gun; holdTurret releases the guns that wait for the unit's own turn.
    void Update(bool holdTurret);
    // Copies the next values over the current ones; nothing to do while no write is pending.
    void CommitMotion();
    // The next motion of a gun and the next angle of a turret, for writing.
    GunMotion& NextMotion(Gun& gun) {
        MotionPending = true;
        return gun.Next;
    }
    float& NextAngleOf(Turret& turret) {
        MotionPending = true;
        return turret.NextAngle;
    }
    // Fetches what CommitMotion reads and writes, for a caller with other work to do first.
    void PrefetchMotion() const {
        if (!MotionPending) {
            return;
        }
        for (const Turret& turret : Turrets) {
            __builtin_prefetch(&turret, 1);
        }
        for (const Gun& gun : Guns) {
            __builtin_prefetch(&gun.Current, 1);
            __builtin_prefetch(reinterpret_cast<const char*>(&gun.Next + 1) - 1, 1);
        }
    }
    void ClearTargets();

    void BeginAiming(Gun& gun);
    void TurnTurret(Gun& gun, std::int32_t turret, std::int32_t nextState);
    void TurnBarrel(Gun& gun, float target, std::int32_t moveState);
    void ReturnTurret(Gun& gun, std::int32_t turret);
    void SetTurretBusy(std::int32_t turret, bool value);
    void FinishBurst(Gun& gun, std::int32_t turret);
    void SelectAimingMode(Gun& gun, std::int32_t turret, std::int32_t nextState, bool holdTurret);
    // No lower bound: the grenade throw may overdraw.
    void ConsumeGunAmmo(std::int32_t gun);
    // Whether the point (unit space) lies beyond the gun's dead zone, measured from its turret or,
    // for a gun without one, from the fallback position; false for an index outside the guns.
    bool IsBeyondDeadZone(const math::vec3& point, const math::vec3& fallback, std::int32_t gun) const;

    // The counter of an ammunition kind (0: Ammo1, 1: Ammo2).
    std::int32_t& AmmunitionOf(std::int32_t kind) { return kind == 0 ? Ammunition1 : Ammunition2; }
    std::int32_t AmmunitionOf(std::int32_t kind) const { return kind == 0 ? Ammunition1 : Ammunition2; }

    const ArmamentDesc::GunDescriptor& GunDesc(std::int32_t gun) const { return Desc->GunDescs[gun]; }
    bool IsGun(std::int32_t gun) const { return gun >= 0 && static_cast<std::size_t>(gun) < Guns.size(); }
    // The gun desc's fire modes; false for an index outside the guns.
    bool CanFireDirect(std::int32_t gun) const { return IsGun(gun) && GunDesc(gun).CanFireDirect; }
    bool CanFireBallistic(std::int32_t gun) const { return IsGun(gun) && GunDesc(gun).CanFireBallistic; }
    bool CanFireZenith(std::int32_t gun) const { return IsGun(gun) && GunDesc(gun).CanFireZenith; }
    bool IsBombardmentGun(std::int32_t gun) const { return IsGun(gun) && GunDesc(gun).DefaultFireType == FireBombardment; }

    std::vector<Gun> Guns;
    std::vector<Turret> Turrets;
    const ArmamentDesc* Desc = nullptr;
    bool TurretReached = false;
    // A next value may differ from its current one: raised by every write of one (and by
    // whatever replaces the records), taken down by the commit.
    bool MotionPending = true;
    std::uint32_t Changes = 0;
    // The rounds left of the desc's Ammo1 and Ammo2 supplies, which are also the maxima.
    std::int32_t Ammunition1 = 0;
    std::int32_t Ammunition2 = 0;
};

}  // namespace objects
