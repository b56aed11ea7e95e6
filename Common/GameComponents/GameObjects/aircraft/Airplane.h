#pragma once
// An airplane: a unit that belongs to a base (an airfield or a carrier ship). Parked it rides in
// its base as a passenger; on the base's runway it moves in the base's model space, so that it
// rolls with a moving carrier; in the air it flies straight legs between the points of its path
// at the desc's FlyingHeight, without a path search. Shot down it falls along its nose, trailing
// its smoke, and leaves its ruin where it meets the ground, or sinks after a splash at sea.
//
// Everything runs on the main thread. A passenger airplane that no unit of the map carries fails
// its activation with a common::failure naming it.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/aircraft/AirplaneState.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/AirplaneDesc.h"
#include "GameComponents/partsys/ParticleSystem.h"

namespace render {
class LineBatch;
}

namespace objects {

class Airplane final
    : public GameObjectLeaf<Airplane, Unit, AirplaneState, AirplaneSaveState, AirplaneDesc, TypeAirplane> {
    using Leaf = GameObjectLeaf<Airplane, Unit, AirplaneState, AirplaneSaveState, AirplaneDesc, TypeAirplane>;

public:
    // Where in its life the airplane is (AirplaneState::FlightState). The base is set while it
    // is parked or rolls on the base's runway (Parked .. TakeOffRun, LandingRun, TaxiToParking).
    enum FlightStateValue : std::int32_t {
        Parked = 0,
        TaxiToRunway = 1,
        TakeOffRun = 2,
        ClimbOut = 3,
        AttackRun = 4,
        Free = 5,
        Approach = 6,
        FinalApproach = 7,
        LandingRun = 8,
        TaxiToParking = 9,
    };
    // A MovingFlags bit: the bombs of the running attack run have been released.
    static constexpr std::uint32_t BombRunFlag = 0x8000;
    // The map's view levels: lines of sight all round at the base, the whole disc in the air.
    static constexpr std::uint32_t ViewLevelAtBase = 2;
    static constexpr std::uint32_t ViewLevelFlying = 1;

    Airplane() = default;
    Airplane(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    // FallSmoke and Base go before the unit.
    ~Airplane() override;

    // Makes the airplane and its save record known to the archives.
    static void ExportArchive();
    // "Leaf"; a version-1 record then holds "IsDead", read and dropped; from version 3
    // "AttackPoint", "BombRunLength", "BaseRelativeMatrix" and "Base" (an id).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
    // A saved game's airplane finds the base its record names.
    void PostLoad() override;

    // ---- Set-up and activation.
    // Not selectable and unable to turn on the spot; the fall smoke made (stopped); a dying
    // airplane read back from a saved game falls on (a resumed one with its smoke and sound
    // only: its death was told before the save).
    void ReinitializeFromDesc() override;
    // A passenger finds the unit that carries it, which becomes its base, and is Parked; any
    // other starts its engine sound. The view level follows.
    void Activate() override;

    // ---- The epoch.
    // On its base the movement runs in the base's model space; in the air the ground is
    // watched; the fall smoke follows the airplane.
    void Live(std::int32_t epoch) override;

    void SetBase(const GameObjectPtr& base);
    const GameObjectPtr& GetBase() const { return Base; }
    bool HasBase() const;
    // Into the state record (always the next one); the frame groups follow.
    void SetFlightState(AirplaneState& state, std::int32_t value);
    std::int32_t GetFlightState() const { return NextState().FlightState; }

    // ---- Flight (AirplaneFlight.cpp). The movement driver's calls: the approach to the
    // interaction target, heading with climb and bank, speed and translation, and the moving
    // states' handlers.
    void StartFlight();
    void UpdateLegDirection(AirplaneState& state) const;
    // The goal point moved sideways so that the airplane lines up with its leg.
    math::vec3 GetSteeringPoint(const AirplaneState& state) const;
    void UpdateApproach() override;
    float UpdateTurning(UnitState& state) override;
    float UpdateSpeed(UnitState& state) override;
    // No path search: a path of the goal alone.
    void OnPathfinding(float angle, float distance) override;
    void OnReachedGoal(float angle, float distance) override;
    void OnTurning(float angle, float distance) override;
    void UpdateMovement(float angle, float distance) override;

    // ---- Take-off, landing and parking (AirplaneTakeOff.cpp). The base puts the airplane out
    // through UnloadFrom, at its spawn locator when the airplane still stands in the base's
    // placement; it taxis to the runway start, rolls to its end and climbs out. The Board order
    // brings it back over two approach points in line with the runway, down the landing run and
    // to the parking place of the next passenger slot, where it asks the base for a Load order;
    // the base takes it in through LoadInto.
    void UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) override;
    void BeginTakeOff();
    // Accelerating: the runway's start and end and the climb-out point reached.
    void OnAccelerating(float angle, float distance) override;
    // Slowdown: the speed of the landing run and of the taxi to the parking place, and the stop
    // at the parking place.
    void OnSlowdown(float angle, float distance) override;
    void Board(GameObjectCommand& command, GameObjectPtr target) override;
    // No interaction target, or the next state's goal within DistanceToDestination, or (Free or
    // on the approach) the base's approach point as the goal, flown past.
    bool IsInteractionTargetInRange() const override;
    void LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) override;

    // ---- Attack (AirplaneAttack.cpp). A run is four points: the start, the run-in point from
    // which the guns fire while they face the target and the bombs fall within BombRunLength, the
    // pull-out point and the exit. Between orders the guns pick enemy aircraft they face.
    // False when the airplane has neither bombs nor room to dive.
    bool PlanAttackRun();
    void AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& point) override;
    void AttackPlace(GameObjectCommand& command, const math::vec3& point) override;
    // The move order: a flight to the point at FlyingHeight; it ends only when replaced.
    void ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) override;
    bool IsInBombRange() const;
    // The guns shoot along their fixed locators: no turret turns, no aim is computed.
    void AimGunAt(const GameObjectPtr& target, const math::vec3& point, std::int32_t gun,
                  AimResultCallback callback) override;
    // False only in free flight along a path of more than two points.
    bool CanSearchTargets() const;
    void SelectAutoTarget() override;

    // ---- Falling and crash.
    // A passenger dies with its base; a flying airplane starts to fall, and dies at the ground.
    void Die(bool createRuin) override;
    void Detach() override;
    // An empty tank brings the airplane down.
    bool UpdateFuel() override;
    void BeginFall();
    // The fall's smoke and sounds.
    void StartFallEffects();
    void CheckGroundContact();

    // ---- Drawing (AirplaneDrawing.cpp).
    // Wheels and propellers by the flight state; the wreck's body when destroyed.
    void UpdateFrameGroups(bool destroyed);
    // On its base the airplane rests on its pivots and levels out as it gathers speed.
    void InterpolateRenderTransformation(float t) override;
    void Render() override;
    // The shadow and overlay draw at the placement moved down the light onto its ground plane,
    // nothing when that fails.
    void RenderShadow() override;
    void RenderOverlay() override;
    void RenderEditor() override;
    void RenderHighlight() override;
    // The unit's, then the attack point and the leg the airplane lines up with.
    void RenderDebug(render::LineBatch& lines) override;

    // The placement in the base's model space while the airplane moves on the base.
    math::mat4x4 BaseRelativeMatrix;
    GameObjectPtr Base = managers::GetNullGameObject();
    partsys::ParticleSystemPtr FallSmoke;
    // The attack run's aim and the distance to it within which the bombs go.
    math::vec3 AttackPoint;
    float BombRunLength = 0.0f;

private:
    bool IsClimbing(std::int32_t flightState) const;
    // The turning speed the airplane may reach at its speed (a share of it in fast flight).
    float GetTurnRateLimit(const AirplaneState& state) const;
    // Whether the point lies behind the airplane, horizontally within its turning circle's
    // diameter: it flew past it and could come back to it only by circling.
    bool HasOverflownPoint(const AirplaneState& state, const math::vec3& point) const;
    // On an attack run, the run point flown past counts as reached.
    bool IsPastRunPoint(const AirplaneState& state) const;
    // The point `distance` before the base's landing start on its runway's line, at FlyingHeight;
    // false when the base's model lacks the landing locators.
    bool GetApproachPoint(const GameObject& base, float distance, math::vec3& point) const;
    // On an attack run: the height at or under which the airplane pulls up at the full pitch
    // rate, so that it stays AssaultMinHeight above the ground ahead and the target.
    float GetPullOutHeight(const AirplaneState& state) const;
    // A new order of the airplane: it waits on the ground, climbing out or in a run, fails once
    // a landing began and is started in free flight (true).
    bool TakeOrder(GameObjectCommand& command) const;
    // The base's matrix applied to BaseRelativeMatrix, into the next state.
    void PlaceOnBase(AirplaneState& state);
    // The final approach's goal: the base's landing start where it lies now, ahead by the base's
    // velocity over the time the airplane takes to get there (the landing start itself for a
    // base that does not move).
    math::vec3 GetLandingAim(const Unit& base, const AirplaneState& state) const;
    // The final approach's goal moved to the aim, along with the point the airplane flies to.
    void FollowLandingAim(AirplaneState& next, const Unit& base);
    // Whether the world point lies over the deck of a ship base (within its bounds' ground plan);
    // always for a base on land.
    bool IsOverBase(const Unit& base, const math::vec3& position) const;
    // The landing run's deceleration: the runway's own, or more on a runway too short for it to
    // slow to the taxi speed before its end (a carrier's deck).
    float GetLandingDeceleration(const AirplaneState& state) const;
    // A final approach that missed its runway: back to the first approach point.
    void GoAround(AirplaneState& next, const GameObjectPtr& base);
    // The landing run's first placement: on the runway line under the airplane, upright, with
    // its heading; BaseRelativeMatrix follows.
    void PlaceOnRunway(AirplaneState& next, const Unit& base);
    // While it rolls on its base, the engine's loop follows the acceleration sound.
    void UpdateRunwaySound();
    // The wreck on the cell's height, dead, and its ruin.
    void Crash(AirplaneState& next, float cell);
    void CreateSplash(const math::vec3& position);
    // The world matrix of the gun's first fire locator (the placement without one).
    math::mat4x4 GetGunLocatorMatrix(std::int32_t gun) const;
    // A gun started on the run, with `shots` in both counters; a gun stopped.
    void StartRunGun(Armament::Gun& gun, std::int32_t shots);
    static void StopRunGun(Armament::Gun& gun, bool returned);
    void StopAllRunGuns();
    void DropBombs();
    // Whether the airplane has a bomb gun with bombs left.
    bool HasBombs() const;
    // Whether the renderer's light moves the render placement onto its ground plane.
    bool ProjectShadow(math::mat4x4& placement) const;
};

}  // namespace objects
