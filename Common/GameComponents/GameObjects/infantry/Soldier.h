#pragma once
// The infantryman: a unit that walks, runs, crouches and crawls, shows one action at a time,
// fires from the weapon position of its stance, throws grenades with its second gun, is hit only
// where its body is in the stance, drops flat under fire, steps aside for blocking units and
// dies in two steps (the blow, then the death animation, then a body left as a ruin). It rides
// as crew or passenger and fights from a house.
//
// Stances are the movement states 0 "Slowly", 1 "Running", 2 "Sitting", 3 "Crawling"
// (MovementModes); the unit's SoldierBehaviour and the scripts number them the other way (1
// Prone, 2 Crouch, 3 Stand), and StanceOfBehaviour converts. A desc whose model lacks a stance's
// damage zone fails the soldier's set-up with "Incorrect DamageZone(...)".

#include <cstdint>
#include <optional>
#include <string>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/infantry/Trench.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/descs/SoldierMovementModes.h"

namespace objects {

struct SoldierState : UnitState {};

struct SoldierSaveState : UnitSaveState {
    float Experience = 0.0f;
    std::int32_t SoldierMovementState = 0;
    std::int32_t SoldierActionState = 0;
    std::int32_t AnimationTrack = -1;
    float AnimationStart = 0.0f;
    std::int32_t AnimationEnd = 0;
    std::int32_t IdleTimer = 0;
};

class Soldier final
    : public GameObjectLeaf<Soldier, Unit, SoldierState, SoldierSaveState, SoldierDesc, TypeSoldier> {
    using Leaf = GameObjectLeaf<Soldier, Unit, SoldierState, SoldierSaveState, SoldierDesc, TypeSoldier>;

public:
    // The stance table, one row per movement state.
    static constexpr const SoldierMovementMode* MovementModes = SoldierMovementModes;
    static constexpr std::int32_t StanceCount = static_cast<std::int32_t>(SoldierMovementModeCount);
    enum Stance : std::int32_t { Slowly = 0, Running = 1, Sitting = 2, Crawling = 3 };
    // The action states; 4 shows nothing and writes no line.
    enum ActionStateValue : std::int32_t {
        SA_Move = 0,
        SA_MoveToIdle = 1,
        SA_Aim = 2,
        SA_Fire = 3,
        SA_None = 4,
        SA_Death = 5,
        SA_FireSecondary = 6,
        SA_Mine = 7,
        SA_Crew = 8,
        SA_Idle = 9,
        SA_Supply = 10,
        SA_Binocular = 11,
        ActionStateCount = 12,
    };
    // Which gun hook last changed the action.
    enum FirePhaseValue : std::int32_t {
        FP_None = 0,
        FP_AimWhileMoving = 1,
        FP_Moving = 2,
        FP_Aiming = 3,
        FP_Firing = 4,
    };
    // SecondaryFireFlags of a grenade throw.
    static constexpr std::uint32_t GrenadeReleased = 0x1;
    static constexpr std::uint32_t GrenadeThrowEnded = 0x2;
    // Experience tops out here; every 13000 points of it take one part of the damage away.
    static constexpr float MaxExperience = 10000.0f;
    static constexpr float ExperienceDamageScale = 7.6923076e-05f;
    static constexpr std::int32_t CrewPoseCount = 9;

    using SecondaryFireHandler = void (Soldier::*)(std::int32_t gun, std::int32_t event);

    Soldier() = default;
    Soldier(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    ~Soldier() override;

    // Makes the soldier and its save record known to the archives (SoldierArchive.cpp).
    static void ExportArchive();
    // "Leaf", then from version 1 "Experience".
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Stand 3 -> 1, Crouch 2 -> 2, Prone 1 -> 3; anything else stands.
    static std::int32_t StanceOfBehaviour(std::int32_t behaviour);

    // ---- Set-up and save states.
    // The unit's, the soldier's own set-up, then the script's PostCreate.
    void InitializeNew() override;
    // The unit's; sapper descs must name a mine desc ("Empty MineDesc in %s", "Incorrect
    // MineDesc %s").
    void ReinitializeFromDesc() override;
    // Never stores model frame or damage zone states.
    void StoreSaveState() override;
    // A soldier's record puts stance, action and animation back as they were, without SetState;
    // a record of another class gives a fresh idle soldier in the behaviour's stance. A stance
    // outside 0..3 or an action outside 0..11 in the record restores Running and Idle.
    void RestoreFromSaveState() override;
    // The shared part of a new soldier and of a restore without soldier data.
    void InitSoldier();

    // ---- Stances (Soldier.cpp).
    // Logs and changes nothing outside 0..3; otherwise set even when equal, the animation
    // restarting at the next Live.
    void SetMovementState(std::int32_t state);
    void ApplyMovementState();
    void BindStanceZones();
    void SetSoldierBehaviour(std::int32_t value) override;
    // The order step, then the stance under fire.
    void ProcessOrderQueue() override;
    math::vec3 GetTopPosition() const override;
    math::vec3 GetLocalBoundsOrigin() const override;
    bool CanMove() const override { return (Capabilities & CanMoveBit) != 0; }
    bool CanTurn() const override { return (Capabilities & CanTurnBit) != 0; }
    bool CanFire() const override { return (Capabilities & HasGunsBit) != 0; }
    bool CanPlaceMines() const { return GetDesc().SapperDesc.SetMineTime != -1; }
    bool CanSearchMines() const { return GetDesc().SapperDesc.MineScanTime != -1; }
    float GetExperience() const override { return Experience; }
    // Clamped to MaxExperience.
    void AddExperience(float amount) override;
    void SetExperience(float value) override { Experience = value; }

    // ---- Actions (SoldierActions.cpp).
    // Out-of-range states log "Unknown" whether or not the soldier is Logged, and change nothing.
    void SetState(std::int32_t state);
    void PickIdleAnimation();
    void Live(std::int32_t epoch) override;
    void UpdateAction();
    void OnGunAimWhileMoving(bool engaged) override;
    void OnGunIdle(bool engaged) override;
    void OnGunAiming(bool engaged) override;
    void OnGunFiring(bool engaged) override;
    // In a trench a crouching soldier stands up to fire and keeps standing for the desc's
    // ChangePositionTime; outside one the gun's aiming sets the stance.
    void TakeFirePosition() override;
    // Crew and passengers refuse; the local player's new order first returns the soldier to Idle.
    void ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) override;
    void Rotate(GameObjectCommand& command, const math::vec3& point) override;

    // ---- Combat, damage and death (SoldierCombat.cpp).
    // The unit's shot from the stance's weapon position.
    void Fire(Armament::Gun& gun, const std::wstring& shellDesc, const std::wstring& detonationDesc,
              const math::mat4x4& world) override;
    // The gun's fire locator of the stance: standing, crouched, prone.
    std::int32_t GetGunFireLocator(std::int32_t gun) const override;
    // Gun 1 of an armament that throws grenades throws one at the target's point.
    void AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun,
                  AimResultCallback callback) override;
    void ThrowGrenade(std::int32_t gun, const math::vec3& point, SecondaryFireHandler callback);
    void OnGrenadeEvent(std::int32_t gun, std::int32_t event);
    void UpdateSecondaryFire();
    void PlayFireSecondaryAnimation(std::int32_t part);
    // Against the box of the stance's damage zone only; the point is the soldier's position.
    bool IntersectRay(const math::ray& ray, math::vec3& position) override;
    bool IntersectSegment(const math::ray& ray, math::vec3& position) override;
    void ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& point,
                             float distance) override;
    void ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                             const math::vec4& sphere) override;
    void ReceiveDamage(float damage) override;
    float ScaleByHalf(float damage, float protection, float distanceFactor) const override;
    float DamageFactor(float damage, float protection, float attenuation) const override;
    // Run over by an enemy tank or vehicle outside a trench.
    void OnCollision(GameObject& other) override;
    // The death blow; the body is made a ruin after the death animation (Live).
    void Die(bool createRuin) override;
    bool IsCellPassable(const map::Cell& cell) const override;
    void GiveWay(const math::vec3& point) override;

    // ---- Carried and garrison (SoldierGarrison.cpp).
    void LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) override;
    void UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) override;
    // Poses outside 0..8 keep the animation that runs.
    void SetCrewPose(std::int32_t pose) override;
    // Seated, a soldier draws and animates as every unit does.
    bool DrawsAtSeatAsAUnit() const override { return true; }
    // The view after leaving a house, or a fresh registration after leaving a vehicle.
    virtual void OnLeaveContainer(const math::mat4x4& placement, const GameObjectPtr& container);
    // The unit's, then the garrison's view inside a house.
    void Activate() override;
    // The enemy that scores best within the first gun's reach; the null object for none.
    GameObjectPtr SelectHouseTarget() const;
    void SetHouseFireCount(std::int32_t count) { HouseFireCount = count; }
    void AttackFromHouse(GameObjectCommand& command, const math::mat4x4& fireTransform, const math::vec3& position,
                         std::int32_t shots) override;
    math::mat4x4 GetHouseFireMatrix() const override { return HouseFireMatrix; }
    // Upright on the ground whatever the slope.
    void FixPlacement() override;
    // On a carrier's ramp: the higher of the ground and the ramp's plane, without tolerance.
    void PlaceRelative(const math::ray& plane, const math::mat4x4& matrix) override;

    // ---- Sapper and observer orders (SoldierOrders.cpp).
    // A mine the owner knows lies nearer than the scan radius.
    bool IsNearKnownMine() const;
    bool HasBinocular() const;
    // Walks within reach of the point, kneels for the desc's time and lays a mine of the
    // player there, paying the mine from its counter.
    void Mine(GameObjectCommand& command, const math::vec3& position) override;
    // After the scan time, every mine within the scan radius becomes known to the player.
    void MineSearch(GameObjectCommand& command) override;
    // Clears the player's known mines around the soldier one after the other: each one reached
    // is removed or, failing the disarm chance, explodes.
    void Demine(GameObjectCommand& command) override;
    // Turns towards the point, then looks far into that direction while it shows binoculars.
    void BinocularView(GameObjectCommand& command, const math::vec3& position) override;

    // ---- Script (SoldierTrench.cpp): the environment of its base, then the "soldier" table.
    void RegisterLua() override;

    // ---- Command menus (SoldierMenus.cpp).
    // Boards vehicles and trenches, takes supplies, heals and repairs on foot, else the unit's
    // move and attack offers.
    GameObjectContextCommandDescPtr GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                          const math::vec3& point) override;
    // Move, rotate, assault, the attacks, the sapper's, medic's, engineer's and observer's
    // orders, stop.
    void GetOrderCommandDescs(OrderCommandDescList& list) override;

    // ---- Medic and engineer services (SoldierServices.cpp).
    // One epoch of healing or repairing the partner; true when the service is over, the
    // message then the sound to play ("OutOfAmmo" when the medic's supplies ran out). A medic
    // pays the partner's repair cost from its second counter per step.
    bool ServiceStep(GameObject& partner, std::wstring& message, bool pay);
    // A Doctor heals a soldier of its player; a Repairer repairs a unit that is no soldier.
    void Heal(GameObjectCommand& command, GameObjectPtr target) override;
    void Repair(GameObjectCommand& command, GameObjectPtr target) override;
    // The automatic service's callback: 1 partner out of reach, 2 in reach, 5 end.
    void OnServiceEvent(std::int32_t code) override;

    // ---- The trench (SoldierTrench.cpp).
    // Books the position, walks there and enters it; "OutOfSpace" when it is taken.
    void BoardToTrench(GameObjectCommand& command, GameObjectPtr trench, std::int32_t positionIndex) override;
    // The walk to the booked place: 1 arrived, 2 failed.
    void OnTrenchMoveResult(std::int32_t code);
    // The old booking cancelled, the new place copied and booked when it names a trench.
    void SetTrenchPlace(const objects::TrenchPlace& place);
    // The booking cancelled and the place emptied.
    void LeaveTrench();
    // Into the place's position, standing below its point by the trench's depth.
    void EnterTrenchPlace(const objects::TrenchPlace& place);
    // Lifted, the soldier's own position (held or booked) counts as free while the window plans
    // the places of the selection; the window restores the hold right after. A crew member
    // holds no trench position.
    void SetTrenchHold(bool lifted);
    // Out of a trench, a soldier whose behaviour is Prone lies down again.
    void ResetCarrier() override;
    // Booking and trench let go before the unit's detach.
    void Detach() override;
    // The booked trench found again by id.
    void PostLoad() override;
    // In a trench the soldier climbs out beside it on the goal's side before it walks.
    void SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback) override;

    math::mat4x4 StanceFireMatrices[SoldierMovementModeCount];
    std::int32_t StanceDamageZones[SoldierMovementModeCount] = {-1, -1, -1, -1};
    std::int32_t MovementState = Slowly;
    std::int32_t ActionState = SA_Idle;
    std::int32_t FirePhase = FP_None;
    std::int32_t DamageZone = -1;
    float StanceDamageFactor = 1.0f;
    std::int32_t CrewPose = -1;
    std::int32_t IdleTimer = 0;
    std::int32_t StanceTimer = 0;
    std::int32_t DeathDelay = 0;
    float Experience = 0.0f;
    math::mat4x4 HouseFireMatrix;
    SecondaryFireHandler SecondaryFireCallback = nullptr;
    bool RestartAnimation = false;
    std::uint32_t SecondaryFireFlags = 0;
    std::int32_t PositionTimer = 0;
    std::int32_t HouseFireCount = 0;
    // The trench place booked while the soldier walks there.
    objects::TrenchPlace TrenchPlace;
    // Of the walk to the booked place: 0 under way, 1 arrived, 2 failed.
    std::int32_t TrenchMoveResult = 0;
    std::int32_t MineTimer = 0;
    std::int32_t DemineTimer = 0;
    bool MinePlacing = false;
    bool Demining = false;
    bool MineScanDone = false;
    GameObjectPtr DemineTarget;
    std::int32_t ServiceTimer = 0;
    bool ServiceStarted = false;

private:
    // The heal (true) or repair order.
    void ExecuteService(GameObjectCommand& command, const GameObjectPtr& target, bool heal);
    // The animation of an action state in the current stance, and whether it plays once.
    std::int32_t ActionAnimation(std::int32_t state, bool& once);
    // The stance lowered one step by a threat or a hit, and the timer reloaded.
    void ReloadStanceTimer();
    void LogLine(const wchar_t* text) const;

    // The stance countdown a saved game's record held, until the restore takes it.
    std::optional<std::int32_t> m_readStanceTimer;
};

}  // namespace objects
