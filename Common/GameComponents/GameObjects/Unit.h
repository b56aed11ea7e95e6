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
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/Path.h"
#include "GameComponents/map/PathUnit.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace objects {

class Unit;
using UnitPtr = common::counted_ptr<Unit>;

class Unit : public GameObject, public UnitTypes, public map::PathUnit {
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
    // In id order: the units found blocking the path, the units near enough to plan around
    // (objects::Unit only), the objects near enough to run into.
    map::ObjectSet Blockers;
    map::ObjectSet NearbyUnits;
    map::ObjectSet NearbyObjects;

    // ---- Movement (UnitMovement.cpp, UnitMotion.cpp, UnitPathCosts.cpp, UnitObstacles.cpp,
    // UnitEngine.cpp). A movement has a goal and an arrival radius; the unit plans a path on the
    // map's grid, drives along it epoch by epoch, keeps clear of other units, runs its engine,
    // fuel and traces, and tells MoveCallback once how the movement ended. Everything reads the
    // current state and writes the next one, and draws only through the object's synchronised
    // generator, so every peer moves its units alike.

    // The moving states, the MovingState of the unit's state.
    enum MovingStateValue : std::int32_t {
        UMS_Stopped = 0,
        UMS_Pathfinding = 1,
        UMS_PathfindingFailed = 2,
        UMS_PathBlocked = 3,
        UMS_ReachedGoal = 4,
        UMS_Accelerating = 5,
        UMS_Slowdown = 6,
        UMS_NewCommand = 7,
        UMS_Braking = 8,
        UMS_Suspended = 9,
        UMS_Suspending = 10,
        UMS_Turning = 11,
        UMS_TurningOnPlace = 12,
        UMS_Moving = 13,
        UMS_NotMovable = 14,
        MovingStateCount = 15,
    };
    // MovingFlags besides MovedThisEpoch and TurnedThisEpoch.
    enum MovingFlagBits : std::uint32_t {
        MoveUnderWay = 0x1,
        MoveSuspending = 0x4,
        MoveSuspended = 0x8,
        MoveResumeRequested = 0x10,
        MoveDriving = 0x40,
        MoveHeadingControl = 0x100,
        MoveSpeedHeld = 0x400,
        MoveTurnHeld = 0x800,
        MoveShowBlockers = 0x1000,
        MoveEngineRunning = 0x2000,
        MoveBackwards = 0x4000,
        MoveHeldByLink = 0x8000,
        MoveTowedPreparing = 0x10000,
        MoveSteppingAside = 0x20000,
    };
    // What MoveCallback is told.
    enum MoveResultCode : std::int32_t {
        MoveReached = 2,
        MoveReplaced = 3,
        MoveStoppedShort = 4,
        MoveSuspendedCode = 5,
        MoveHalted = 8,
    };
    // How a leg starts (ChooseStartMode).
    enum StartMode : std::int32_t { StartForwards = 0, StartBackwards = 1, StartTurning = 2 };
    // FireFlags: the fuel warnings, each given once.
    enum FuelWarningBits : std::uint32_t { LowFuelAnnounced = 0x40, EmptyTankHandled = 0x80 };
    // The unit state flag the order code sets while assaulting; a stop ends it.
    static constexpr std::uint32_t AssaultBit = 0x10;

    using MovingHandler = void (Unit::*)(float angle, float distance);
    // The trace name of a moving state; empty outside them.
    static const wchar_t* GetMovingStateName(std::int32_t state);

    // Starts or redirects a movement to within `radius` (at least "DistanceToDestination") of
    // the goal; the first search waits 0..3 epochs. The previous callback is dropped untold.
    virtual void SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback);
    void RetryPathfindingIn(std::int32_t epochs);
    // Nothing unless a movement is under way; the callback hears 2 within the goal radius, else
    // 4, and the unit runs out braking.
    void StopMoving();
    // The callback hears 8, then the stop.
    void Halt();
    void StopMovingLogged();
    void FailMoving();
    // Nested: the first suspend tells the callback 5; only the last resume lets the unit go on.
    void SuspendMoving();
    void ResumeMoving();
    void UpdateSuspension();
    virtual void SetMovingState(UnitState& state, std::int32_t movingState);
    void HoldSpeed();
    void ReleaseSpeed();
    void HoldTurn();
    void ReleaseTurn();
    bool IsMoveSuspended() const { return (MovingFlags & (MoveSuspending | MoveSuspended)) != 0; }
    bool IsNearGoal(const UnitState& state) const;
    void FinishMoveCallback(std::int32_t code);
    // 5 held by a link order or stepping aside, 3 unable, 7 carried, 6 out of fuel, else 2.
    std::int32_t GetMoveStatus() const;
    std::int32_t GetTurnStatus() const;
    void SetSpeedScale(float factor);
    // The desc's speed and acceleration on the terrain type; 0 outside 0..9.
    float GetTerrainSpeed(std::int32_t terrainType) const;
    float GetTerrainAcceleration(std::int32_t terrainType) const;
    const map::PathPtr& GetPath() const { return Path; }
    std::int32_t GetAimingWholeUnitState() const { return AimingWholeUnitState; }
    // The waypoint of both states at the position.
    void ResetWaypoint(const math::vec3& position);
    void CachePosition();
    void ForceNeighbourRefresh();
    math::vec3 GetCachedPosition() const override { return CachedPosition; }
    float GetRadius() const override { return Radius; }

    // The motion step of an epoch, from Live.
    virtual void UpdateMotion();
    // Turn control: the signed angle to the LookTarget.
    virtual float UpdateTurning(UnitState& state);
    // Speed control and translation: the horizontal distance to the Waypoint.
    virtual float UpdateSpeed(UnitState& state);
    void StartMove(UnitState& state, const map::Path& path);
    std::int32_t ChooseStartMode(const UnitState& state);
    map::PathPtr FindPathTo(const math::vec3& from, const math::vec3& to);
    // True when the front point changed.
    bool SmoothPath(map::Path& path);
    // The moving states' handlers, by the table of RunMovingStateHandler.
    virtual void OnStopped(float /*angle*/, float /*distance*/) {}
    virtual void OnPathfinding(float angle, float distance);
    virtual void OnPathfindingFailed(float angle, float distance);
    virtual void OnPathBlocked(float angle, float distance);
    virtual void OnReachedGoal(float angle, float distance);
    virtual void OnAccelerating(float /*angle*/, float /*distance*/) {}
    virtual void OnSlowdown(float /*angle*/, float /*distance*/) {}
    // The states no unit code enters.
    virtual void OnIdleMovingState(float /*angle*/, float /*distance*/) {}
    virtual void CheckStopped(float angle, float distance);
    virtual void OnTurning(float angle, float distance);
    virtual void OnTurningOnPlace(float angle, float distance);
    virtual void UpdateMovement(float angle, float distance);

    // The path search's questions (map::PathUnit) and the cell tests behind them.
    virtual bool IsCellPassable(const map::Cell& cell) const;
    bool IsPositionPassable(const math::vec3& position) const;
    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    bool CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                 map::GridMap& grid) override;
    bool CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                              map::GridMap& grid) override;

    // Obstacles: true when the set was due and rebuilt.
    bool RefreshNearbyUnits();
    bool RefreshNearbyObjects();
    // True when units block the next points of the path; a blocked unit that is not forced
    // and may drive around them plans anew instead.
    virtual bool CheckPathBlocked(bool forced);
    virtual void CheckCollisions();
    bool IsTouchingUnit();
    // A unit in the way asks this of a soldier: step aside to the point. Soldiers do.
    virtual void GiveWay(const math::vec3& /*point*/) {}

    // Engine, fuel and traces.
    void StartEngine();
    void StopEngine();
    void StopTraces();
    // The system runs out among the object's effects.
    void RetireParticleSystem(const partsys::ParticleSystemPtr& system);
    void UpdateTraces(std::int32_t terrainType);
    // False only in the epoch in which the empty tank stops the unit.
    virtual bool UpdateFuel();

private:
    // What the path search's questions read of a nearby unit (not a soldier), taken once per
    // search: the searches ask them for every step they try.
    struct SearchNeighbour {
        math::vec3 Position;
        float ReachSq = 0.0f;    // (Radius x (2 for a blocker, else 1) + its radius)^2
        float OverlapSq = 0.0f;  // (its radius + Radius)^2
        bool Stays = false;      // in the way beyond the first step too
        const map::Path* FriendlyPath = nullptr;  // its path, when it counts for the step cost
        // The grid coordinates its path's points span.
        std::int32_t MinX = 0, MaxX = -1, MinY = 0, MaxY = -1;
    };
    void TakeSearchNeighbours();
    const std::vector<SearchNeighbour>& GetSearchNeighbours();

    std::vector<SearchNeighbour> m_searchNeighbours;
    bool m_searching = false;

    // The search neighbours filed by where on the map they matter, so that a step tests only
    // those it may meet: square buckets of map units over the reach of each neighbour and the
    // span of each path it carries, each listing in the neighbours' order those whose reach or
    // span meets it. Taken with the neighbours, on the map's path grid.
    struct SearchBuckets {
        std::int32_t HalfSize = 0;  // of the grid they were cut on
        std::int32_t CellSize = 0;
        std::int32_t X = 0, Y = 0;  // the first bucket's corner
        std::int32_t Side = 1;      // map units
        std::int32_t Columns = 0, Rows = 0;
        std::vector<std::uint32_t> Starts;   // of each bucket's list in Entries, then the end
        std::vector<std::uint32_t> Entries;  // neighbour indices
        std::vector<std::uint32_t> All;      // 0, 1, 2 ...
    };
    struct SearchCandidates {
        const std::uint32_t* First = nullptr;
        const std::uint32_t* Last = nullptr;
        const std::uint32_t* begin() const { return First; }
        const std::uint32_t* end() const { return Last; }
    };
    void ReadSearchNeighbours();
    void FileSearchNeighbours();
    // The indices of the neighbours a step onto the cell may meet, in order: all of them for a
    // step from the start cell, or on a grid other than the buckets'.
    SearchCandidates GetSearchCandidates(const map::Cell& to, const map::GridMap& grid, bool start) const;

    SearchBuckets m_searchBuckets;
    bool m_searchNeighboursDue = false;  // taken for a search, not yet read

    void WriteMoveLog(const wchar_t* what) const;
    std::int32_t MoveStatus(bool able) const;
    void RunMovingStateHandler(std::int32_t state, float angle, float distance);
    void ClearBlockers();
    void BlockMovement();
    void Replan();
    // The front point's cell is below the limit (inclusive: not at it); true without a cell.
    bool FrontPointPassable(std::int32_t maxPassability, bool inclusive) const;
    bool IsShortcutFree(const math::vec3& point, const map::CellPtr& cell, const map::CellPtr& replaced,
                        float r) const;
    bool EffectsVisible() const;
};

// The distance of two points in x and z.
float HorizontalDistance(const math::vec3& a, const math::vec3& b);

// The objects a unit may run into: mines, obstacles, trenches and ruins for a soldier; those,
// houses, stands and trees for the others.
struct CollisionFilter {
    bool Soldier = false;

    bool Accepts(const map::MapObject& object) const;
};

// One blocking test of a moving unit against the units near it, point by point of its path.
class BlockerQuery {
public:
    explicit BlockerQuery(Unit& unit);

    // Adds the unit to Blockers when it stands in the way of TestPoint; a driving unit in the
    // way is a hard block; a soldier is asked to step aside and never blocks.
    void Test(Unit& other);
    bool Touches(const Unit& other, const math::vec3& centre, float radius) const;

    UnitPtr Mover;
    math::vec3 TestPoint;
    float Radius = 0.0f;
    math::vec3 CachedPosition;
    float SearchRadius = 0.0f;
    map::ObjectSet Blockers;
    bool HardBlock = false;

private:
    void AskToStepAside(Unit& soldier) const;
};

}  // namespace objects
