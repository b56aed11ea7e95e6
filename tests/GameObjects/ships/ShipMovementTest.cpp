// How a ship moves: the water it may enter, what the path search's steps and estimates cost it,
// the thinning of found paths, a real search round shallow water, giving up, the brake before
// shallow water and the hold at sea level.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameObjects/PathCostProbe.h"
#include "GameObjects/ships/ShipFixture.h"

namespace {

using movetest::CostProbe;
using objects::Unit;
using shiptest::Ship;
using shiptest::vec3;

constexpr std::int32_t kImpossible = std::numeric_limits<std::int32_t>::max();
// The test map's half size: map coordinates are world ones plus this.
constexpr std::int16_t kHalf = 512;

// A cell whose map point is the world point (x, z), with the water depth in centimetres.
map::CellPtr MakeCell(std::int16_t x, std::int16_t z, std::int16_t depth = shiptest::kSeaDepth) {
    map::CellPtr cell = movetest::LooseCell();
    cell->X = static_cast<std::int16_t>(x + kHalf);
    cell->Y = static_cast<std::int16_t>(z + kHalf);
    cell->WaterDepth = depth;
    cell->TerrainTypeDecalCount = shiptest::kWater;
    return cell;
}

class ShipMovement : public shiptest::ShipWorld {
protected:
    CostProbe Search(Unit& ship, const vec3& goal) { return CostProbe::Search(gameMap.Paths, ship, goal); }
};

TEST_F(ShipMovement, TheShipEntersOnlyWaterDeeperThanItsDraught) {
    const auto ship = AddShip(1, vec3(2, 0, 2));
    map::GridMap& grid = gameMap.Paths;
    const struct {
        std::int16_t depth;
        bool passable;
    } cases[] = {{300, false}, {301, true}, {0, false}, {1000, true}};
    for (const auto& c : cases) {
        const map::CellPtr cell = MakeCell(40, 40, c.depth);
        EXPECT_EQ(ship->IsCellPassable(*cell), c.passable) << c.depth;
        EXPECT_EQ(ship->CanStep(MakeCell(36, 40), cell, &gameMap, grid), c.passable) << c.depth;
    }
    EXPECT_FALSE(ship->CanStep(MakeCell(36, 40), nullptr, &gameMap, grid));

    // Aground at 1 m, the first step may go to water as deep or deeper, never shallower.
    SetDepth(-2, -2, 6, 6, 100);
    CellAt(vec3(6, 0, 2)).WaterDepth = 150;
    CellAt(vec3(-2, 0, 2)).WaterDepth = 50;
    const CostProbe probe = Search(*ship, vec3(200, 0, 2));
    EXPECT_NE(probe.Cost({2, 2}, {6, 2}), -1);
    EXPECT_NE(probe.Cost({2, 2}, {2, 6}), -1);
    EXPECT_EQ(probe.Cost({2, 2}, {-2, 2}), -1);
}

TEST_F(ShipMovement, StepsCostTheirLengthAndMoreBesideTheShip) {
    const auto ship = AddShip(1, vec3(0, 0, 0));
    map::GridMap& grid = gameMap.Paths;
    // Beyond ten radii (120) nothing is beside the ship.
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(200, 0), MakeCell(204, 0), grid), 10);
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(200, 0), MakeCell(204, 4), grid), 14);
    // Abeam within ten radii: 200 more; straight ahead nothing.
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(0, 36), MakeCell(0, 40), grid), 2010);
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(36, 0), MakeCell(40, 0), grid), 10);
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(0, 36), nullptr, grid), kImpossible);

    // The estimate: the distance, times 100 abeam ahead of the beam, 200 behind it.
    EXPECT_EQ(ship->GetStepCost(MakeCell(0, 36), MakeCell(0, 40), grid), 4000);
    EXPECT_EQ(ship->GetStepCost(MakeCell(-8, 36), MakeCell(-8, 40), grid), 8000);
    EXPECT_EQ(ship->GetStepCost(MakeCell(36, 0), MakeCell(40, 0), grid), 40);
    EXPECT_EQ(ship->GetStepCost(MakeCell(0, 400), MakeCell(0, 440), grid), 400);
    // A goal cell on the ship has no bearing from it.
    EXPECT_EQ(ship->GetStepCost(MakeCell(4, 0), MakeCell(0, 0), grid), 40);
    EXPECT_EQ(ship->GetStepCost(nullptr, MakeCell(0, 0), grid), kImpossible);
}

TEST_F(ShipMovement, TheFirstStepGoesWhereTheHullCanTurn) {
    // A short hull (radius 2): the bow point lies 1 ahead of the centre.
    WriteShipDesc([](objects::ShipDesc& desc) { desc.BoundingRadius = 2.0f; });
    const struct {
        std::int16_t startDepth;
        float backing;
        int toX, toZ;
        std::int32_t cost;
    } cases[] = {
        // From deep water a step behind the bow point costs 1000 more.
        {1000, 0.5f, 6, 2, 10},
        {1000, 0.5f, -2, 2, 1010},
        {1000, 0.5f, 2, 6, 3010},  // behind the bow point, and abeam
        {1000, 0.5f, 6, 6, 2014},  // ahead, but abeam
        // From shallow water, or for a hull that barely backs, only astern is free.
        {40, 0.5f, -2, 2, 10},
        {40, 0.5f, 6, 2, 1010},
        {40, 0.5f, 2, 6, 3010},
        {1000, -0.7f, -2, 2, 10},
        {1000, -0.7f, 6, 2, 1010},
    };
    std::int32_t id = 1;
    for (const auto& c : cases) {
        WriteShipDesc([&c](objects::ShipDesc& desc) {
            desc.BoundingRadius = 2.0f;
            desc.BackMovingSpeedCoef = c.backing;
        });
        CellAt(vec3(2, 0, 2)).WaterDepth = c.startDepth;
        const auto ship = AddShip(id, vec3(2, 0, 2));
        id += 10;
        const CostProbe probe = Search(*ship, vec3(2, 0, 300));
        EXPECT_EQ(probe.Cost({2, 2}, {c.toX, c.toZ}), c.cost)
            << c.startDepth << " " << c.backing << " to " << c.toX << "," << c.toZ;
        gameMap.RemoveObject(map::MapObjectPtr(ship.get()));
    }
}

TEST_F(ShipMovement, OtherVesselsNearAStepAndTheOwnersPathsMakeItDearer) {
    const auto ship = AddShip(1, vec3(0, 0, 0));
    const auto other = AddShip(10, vec3(200, 0, 0));
    map::GridMap& grid = gameMap.Paths;
    ship->NearbyUnits.Insert(map::MapObjectPtr(other.get()));
    // On the other hull: 500; an own vessel's path through the cell: 5 more.
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(196, 0), MakeCell(200, 0), grid), 5010);
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(196, 60), MakeCell(200, 60), grid), 10);
    other->Path = map::PathPtr(new map::Path(vec3(200, 0, 60), grid.GetCell(vec3(200, 0, 60))));
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(196, 60), MakeCell(200, 60), grid), 60);
    other->PlayerId = 7;
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(196, 60), MakeCell(200, 60), grid), 10);
    // A land unit is no vessel.
    other->Flags &= ~objects::GameObject::Water;
    EXPECT_EQ(ship->GetDetourStepCost(MakeCell(196, 0), MakeCell(200, 0), grid), 10);
}

TEST_F(ShipMovement, APathKeepsEveryPathStepthPointAndItsEnd) {
    const auto ship = AddShip(1, vec3(0, 0, 0));
    // Radius 12 on cells of 4.
    EXPECT_EQ(ship->PathStep, 3);
    const map::PathPtr path(new map::Path);
    for (int i = 0; i < 9; ++i) {
        path->PushBack(vec3(4.0f * i, 0, 0), gameMap.Paths.GetCell(vec3(4.0f * i, 0, 0)));
    }
    ship->SetPath(path);
    const map::PathPtr& kept = ship->GetPath();
    ASSERT_EQ(kept->GetPointCount(), 3u);
    EXPECT_EQ(kept->GetPoint(0).Position, vec3(0, 0, 0));
    EXPECT_EQ(kept->GetPoint(1).Position, vec3(12, 0, 0));
    EXPECT_EQ(kept->GetPoint(2).Position, vec3(32, 0, 0));
    EXPECT_EQ(kept->GetPoint(2).Cell, path->GetPoint(8).Cell);

    // A hull shorter than two cells thins by 2; a single point is kept as it is.
    WriteShipDesc([](objects::ShipDesc& desc) { desc.BoundingRadius = 6.0f; });
    const auto small = AddShip(10, vec3(0, 0, 40));
    EXPECT_EQ(small->PathStep, 2);
    const map::PathPtr single(new map::Path(vec3(4, 0, 40), gameMap.Paths.GetCell(vec3(4, 0, 40))));
    small->SetPath(single);
    EXPECT_EQ(small->GetPath(), single);
}

TEST_F(ShipMovement, TheSearchSteersRoundShallowWater) {
    const auto ship = AddShip(1, vec3(-50, 0, 2));
    SetDepth(-6, -14, 6, 18, 200);
    gameMap.Paths.ResetSearchBudget();
    const map::PathPtr path = ship->FindPathTo(vec3(-50, 0, 2), vec3(50, 0, 2));
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->EndExact);
    bool detoured = false;
    for (std::size_t i = 0; i < path->GetPointCount(); ++i) {
        const map::Cell& cell = *path->GetPoint(i).Cell;
        EXPECT_GT(cell.WaterDepth, 300) << i;
        detoured = detoured || path->GetPoint(i).Position.z > 18.0f || path->GetPoint(i).Position.z < -14.0f;
    }
    EXPECT_TRUE(detoured);
}

TEST_F(ShipMovement, TheFifthFailedSearchEndsTheMovement) {
    // Aground at 1 m in water shallower still all round: no first step is allowed.
    SetDepth(-10, -10, 14, 14, 50);
    CellAt(vec3(2, 0, 2)).WaterDepth = 100;
    const auto ship = AddShip(1, vec3(2, 0, 2));
    ship->SetMoveGoal(vec3(200, 0, 2), 0.0f, nullptr);
    const std::int32_t epochs = StepUntil(200, [&] { return (ship->MovingFlags & Unit::MoveUnderWay) == 0; });
    ASSERT_GT(epochs, 0);
    EXPECT_EQ(ship->PathfindFailures, 5);
    EXPECT_EQ(ship->NextUnitState().MovingState, Unit::UMS_Braking);
    // Each of the four retries waits the desc's delay (10) and up to 3 epochs more.
    EXPECT_GE(epochs, 40);
    EXPECT_LE(epochs, 70);
}

TEST_F(ShipMovement, ShallowWaterAheadBrakesAndStopsTheShip) {
    // A bank across the sea at 1 m: less than half the draught.
    SetDepth(-40, -500, -28, 500, 100);
    const auto ship = AddShip(1, vec3(-120, 0, 2));
    ship->SetMoveGoal(vec3(100, 0, 2), 0.0f, nullptr);
    const std::int32_t epochs = StepUntil(600, [&] {
        return ship->NextUnitState().MovingState == Unit::UMS_Stopped;
    });
    ASSERT_GT(epochs, 0);
    EXPECT_LT(ship->NextUnitState().Transformation.GetPosition().x, -40.0f);
    EXPECT_GT(ship->NextUnitState().Transformation.GetPosition().x, -100.0f);
}

TEST_F(ShipMovement, ADyingShipSinksToTheBottomAndLeavesItsRuin) {
    WriteShipDesc([](objects::ShipDesc& desc) {
        desc.FloodDepth = 1.0f;
        desc.RuinDescs = {objtest::kRuinDesc};
    });
    const auto ship = AddShip(1, vec3(2, 0, 2));
    ship->Die(true);
    EXPECT_NE(ship->Flags & objects::GameObject::Dying, 0u);
    EXPECT_EQ(ship->Flags & objects::GameObject::Dead, 0u);
    // A second death changes nothing and draws nothing.
    const std::size_t draws = math::RandomNG::History().size();
    const std::uint32_t flags = ship->Flags;
    ship->Die(false);
    EXPECT_EQ(math::RandomNG::History().size(), draws);
    EXPECT_EQ(ship->Flags, flags);
    // About a metre an epoch down to the sea floor, 10 m below.
    const std::int32_t epochs = StepUntil(40, [&] { return (ship->Flags & objects::GameObject::Dead) != 0; });
    EXPECT_GE(epochs, 9);
    EXPECT_LE(epochs, 12);
    const std::vector<std::wstring>& history = math::RandomNG::History();
    bool ruin = false;
    for (std::size_t i = draws; i < history.size(); ++i) {
        ruin = ruin || history[i].rfind(L"CreateRuinGameObject 1 (", 0) == 0;
    }
    EXPECT_TRUE(ruin);
}

template <class X>
void ExpectHeldAtSeaLevel(shiptest::ShipWorld& world, const common::counted_ptr<X>& unit) {
    static_cast<void>(world);
    map::MapInfo::Instance().SeaLevel = 2.0f;
    const struct {
        float height;
        float held;
    } cases[] = {{2.03f, 2.03f}, {1.97f, 1.97f}, {2.5f, 2.0f}, {-1.0f, 2.0f}};
    for (const auto& c : cases) {
        objects::UnitState& next = unit->NextUnitState();
        next.Transformation.SetPosition(vec3(5, c.height, 7));
        next.RenderTransform.Matrix = math::mat4x4();
        unit->ForceFixPlacement();
        EXPECT_FLOAT_EQ(next.Transformation.GetPosition().y, c.held) << c.height;
        EXPECT_FLOAT_EQ(next.Transformation.Inverse.m[3][1], -c.held) << c.height;
        EXPECT_EQ(next.RenderTransform.Matrix.m[3][1], c.held) << c.height;
        EXPECT_EQ(unit->Flags & objects::GameObject::PlacementPending, 0u);
    }
    // A dying one only drops its pending fix.
    unit->Flags |= objects::GameObject::Dying;
    unit->NextUnitState().Transformation.SetPosition(vec3(5, 9, 7));
    unit->ForceFixPlacement();
    EXPECT_EQ(unit->NextUnitState().Transformation.GetPosition().y, 9.0f);
    EXPECT_EQ(unit->Flags & objects::GameObject::PlacementPending, 0u);
    unit->Flags &= ~objects::GameObject::Dying;
}

TEST_F(ShipMovement, ShipsAndSubmarinesStayAtSeaLevel) {
    ExpectHeldAtSeaLevel(*this, AddShip(1, vec3(5, 0, 7)));
    const auto submarine = Add<objects::Submarine>(shiptest::kSubmarineDesc, 10, vec3(5, 0, 7));
    EXPECT_EQ(submarine->Flags & objects::GameObject::Water, objects::GameObject::Water);
    ExpectHeldAtSeaLevel(*this, submarine);
}

}  // namespace
