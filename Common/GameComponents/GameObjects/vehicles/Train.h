#pragma once
// A rail car: a locomotive (a car whose desc gives it a speed on terrain entry 1, the rail) or
// a wagon, running only along one of the map's splines. Cars couple front (parent) to back
// (child) into chains through the unit's links; the chain's locomotive drives and every other car
// takes its speed and direction each epoch. The car keeps the unit's moving states and replaces
// the grid path by the rail's polyline: it finds its rail when activated, turns and pitches
// along it, stops for units ahead, pushes soldiers off the track, couples free wagons it runs
// into, and dies (leaving its ruin) when it runs off the rail's end.
//
// A car without a usable rail (no spline of two points or more on the map) logs "Train %s
// without rails!" once and never moves. The car copies its rail's points when activated, so it
// holds nothing of the map's spline set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/vehicles/TrainState.h"
#include "GameComponents/descs/TrainDesc.h"
#include "GameComponents/map/UnitGathering.h"

namespace objects {

class Train;
using TrainPtr = common::counted_ptr<Train>;

// The object as a rail car; null for anything else.
Train* TrainOrNull(GameObject* object);

class Train : public GameObjectLeaf<Train, Unit, TrainState, TrainSaveState, TrainDesc, TypeTrain> {
    using Leaf = GameObjectLeaf<Train, Unit, TrainState, TrainSaveState, TrainDesc, TypeTrain>;

public:
    // Unit capability bits of a car.
    static constexpr std::uint32_t LocomotiveBit = 0x8;
    static constexpr std::uint32_t WagonBit = 0x10;
    // The moving flag of a wagon closing the gap to the car it is being coupled to.
    static constexpr std::uint32_t MoveCouplingPending = 0x8000;
    // Zones whose name begins so (in any case) let cars load and unload vehicles.
    static constexpr const wchar_t* UnloadZonePrefix = L"zone_unload_";
    // The drawn bounds of a car inside and outside such a zone, and of its goal.
    static constexpr std::uint32_t UnloadZoneColor = 0xFFFF40FF;
    static constexpr std::uint32_t OutsideZoneColor = 0xFF0080FF;
    static constexpr std::uint32_t GoalColor = 0xFFFFFF00;

    Train() = default;
    Train(const std::wstring& descName, std::int32_t id, const Transformation& placement);
    ~Train() override;

    // Makes the car and its save record known to the archives.
    static void ExportArchive();
    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // ---- Set-up and life (Train.cpp).
    // The unit's, then a locomotive (rail speed above 0) can move, a wagon is moved; no car
    // turns on the spot.
    void ReinitializeFromDesc() override;
    // The unit's, then the rail: the spline point nearest to the car, the segment it lies on,
    // and which way along it the car faces.
    void Activate() override;
    // A dying car stops all it does and dies, leaving its ruin, at the end of its epoch.
    void Live(std::int32_t epoch) override;
    // Its child stops, the wrecked frames shown, the coupling partner let go.
    void Die(bool createRuin) override;
    void RenderDebug(render::LineBatch& lines) override;
    void SyncRenderPlacement() override;
    void SetRenderPlacement(const math::mat4x4& matrix) override;
    void StoreRenderPlacement() override;

    // ---- The chain (Train.cpp). Directions: 0 forward along the rail, 1 backward.
    bool IsLocomotive() const { return (Capabilities & LocomotiveBit) != 0; }
    float GetRailSpeed() const { return GetTerrainSpeed(TerrainRail); }
    float GetRailAcceleration() const { return GetTerrainAcceleration(TerrainRail); }
    // The car itself when it is one, else the first met along the children, else along the
    // parents; null for none. A wagon keeps the answer until a link changes (UnitLinkChanges).
    Train* FindLocomotive();
    // The head car (parents) when the car's Reversed equals the direction, else the tail car
    // (children).
    Train& GetEndCar(std::int32_t direction);
    // The tail car: children to the last.
    Train& GetTailCar();
    // The coupling toward the direction, in model space: the desc's locator, or for a car
    // without one the end of its bounds on that side, on the x axis.
    math::vec3 GetConnectorPoint(std::int32_t direction) const;
    // The coupling at the front (or back) end of the car's model, in model space.
    math::vec3 GetEndConnectorPoint(bool front) const;
    // Swaps parent and child, then does so along the chain in both directions, the excepted
    // car left out; none turns the whole chain round.
    void ReverseLinks(Train* except = nullptr);
    // Places a car made with a leader behind it, its front coupling at the leader's back one,
    // and links the two; run before the car is activated.
    void CoupleTo(Train& leader);
    // Whether a car in the state lies backward of this one along the rail: on an earlier
    // segment, or on the same one no farther from its first point.
    bool LiesBehind(const TrainState& other) const;
    // The index of the car's rail point nearest to the position; -1 for an empty rail.
    std::int32_t FindNearestPoint(const math::vec3& position) const;
    void UpdateUnloadZone();
    bool IsInUnloadZone() const { return InUnloadZone; }
    std::int64_t GetRailId() const { return RailId; }
    std::int32_t GetPointCount() const { return static_cast<std::int32_t>(Rail->Points.size()); }
    const std::vector<math::vec3>& GetRailPoints() const { return Rail->Points; }
    std::int32_t IsReversed() const { return Reversed; }
    const TrainPtr& GetCouplingPartner() const { return CouplingPartner; }

    // ---- Movement along the rail (TrainMotion.cpp).
    void UpdateMotion() override;
    float UpdateSpeed(UnitState& state) override;
    float UpdateTurning(UnitState& state) override;
    void SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback) override;
    void OnPathfinding(float angle, float distance) override;
    void OnPathfindingFailed(float angle, float distance) override;
    void OnPathBlocked(float angle, float distance) override;
    void CheckStopped(float angle, float distance) override;
    void UpdateMovement(float angle, float distance) override;
    bool CheckPathBlocked(bool forced) override;
    void CheckCollisions() override;
    bool IsCellPassable(const map::Cell& cell) const override;
    void StartRailMove();
    // Couples the free wagon to this car's end car toward `direction`: the links, the wagon
    // turned to the train's way (its drawn placement too when asked) and its pending gap.
    void LinkWagon(Train& wagon, std::int32_t direction, bool copyRender);

    // ---- Orders and cargo (TrainOrders.cpp).
    void Connect(GameObjectCommand& command, GameObjectPtr target) override;
    // A wagon unloads itself; a standing locomotive hands the order to every other car of its
    // train, keeping its own passengers.
    void UnloadAll(GameObjectCommand& command) override;
    // Done at once: a car has no march and battle configurations.
    void PrepareToTransport(GameObjectCommand& command, GameObjectPtr target) override;
    void PrepareToBattle(GameObjectCommand& command, GameObjectPtr target) override;
    bool IsInteractionTargetInRange() const override;
    // A passenger out on the car's side axis (model -z), clear of both bounds: a soldier
    // scattered there by three draws and facing a drawn way, anything else facing the car's way;
    // a hurt one loses up to half its health (a further draw).
    void EjectUnit(const GameObjectPtr& unit, bool injured, bool reverse, const math::vec3& point) override;
    // By the desc's CargoType: soldiers (0), other units (1), other objects (2), nothing else;
    // never what floats or flies.
    bool CanBePassenger(GameObjectPtr object) const override;
    // Soldiers get on and off anywhere, other units only inside an unloading zone.
    bool CanTransferSoldiers() const override { return true; }
    bool CanTransferUnits() const override { return InUnloadZone; }

private:
    // The rail's terrain entry of the desc.
    static constexpr std::int32_t TerrainRail = 1;

    // The advance of step 3 of the move: the car's next position along the rail by `s`;
    // returns the distance left to NextPoint. A car running off the rail's end dies.
    // The row of the placement's position is written; the inverse is left to SettlePlacement
    // (or to the turn, which rebuilds the whole placement).
    float Advance(TrainState& next, float s);
    // UpdateSpeed but for the placement's inverse, which it may leave due.
    float RunAlong(TrainState& next);
    // Works out the inverse of the next placement if the advance left it due.
    void SettlePlacement(TrainState& next);
    // The coupling gap a wagon closes in the epoch after it was coupled.
    float CouplingGap(const Train& locomotive);
    // The handler of the moving state: the car's own for the states it replaces, the unit's for
    // the others.
    void RunHandler(std::int32_t state, float angle, float distance);
    // The look ahead of the car at the front of its chain in the direction it runs.
    bool IsRailAheadBlocked();
    // RefreshNearbyUnits from the units the locomotive gathered around its train, gathered
    // again first when they no longer answer for this car.
    bool RefreshRailNeighbours();
    void GatherAroundTrain();
    void FinishConnect(GameObjectCommand& command, std::int32_t status);
    // FindLocomotive's walk along the links.
    Train* WalkToLocomotive();

    // What the turn reads of each rail point.
    struct RailPoint {
        float Heading = 0.0f;
        // The headings of the points before and after (the point's own at the ends), each
        // wrapped to within a half turn of Heading.
        float HeadingBefore = 0.0f;
        float HeadingAfter = 0.0f;
        math::vec3 Direction;
        // The length in x-z of the segment to the next point; 0 at the last.
        float LengthToNext = 0.0f;
    };
    // The rail a car runs along: its points and what the turn reads of each, worked out once.
    // Cars that take the same points share one, never changed after it was made, so that the cars
    // of a train read one copy of the rail they run along.
    struct RailShape {
        std::vector<math::vec3> Points;
        std::vector<RailPoint> Table;
    };
    // The shape of these points, shared with every car holding one of the same points.
    static std::shared_ptr<const RailShape> ShareRail(const std::vector<math::vec3>& points);
    // The shape of no rail, shared too.
    static const std::shared_ptr<const RailShape>& NoRail();
    // Never null.
    std::shared_ptr<const RailShape> Rail = NoRail();
    std::int32_t Reversed = 0;
    // Whether the record read held Reversed.
    bool m_reversedRead = false;
    TrainPtr CouplingPartner;
    std::int64_t RailId = 0;
    bool InUnloadZone = true;
    // FindLocomotive's answer and the count of link changes it was found at (0: none found yet).
    Train* Locomotive = nullptr;
    std::uint64_t LocomotiveFoundAt = 0;
    // The next placement's position moved and its inverse is not worked out yet.
    bool InverseDue = false;
    // The locomotive's: the units around its cars, which they all collect theirs from.
    map::UnitGathering Neighbourhood;
};

}  // namespace objects
