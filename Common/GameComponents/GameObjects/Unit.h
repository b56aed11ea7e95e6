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

    const UnitDesc& GetUnitDesc() const { return static_cast<const UnitDesc&>(*Desc); }
    // The family template's states, as the unit's.
    const UnitState& CurrentUnitState() const { return static_cast<const UnitState&>(CurrentState()); }
    const UnitState& NextUnitState() const { return static_cast<const UnitState&>(NextState()); }
    UnitState& CurrentUnitState() { return static_cast<UnitState&>(CurrentState()); }
    UnitState& NextUnitState() { return static_cast<UnitState&>(NextState()); }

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
};

}  // namespace objects
