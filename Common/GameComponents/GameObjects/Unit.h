#pragma once
// The base of every object that moves, fights or carries others: the ten unit families derive
// from it through the family template (GameObjectLeaf.h). Beyond the game object it holds its
// crew and passengers, the links to the units connected before and behind it, a path and the
// movement's state, an armament, behaviours, the battle or march configuration and the particle
// effects at model locators.
//
// A unit is made by the factory (the desc's set-up, then its crew) or read from an archive (the
// desc's set-up, then its save record), activated, lives an epoch at a time and is destroyed
// with its last reference. Inconsistent desc data is a common::failure whose text begins with
// "Common/GameComponents/GameObjects/Unit" and the line; the object is then not made.
//
// The callbacks name virtual operations of the unit (null: none); they are never saved.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/Armament.h"
#include "GameComponents/GameObjects/Cargo.h"
#include "GameComponents/GameObjects/GameObject.h"
#include "GameComponents/GameObjects/UnitState.h"
#include "GameComponents/GameObjects/UnitTypes.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/map/Cell.h"
#include "GameComponents/map/Path.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace objects {

class Unit;
using UnitPtr = common::counted_ptr<Unit>;

class Unit : public GameObject, public UnitTypes {
public:
    // Told a result code (movement, following, service events).
    using ResultCallback = void (Unit::*)(std::int32_t code);
    // Told how a gun's aiming ended.
    using AimResultCallback = void (Unit::*)(std::int32_t gun, std::int32_t code);

    // Read from an archive, and the leaves' default constructors: the family's kind and flags.
    Unit(std::int32_t kind, std::uint32_t flags, std::uint32_t flags2);
    // The factory's.
    Unit(const std::wstring& descName, std::int32_t id, std::int32_t kind, std::uint32_t flags,
         std::uint32_t flags2);
    ~Unit() override;

    // "GameObject", "Crew", "Passengers" and the three behaviours; older versions as documented
    // in UnitArchive.cpp. Instantiated there for the game's archives.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    const UnitDesc& GetUnitDesc() const { return static_cast<const UnitDesc&>(*Desc); }
    // The family template's states, as the unit's.
    const UnitState& CurrentUnitState() const { return static_cast<const UnitState&>(CurrentState()); }
    const UnitState& NextUnitState() const { return static_cast<const UnitState&>(NextState()); }
    UnitState& CurrentUnitState() { return static_cast<UnitState&>(CurrentState()); }
    UnitState& NextUnitState() { return static_cast<UnitState&>(NextState()); }

    // ---- Set-up.
    // The game object's, then the crew made.
    void InitializeNew() override;
    // The game object's, then the unit's values of the desc: the random countdowns (two
    // synchronised draws), the capabilities, the crew and passenger places, the waterline,
    // trace and exhaust locators and the supply boxes.
    void ReinitializeFromDesc() override;

    // ---- Save states: the members' first (written before the carrier's, resolved after it).
    void StoreSaveState() override;
    // Leaves the visibility tracker's count, restores itself, keeps at most the desc's crew and
    // passengers and restores them aboard.
    void RestoreFromSaveState() override;
    // The ammunition, and the links before and behind, from the save record.
    void PostLoad() override;
    // Into the mission with its crew and passengers; seen by the visibility tracker unless it
    // has no model or rides in another object.
    void Activate() override;

    // ---- The epoch.
    // The game object's, the epoch's movement bits cleared, then the crew's and the passengers'.
    void ApplyChanges() override;
    // The game object's, then the members at their places, the unit driving in or out, and the
    // placement of the cargo.
    void Live(std::int32_t epoch) override;

    // ---- Small operations.
    std::int32_t GetAmmo1() const { return Armament.Ammunition1; }
    std::int32_t GetAmmo2() const { return Armament.Ammunition2; }
    std::int32_t GetMaxAmmo1() const { return GetUnitDesc().ArmamentDesc.Ammo1; }
    std::int32_t GetMaxAmmo2() const { return GetUnitDesc().ArmamentDesc.Ammo2; }
    virtual void PlaySelectionSound();
    // Not while an amphibian floats: cargo leaves where the ground under it is dry, or where
    // the map has no path grid.
    bool CanUnloadHere() const;
    bool CanTransferSoldiers() const override { return CanUnloadHere(); }
    bool CanTransferUnits() const override { return CanUnloadHere(); }
    // The path grid's cell under the current position; null without a grid.
    map::CellPtr GetCell() const;
    // The first fire locator of the gun; -1 for a gun the desc lacks or one without locators.
    virtual std::int32_t GetGunFireLocator(std::int32_t gun) const;
    void SetVisibleRange(float factor, bool apply);
    // Starts a rock of the drawn model at the locator (-1: the whole unit).
    void SetStateTimer(std::int32_t locator, float power);
    // Counts a failed path search; true once the unit should give up.
    bool CountPathfindFailure();
    void SetUnitFlags(std::uint32_t bits, bool on) { UnitFlags = on ? UnitFlags | bits : UnitFlags & ~bits; }
    void SetAnimationSet(std::int32_t index) { Model.SetAnimationSet(index); }
    virtual void SetPath(const map::PathPtr& path) { Path = path; }
    // Both owners in one non-zero alliance; two units of one player without one are not.
    bool IsAlly(const Unit& other) const;

    // ---- Crew and passengers.
    bool HasCrewPlaces() const { return Crew.Capacity > 0; }
    bool HasPassengerPlaces() const { return Passengers.Capacity > 0; }
    // Places for a crew, none aboard and none sent out.
    bool IsCrewMissing() const { return Crew.Capacity > 0 && Crew.IsEmpty() && !CrewMember; }
    virtual bool CanMove() const { return (Capabilities & CanMoveBit) != 0 && !IsCrewMissing(); }
    virtual bool CanTurn() const { return (Capabilities & CanTurnBit) != 0 && !IsCrewMissing(); }
    virtual bool CanFire() const { return (Capabilities & HasGunsBit) != 0 && !IsCrewMissing(); }
    // A soldier whose desc lets it crew.
    virtual bool CanBeCrew(GameObjectPtr object) const;
    // A crew member with the id, else a passenger with it, else the null object.
    GameObjectPtr GetCargoMember(std::int32_t id) const override;
    // Makes the desc's crew, in place order with consecutive ids.
    virtual void InitializeCrew();
    // The object rides in this unit for its owner, at the index (the end for one outside).
    virtual void InsertCrewMember(const GameObjectPtr& object, std::int32_t index);
    virtual void InsertPassenger(const GameObjectPtr& object, std::int32_t index);
    // As Insert, for an object that came from the map: it leaves the visibility tracker first.
    virtual void LoadCrewMember(const GameObjectPtr& object, std::int32_t index);
    virtual void LoadPassenger(const GameObjectPtr& object, std::int32_t index);
    // Appends an object not yet aboard; its flags, owner and carrier are left as they are.
    void AddCrew(const GameObjectPtr& object);
    void AddPassenger(const GameObjectPtr& object);
    // Null when no passenger is a soldier.
    GameObjectPtr TakeFirstSoldierPassenger();
    // Out of the list and back on the map behind the unit.
    void UnloadCrewMember(const GameObjectPtr& object, bool injured);
    void UnloadPassenger(const GameObjectPtr& object, bool injured);
    // Takes the first n crew members out of the crew, without killing them.
    void KillCrewMembers(std::int32_t n);
    void ClearCargo();
    // The members at their places and the unit driving in or out on its ramp, when the
    // placement or the cargo changed or a unit is on the ramp.
    virtual void PlaceCargo();
    // A unit driving in or out that has no place at a model locator: the carrier lives,
    // animates and draws it.
    bool IsAttachedUnitFree() const;
    // The scripts' unload orders: every passenger, then every crew member, over the ramp one
    // after the other (the unit is then abandoned); or only the last passenger. Each member
    // takes the desc's unload delay; an amphibian afloat refuses them.
    void UnloadAllScript(GameObjectCommand& command) override;
    void UnloadLast(GameObjectCommand& command) override;

    // ---- Guns: the set-up and model binding, what the armament tells others.
    // Capability bits of the guns and the fire flag of a burst sound two guns share.
    static constexpr std::uint32_t CanFireDirectBit = 0x80;
    static constexpr std::uint32_t CanFireBallisticBit = 0x100;
    static constexpr std::uint32_t CanFireZenithBit = 0x200;
    static constexpr std::uint32_t SharedBurstSound = 0x800;
    // Checks the desc's armament against the model and binds the turret, stock and barrel bones;
    // a unit without a model binds none (-1). Throws common::failure on a bad desc.
    void SetUpGuns();
    // The armament's changed next angles and recoils into the model's bones, then the bones
    // rebuilt.
    void ApplyGunMotion();
    // Turrets and stocks drawn between their current and next angles.
    void InterpolateGunMotion(float fraction);
    virtual bool IsOutsideGunDeadZone(const math::vec3& point, std::int32_t gun) const;
    virtual bool HasGunOption() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireDirect); }
    virtual bool HasBallisticGun() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireBallistic); }
    virtual bool HasZenithGun() const { return AnyGunCan(&ArmamentDesc::GunDescriptor::CanFireZenith); }
    virtual UnitPtr GetChild() const { return Child; }
    // The gun motion interpolated, then the game object's animation step.
    void DoUpdateAnimation(float t) override;
    void UpdateAnimation(float t, const math::mat4x4& carrier, bool force) override;

    // ---- The record (the movement's members are the movement code's, the order members the
    // order processing's, the fire members the fire loop's).
    GameObjectPtr InteractionTarget;
    float InteractionDistance = 0.0f;
    std::int32_t InteractionCheckEpoch = -1;
    ResultCallback FollowCallback = nullptr;
    ResultCallback MoveCallback = nullptr;
    AimResultCallback AimCallback = nullptr;
    ResultCallback ServiceCallback = nullptr;
    // Saved as "Parent" and "Child" ids of the save record.
    UnitPtr Parent;
    UnitPtr Child;
    GameObjectPtr ServicePartner;
    objects::Armament Armament;
    std::uint32_t Capabilities = 0;
    std::uint32_t MovingFlags = 0;
    std::uint32_t FireFlags = 0;
    // The unit state flags; SetUnitFlags changes them.
    std::uint32_t UnitFlags = 0;
    std::int32_t OrderState = 0;
    std::uint32_t OrderProgress = 0;
    GameObjectPtr AutoTarget;
    // The current position when the unit was restored from a save record.
    math::vec3 LastPosition;
    std::int32_t MicroAITimer = 0;
    std::int32_t SupplyTimer = 0;
    std::int32_t SuspendCount = 0;
    // The rock of the drawn model SetStateTimer starts.
    std::int32_t RockEpoch = 0;
    std::int32_t RockLocator = -1;
    float RockPower = 0.0f;
    // One per desc entry; traces are null until started, exhausts made stopped.
    std::vector<partsys::ParticleSystemPtr> Traces;
    std::vector<partsys::ParticleSystemPtr> Exhausts;
    std::int32_t PathfindFailures = 0;
    map::PathPtr Path;
    std::int32_t NeighbourRefreshEpoch = 0;
    std::int32_t BlockedDeadline = 0;
    std::int32_t RetryEpoch = 0;
    std::int32_t SmoothingEpoch = 0;
    std::int32_t ObstacleRefreshEpoch = 0;
    std::int32_t FuelCountdown = 0;
    std::int32_t TraceTerrain = -1;
    float SpeedScale = 1.0f;
    std::int32_t MovingStyle = 0;
    std::int32_t DisableMovingCount = 0;
    std::int32_t SupplyLevel = 0;
    float LastGoalDistance = 0.0f;
    std::int32_t MovingBehaviour = MovingFree;
    std::int32_t FiringBehaviour = FiringFree;
    std::int32_t SoldierBehaviour = Stand;
    std::int32_t TryToFireTimer = 0;
    std::int32_t MainGun = 0;
    std::int32_t SharedBurstSoundCount = 0;
    std::int32_t AimingWholeUnitState = 0;
    std::int32_t BattleState = Battle;
    // Model frame indices of the turrets, stocks and barrels.
    std::vector<std::int32_t> TurretFrames;
    std::vector<std::int32_t> StockFrames;
    std::vector<std::int32_t> BarrelFrames;
    objects::Cargo Crew;
    objects::Cargo Passengers;
    std::int32_t InfantryScanTimer = 0;
    std::int32_t AttackTimer = 0;
    // The model-space height of the desc's waterline locator (amphibians).
    float WaterlineHeight = 0.0f;
    // The desc's VisibleRange, scaled by SetVisibleRange.
    float VisibleRange = 0.0f;
    // Per epoch while sinking.
    float SinkingRoll = 0.0f;
    float SinkingDrop = 0.0f;
    // A crew member sent out of the unit, counted as crew while it is out.
    GameObjectPtr CrewMember;
    math::vec3 CachedPosition;
    float Radius = 0.0f;
    std::vector<GameObjectPtr> Blockers;
    std::vector<GameObjectPtr> NearbyUnits;
    std::vector<GameObjectPtr> NearbyObjects;

private:
    // ---- Guns.
    bool AnyGunCan(bool ArmamentDesc::GunDescriptor::*ability) const;
    // The bone of a locator a turret or gun names (-1 for none); the message's line for a
    // locator outside the model, frameLine for one without a bone.
    std::int32_t BindGunLocator(std::int32_t locator, const wchar_t* message, int line, int frameLine) const;
};

}  // namespace objects
