#pragma once
// A ship: a unit that sails only water deeper than its draught. It plans its routes with costs
// of its own that keep it from turning on the spot or cutting across other vessels, follows
// every few points of a found path, brakes before shallow water, rocks on the waves when drawn
// and fights through turret units: ordinary units it makes at its model's turret locators,
// carries as passengers and hands its fire orders on to. A ship whose model has the three
// airfield locators is a carrier, a base for airplanes.
//
// Made by the factory, a ship whose turret desc cannot be made, or whose model lacks a turret
// locator, is not made: the failure passes to the creator.

#include <cstdint>
#include <optional>
#include <string>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Cargo.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/ShipDesc.h"

namespace objects {

struct ShipState : UnitState {
    // Where the ship stands with a harbour: 0 free, 1 approaching, 2 entering, 3 docked, 4 leaving.
    std::int32_t ShipHarborState = 0;
};

struct ShipSaveState : UnitSaveState {
    // Not part of this record: a saved game's ship record read its ramp lowered, shown again
    // once the model is rebuilt.
    bool RampLowered = false;
};

class Ship final : public GameObjectLeaf<Ship, Unit, ShipState, ShipSaveState, ShipDesc, TypeShip> {
    using Leaf = GameObjectLeaf<Ship, Unit, ShipState, ShipSaveState, ShipDesc, TypeShip>;

public:
    // The capability of a base for airplanes.
    static constexpr std::uint32_t CarrierBit = 0x400;
    // The harbour states in which the ship is in or at a dock and handles its own speed.
    static constexpr std::int32_t HarborFree = 0;
    static constexpr std::int32_t HarborApproaching = 1;
    static constexpr std::int32_t HarborEntering = 2;
    static constexpr std::int32_t HarborDocked = 3;
    static constexpr std::int32_t HarborLeaving = 4;
    // The moving flag of a running harbour manoeuvre: the bit a towing link holds a land unit
    // with, which no ship has.
    static constexpr std::uint32_t MoveHarborManoeuvre = MoveHeldByLink;

    Ship() = default;
    Ship(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the ship and its save record known to the archives.
    static void ExportArchive();
    // "Leaf", then from version 1 "Turrets", from version 2 "RampLowered", "HarborLegNearest"
    // and "HarborLegProgressEpoch" (taken back by a saved game's ship only).
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // ---- Set-up (Ship.cpp, ShipTurrets.cpp).
    // The unit's (crew and turrets), the turrets' capabilities, then the "PostCreate" hook.
    void InitializeNew() override;
    // The crew, then one turret per desc entry at its locator, with the next object ids.
    void InitializeCrew() override;
    // The fire capabilities of the turrets that can fire, added to the ship's; never cleared.
    void UpdateTurretCapabilities();
    // The unit's, the next state from the current one, the turrets aboard again.
    void RestoreFromSaveState() override;
    void StoreSaveState() override;
    void ReleaseSaveState() override;
    // The unit's, the turret places, the ramp raised, the carrier bit; a ship never turns on
    // the spot.
    void ReinitializeFromDesc() override;
    // The unit's and the turrets'; the path thinning step from the path grid.
    void Activate() override;
    // The turrets take the ship's owner with it.
    void SetPlayer(const PlayerPtr& player) override;

    // ---- The epoch: the hull, then its turrets.
    void ApplyChanges() override;
    void Live(std::int32_t epoch) override;
    // At sea level, whatever the ground below.
    void FixPlacement() override;
    void Detach() override;
    // A ship never dies at once: it begins to sink, and the unit's Live ends it with its ruin
    // at the bottom. Nothing for a ship already sinking.
    void Die(bool createRuin) override;
    void AddViewer() override;
    void RemoveViewer() override;
    void Render() override;
    void RenderShadow() override;
    void RenderEditor() override;
    void DoUpdateAnimation(float t) override;
    void UpdateAnimation(float t, const math::mat4x4& carrier, bool force) override;
    void PlaceCargo() override;
    // The drawn hull rocks on the waves above the lowest graphics detail; nothing simulated
    // reads it.
    void InterpolateRenderTransformation(float t) override;
    // Unseen, the hull's effects still follow it.
    void UpdateVisibleState() override;

    // ---- What the turrets make of the ship. Without turrets the unit's answers.
    std::int32_t GetAmmo1() const override;
    std::int32_t GetAmmo2() const override;
    std::int32_t GetMaxAmmo1() const override;
    std::int32_t GetMaxAmmo2() const override;
    bool HasGunOption() const override;
    bool HasBallisticGun() const override;
    // By the capability bits alone: a ship needs no crew.
    bool CanMove() const override { return (Capabilities & CanMoveBit) != 0; }
    bool CanTurn() const override { return (Capabilities & CanTurnBit) != 0; }
    bool CanFire() const override { return (Capabilities & HasGunsBit) != 0; }
    bool IsCarrier() const;
    // Whether a turret's first gun reaches the point, the distance taken in the turret's frame.
    bool TurretsReach(const math::vec3& point) const;

    // ---- Fire orders, handed on to the turrets and done in the same epoch.
    void AttackPlace(GameObjectCommand& command, const math::vec3& position) override;
    void AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& position) override;

    // ---- The order menus: moving, firing, unloading, launching and stopping, as the ship can.
    // Under the cursor: water to sail to, land to put the cargo ashore on, a friendly harbour to
    // dock at, a hostile object or a point the turrets reach.
    GameObjectContextCommandDescPtr GetContextCommandDesc(const GameObjectPtr& target, const math::ray& cursor,
                                                          const math::vec3& point) override;
    void GetOrderCommandDescs(OrderCommandDescList& list) override;
    // Empty for a ship that is not strategic.
    void GetStrategicOrderCommandDescs(OrderCommandDescList& list) override;

    // ---- Cargo (ShipCargo.cpp). What the ship carries: a carrier airplanes only, another ship
    // by its desc's cargo type, never water or aerial units.
    bool CanBePassenger(GameObjectPtr object) const override;
    // A carrier always; no ship in a harbour manoeuvre; then by the desc's unload type: ashore
    // with shallow water just ahead of the bow, in dock only docked, else anywhere.
    bool CanTransferSoldiers() const override { return CanTransferUnits(); }
    bool CanTransferUnits() const override;
    // The next state lies docked.
    bool IsDocked() const;
    // The desc's unload type is InDock: units board only while the ship is docked.
    bool BoardsOnlyInDock() const;
    // Docked at a harbour: its load point, on the quay.
    std::optional<math::vec3> GetBoardingPoint() const override;
    // Away from its dock while it takes boarders only there.
    bool RefusesBoarders() const override;
    // Takes a unit of its own side (or of none) aboard at the next passenger place, done in one
    // epoch; a full ship answers "OutOfSpace", another side's unit "CommandFailed".
    void Load(GameObjectCommand& command, GameObjectPtr target) override;
    // The passenger on the ramp: the game object's, then the ramp lowered.
    void SetAttachedUnit(const GameObjectPtr& unit) override;
    // The ramp's lowered or raised frame group shown, when the model has both.
    void SetRampLowered(bool lowered);
    // A passenger leaving: beside the ship at 60 to 120 degrees off its heading, hurt when asked.
    // Two draws (three when hurt), in that order.
    void EjectUnit(const GameObjectPtr& unit, bool injured, bool reverse, const math::vec3& point) override;

    // ---- Harbours and unloading ashore (ShipDocking.cpp).
    // Docks at the harbour, or leaves the harbour the ship is bound to without one.
    void Connect(GameObjectCommand& command, GameObjectPtr target) override;
    void ExecuteConnect(GameObjectCommand& command, GameObjectPtr harbor);
    // Sails to the point and, for a ship that unloads on land, puts its passengers ashore there
    // one after the other, the last aboard first.
    void UnloadTo(GameObjectCommand& command, const math::vec3& position) override;
    // The harbour manoeuvres' path steps: leaving (Accelerating) and entering (Slowdown), the
    // entering tolerance narrowing with the points left.
    void OnAccelerating(float angle, float distance) override;
    void OnSlowdown(float angle, float distance) override;

    // ---- Movement (ShipMovement.cpp).
    // Water deeper than the draught.
    bool IsCellPassable(const map::Cell& cell) const override;
    // The estimate: the distance, dearer for a goal cell abeam of the ship near it.
    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    // One step: its length, the turn the first step asks, a cell abeam, other vessels and
    // the paths of the owner's other vessels.
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override;
    // From the start cell a ship in water too shallow for it may move, but not into shallower.
    bool CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                 map::GridMap& grid) override;
    // Keeps every PathStep-th point of the path, and its end.
    void SetPath(const map::PathPtr& path) override;
    void OnPathfinding(float angle, float distance) override;
    // Braking and moving both slow down in shallow water ahead; moving then stops.
    void CheckStopped(float angle, float distance) override;
    void UpdateMovement(float angle, float distance) override;
    // The water ahead of the bow (astern when backing) is less than half the draught.
    bool IsShallowAhead() const;

    const ShipState& CurrentShipState() const { return CurrentStateRecord; }
    ShipState& NextShipState() { return NextStateRecord; }

    objects::Cargo Turrets;
    // The thinning step of found paths, at least 2.
    std::int32_t PathStep = 2;
    // The ramp's lowered frame group is shown.
    bool RampLowered = false;
    // The harbour manoeuvre's watch on its present leg: the nearest the ship has come to the
    // leg's point and the epoch it last came nearer.
    float HarborLegNearest = math::MaxFloat;
    std::int32_t HarborLegProgressEpoch = 0;

private:
    // The desc's passengers, made aboard after the crew (ShipCargo.cpp); a carrier is their base.
    void CreatePassengers();
    // The harbour manoeuvre's path through the harbour's waypoints, first to last or back,
    // handed to the unit unthinned; the goal ends at the path's last point.
    void StartHarborPath(bool inwards);
    // One step along a manoeuvre's path within the tolerance: the next point, or the stop. A leg
    // that has come no nearer its point for two full turns of the ship (a point inside its
    // turning circle is circled for ever) stops the manoeuvre short, which fails the order.
    void StepHarborPath(float distance, float tolerance, std::size_t stopBelow);
    // The watch of a leg just begun.
    void StartHarborLeg();
    // The harbour manoeuvre is over or abandoned: the harbour gives the ship up.
    void LeaveHarbor();
    // The speed on water (terrain type 9).
    float WaterSpeed() const;

    // The ground-plane forward axis of the next state.
    math::vec2 ForwardAxis() const;
    // Whether the map point lies roughly abeam of the ship within ten radii of it; `bearing`
    // is then the dot product of its direction from the ship with the forward axis.
    bool IsAbeam(const math::vec2& point, const math::vec2& forward, float& bearing) const;
    void UpdateTurretAnimation(float t, bool force);
};

}  // namespace objects
