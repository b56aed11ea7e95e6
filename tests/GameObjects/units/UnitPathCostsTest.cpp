// What a unit answers the path search: the estimate and the step cost on hand-built cells, the
// penalties of the first step and of other units, the start cell's own rules, corner cutting,
// which units block a path, a search reaching cells from many sides paying what each step
// costs asked alone, and which units a refresh of the unit's neighbours finds as the
// units around it move, come, go and change what they interact with.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "GameObjects/PathCostProbe.h"
#include "GameObjects/UnitMovementFixture.h"

namespace {

using objects::Unit;
using movetest::vec3;

constexpr std::int32_t kImpossible = std::numeric_limits<std::int32_t>::max();

// A cell at map coordinates (x, y) of the given terrain, flat, hindering nothing.
map::CellPtr MakeCell(std::int16_t x, std::int16_t y, std::int32_t terrain = movetest::kGrass) {
    map::CellPtr cell = movetest::LooseCell();
    cell->X = x;
    cell->Y = y;
    cell->TerrainTypeDecalCount = static_cast<std::uint8_t>(terrain);
    return cell;
}

using movetest::CostProbe;

class UnitPathCosts : public movetest::MovementWorld {
protected:
    // One search from the tank to `goal`, asking the probe.
    CostProbe Search(Unit& tank, const vec3& goal) { return CostProbe::Search(gameMap.Paths, tank, goal); }
};

TEST_F(UnitPathCosts, TheEstimateAndTheStepCostOfHandBuiltCells) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    map::GridMap& grid = gameMap.Paths;
    const map::CellPtr a = MakeCell(10, 10);
    // Straight 4 at speeds 1 + 1: 4 / 2 x 100, times 10.
    EXPECT_EQ(tank->GetStepCost(a, MakeCell(14, 10), grid), 2000);
    // Diagonal: 5.656854 / 2 x 100 x 10, rounded.
    EXPECT_EQ(tank->GetStepCost(a, MakeCell(14, 14), grid), 2828);
    map::CellPtr hindering = MakeCell(14, 10);
    hindering->VehiclePassability = 20;
    EXPECT_EQ(tank->GetStepCost(a, hindering, grid), 4000);
    EXPECT_EQ(tank->GetStepCost(MakeCell(10, 10, 0), MakeCell(14, 10, 0), grid), kImpossible);
    EXPECT_EQ(tank->GetStepCost(a, nullptr, grid), kImpossible);

    // A step: (1 - normal y + length / speeds) x 100 + passability x 10, times 10.
    EXPECT_EQ(tank->GetDetourStepCost(a, MakeCell(14, 10), grid), 500);
    EXPECT_EQ(tank->GetDetourStepCost(a, MakeCell(14, 14), grid), 708);
    map::CellPtr sloped = MakeCell(14, 10);
    sloped->Normal = vec3(0.0f, 0.95f, 0.3122499f);
    EXPECT_EQ(tank->GetDetourStepCost(a, sloped, grid), 550);
    EXPECT_EQ(tank->GetDetourStepCost(a, hindering, grid), 2500);
    // Without a path grid every step counts as diagonal.
    map::GridMap none;
    EXPECT_EQ(tank->GetDetourStepCost(a, MakeCell(14, 10), none), 708);
    // Asphalt (1.5) and sand (0.5) sum to 2 as well.
    EXPECT_EQ(tank->GetDetourStepCost(MakeCell(10, 10, 2), MakeCell(14, 10, 4), grid), 500);
    EXPECT_EQ(tank->GetDetourStepCost(MakeCell(10, 10, 0), MakeCell(14, 10, 0), grid), kImpossible);
}

TEST_F(UnitPathCosts, AUnitTurningToAnyBearingPaysForFirstStepsBehindAndBeside) {
    WriteTankDesc([](objects::TankDesc& desc) { desc.AngleToDestination = math::TwoPi; });
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->NextUnitState().Goal = vec3(200, 1, 2);
    const CostProbe probe = Search(*tank, vec3(200, 1, 2));
    EXPECT_EQ(probe.Cost({2, 2}, {6, 2}), 500);      // ahead
    EXPECT_EQ(probe.Cost({2, 2}, {-2, 2}), 50500);   // behind: 5000
    EXPECT_EQ(probe.Cost({2, 2}, {2, 6}), 60500);    // beside: behind the point ahead, and 1000
    EXPECT_EQ(probe.Cost({2, 2}, {6, 6}), 10708);    // ahead to the side: 1000
}

TEST_F(UnitPathCosts, OtherUnitsNearAStepOrOnTheStartMakeItDearer) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto other = AddTank(2, vec3(5, 1, 2));  // overlapping, not within the tank's radius
    other->NextUnitState().MovingState = Unit::UMS_Moving;
    tank->NextUnitState().Goal = vec3(2, 1, 200);
    tank->ForceNeighbourRefresh();
    tank->RefreshNearbyUnits();
    ASSERT_EQ(tank->NearbyUnits.Size(), 1u);
    CostProbe probe = Search(*tank, vec3(2, 1, 200));
    // The first steps all pay for the overlap; the one onto the other unit is refused.
    EXPECT_EQ(probe.Cost({2, 2}, {-2, 2}), 150500);
    EXPECT_EQ(probe.Cost({2, 2}, {6, 2}), -1);
    // Later steps near it: 500, or 200 in moving style 1.
    EXPECT_EQ(probe.Cost({2, 6}, {6, 6}), 5500);
    tank->MovingStyle = 1;
    probe = Search(*tank, vec3(2, 1, 200));
    EXPECT_EQ(probe.Cost({2, 6}, {6, 6}), 2500);
    // A path of a unit of the same player near the step: 500 more in moving style 0.
    tank->MovingStyle = 0;
    other->Path = map::PathPtr(new map::Path(vec3(10, 1, 14), gameMap.Paths.GetCell(vec3(10, 1, 14))));
    map::GridMap& grid = gameMap.Paths;
    const auto cell = [&](float x, float z) { return grid.GetCell(vec3(x, 1, z)); };
    EXPECT_EQ(tank->GetDetourStepCost(cell(2, 10), cell(2, 14), grid), 5500);
    EXPECT_EQ(tank->GetDetourStepCost(cell(2, 30), cell(2, 34), grid), 500);
    other->PlayerId = 7;
    EXPECT_EQ(tank->GetDetourStepCost(cell(2, 10), cell(2, 14), grid), 500);
}

TEST_F(UnitPathCosts, AUnitOnImpassableGroundLeavesOnlyTowardsLowerPassability) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    for (const float x : {-2.0f, 2.0f, 6.0f}) {
        for (const float z : {-2.0f, 2.0f, 6.0f}) {
            CellAt(vec3(x, 1, z)).VehiclePassability = 130;
        }
    }
    CellAt(vec3(2, 1, 2)).VehiclePassability = 120;
    CellAt(vec3(6, 1, 2)).VehiclePassability = 110;
    // Deeper water than the start cell's is refused on the first step too.
    CellAt(vec3(2, 1, 6)).VehiclePassability = 0;
    CellAt(vec3(2, 1, 6)).WaterDepth = 20;
    const CostProbe probe = Search(*tank, vec3(-60, 1, 2));
    EXPECT_EQ(probe.Cost({2, 2}, {6, 2}), 11500);
    EXPECT_EQ(probe.Cost({2, 2}, {2, 6}), -1);
    EXPECT_EQ(probe.Cost({2, 2}, {-2, 2}), -1);
    std::int32_t firstSteps = 0;
    for (const auto& [step, cost] : probe.Costs) {
        firstSteps += step.first == std::make_pair(2, 2);
    }
    EXPECT_EQ(firstSteps, 1);
}

TEST_F(UnitPathCosts, ADiagonalStepIsRefusedWhenASideCellIsImpassable) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    CellAt(vec3(6, 1, 6)).VehiclePassability = 100;
    map::GridMap& grid = gameMap.Paths;
    const auto cell = [&](float x, float z) { return grid.GetCell(vec3(x, 1, z)); };
    EXPECT_TRUE(tank->CanStep(cell(6, 2), cell(10, 2), &gameMap, grid));
    EXPECT_FALSE(tank->CanStep(cell(6, 2), cell(10, 6), &gameMap, grid));
    EXPECT_FALSE(tank->CanStep(cell(10, 2), cell(6, 6), &gameMap, grid));
    EXPECT_TRUE(tank->CanStep(cell(10, 2), cell(14, 6), &gameMap, grid));
}

TEST_F(UnitPathCosts, StandingUnitsOfTheSameMediumBlockAndSoldiersAndOverlappingUnitsNever) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto standing = AddTank(2, vec3(14, 1, 2));
    const auto soldier = AddTank(3, vec3(10, 1, 2));
    soldier->Flags |= objects::GameObject::Soldier;
    const auto ship = AddTank(4, vec3(11, 1, 3));
    ship->Flags |= objects::GameObject::Water;
    const auto overlapping = AddTank(5, vec3(3, 1, 2));
    for (const auto& unit : tanks) {
        unit->CachePosition();
    }
    tank->Path = map::PathPtr(new map::Path(vec3(10, 1, 2), gameMap.Paths.GetCell(vec3(10, 1, 2))));
    tank->Path->PushBack(vec3(14, 1, 2), gameMap.Paths.GetCell(vec3(14, 1, 2)));
    tank->NextUnitState().Goal = vec3(40, 1, 2);
    tank->ForceNeighbourRefresh();
    EXPECT_TRUE(tank->CheckPathBlocked(true));
    ASSERT_EQ(tank->Blockers.Size(), 1u);
    EXPECT_EQ(tank->Blockers[0]->GetId(), 2);
    EXPECT_FALSE(tank->NearbyUnits.Contains(overlapping.get()));

    // Out of the way, nothing blocks.
    standing->SetCachedPosition(vec3(14, 1, 40));
    tank->ForceNeighbourRefresh();
    EXPECT_FALSE(tank->CheckPathBlocked(true));
    EXPECT_TRUE(tank->Blockers.Empty());
}

// A search asks the neighbours' part of a step onto a cell once (steps from the start cell
// apart): the path it finds is the one a search asking every step anew finds, whatever the
// moving style, the direction, and the neighbours standing, driving, on paths of their own or
// the other side's.
TEST_F(UnitPathCosts, ASearchFindsThePathThatAskingEveryStepAnewFinds) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto path = [this](std::initializer_list<vec3> points) {
        map::PathPtr made;
        for (const vec3& point : points) {
            if (!made) {
                made = map::PathPtr(new map::Path(point, gameMap.Paths.GetCell(point)));
            } else {
                made->PushBack(point, gameMap.Paths.GetCell(point));
            }
        }
        return made;
    };
    AddTank(2, vec3(18, 1, 2));
    AddTank(3, vec3(10, 1, 14));
    const auto driving = AddTank(4, vec3(14, 1, -10));
    driving->NextUnitState().MovingState = Unit::UMS_Moving;
    driving->Path = path({vec3(14, 1, -10), vec3(14, 1, 10), vec3(22, 1, 18), vec3(30, 1, 18)});
    const auto crossing = AddTank(5, vec3(-6, 1, 18));
    crossing->NextUnitState().MovingState = Unit::UMS_Moving;
    crossing->Path = path({vec3(-6, 1, 18), vec3(6, 1, 18), vec3(6, 1, 30), vec3(-18, 1, 42)});
    const auto enemy = AddTank(6, vec3(-10, 1, -2));
    enemy->PlayerId = 7;
    enemy->Path = path({vec3(-10, 1, -2), vec3(-10, 1, -30)});
    for (const auto& unit : tanks) {
        unit->CachePosition();
    }
    struct Case {
        std::int32_t style;
        vec3 goal;
    };
    const Case cases[] = {
        {0, vec3(40, 1, 2)},   {0, vec3(30, 1, 30)},  {0, vec3(-20, 1, 40)}, {0, vec3(-30, 1, -30)},
        {1, vec3(40, 1, 2)},   {1, vec3(30, 1, 30)},  {2, vec3(-20, 1, 40)}, {2, vec3(10, 1, -40)},
    };
    const vec3 from = tank->NextUnitState().Transformation.GetPosition();
    std::set<std::int32_t> dearerStyles;
    for (const Case& c : cases) {
        tank->MovingStyle = c.style;
        tank->NextUnitState().Goal = c.goal;
        tank->ForceNeighbourRefresh();
        tank->RefreshNearbyUnits();
        ASSERT_EQ(tank->NearbyUnits.Size(), 5u);
        gameMap.Paths.ResetSearchBudget();
        const map::PathPtr searched = tank->FindPathTo(from, c.goal);
        gameMap.Paths.ResetSearchBudget();
        movetest::CostProbe probe(*tank);
        const map::PathPtr anew = gameMap.Paths.FindPath(from, c.goal, probe);
        ASSERT_TRUE(searched && anew) << c.style << " " << c.goal.x << " " << c.goal.z;
        ASSERT_EQ(searched->GetPointCount(), anew->GetPointCount()) << c.style << " " << c.goal.x << " " << c.goal.z;
        for (std::size_t i = 0; i < searched->GetPointCount(); ++i) {
            EXPECT_EQ(searched->GetPoint(i).Cell, anew->GetPoint(i).Cell) << c.style << " " << c.goal.x << " " << c.goal.z << " " << i;
        }
        // The neighbours weigh on the steps of the strict and the free styles: some step away
        // from the start costs more than the bare ground's diagonal.
        for (const auto& [step, cost] : probe.Costs) {
            const bool away = std::abs(step.first.first - 2) + std::abs(step.first.second - 2) > 8;
            if (away && cost > 708 && cost != kImpossible) {
                dearerStyles.insert(c.style);
            }
        }
    }
    EXPECT_EQ(dearerStyles, (std::set<std::int32_t>{0, 2}));
}

// A refresh finds what a fresh walk of the map would, however the units around changed since
// the last: through their spheres alone, their placements, the map's adds and removals, or
// what they interact with. The tank itself stands still throughout.
TEST_F(UnitPathCosts, ARefreshFindsTheUnitsAroundAsTheyAreNow) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    // Within the 24 units it looks around it, in its sector and the next one; in a sector
    // it walks but out of reach; overlapping it, so never an obstacle.
    const auto near = AddTank(2, vec3(10, 1, 2));
    const auto across = AddTank(3, vec3(20, 1, -6));
    const auto far = AddTank(4, vec3(60, 1, 2));
    AddTank(5, vec3(3, 1, 2));
    common::counted_ptr<movetest::RecordingTank> entered;
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {"the first walk", [] {}, {2, 3}},
        {"nothing changed", [] {}, {2, 3}},
        {"a neighbour's sphere moved away", [&] { across->SetCachedPosition(vec3(20, 1, -60)); }, {2}},
        {"a sphere moved in from a walked sector", [&] { far->SetCachedPosition(vec3(14, 1, 2)); }, {2, 4}},
        {"a neighbour drove to another sector",
         [&] {
             near->SetTransformation(objects::Transformation(vec3(200, 1, 200), math::AxisY, 0.0f).Matrix);
             near->ApplyChanges();
             near->CachePosition();
         },
         {4}},
        {"a unit entered the map near", [&] { entered = AddTank(6, vec3(-10, 1, 2)); }, {4, 6}},
        {"a neighbour left the map",
         [&] {
             gameMap.RemoveObject(map::MapObjectPtr(far.get()));
             gameMap.FlushRemovedObjects();
         },
         {6}},
        {"a neighbour took the tank as its target", [&] { entered->InteractionTarget = tank; }, {}},
        {"and let it go", [&] { entered->InteractionTarget.reset(); }, {6}},
        {"the tank took a neighbour as its target", [&] { tank->InteractionTarget = entered; }, {}},
        {"and let it go", [&] { tank->InteractionTarget.reset(); }, {6}},
    };
    for (const Case& c : cases) {
        c.change();
        tank->ForceNeighbourRefresh();
        ASSERT_TRUE(tank->RefreshNearbyUnits()) << c.what;
        std::vector<std::int32_t> ids;
        for (const map::MapObjectPtr& object : tank->NearbyUnits) {
            ids.push_back(object->GetId());
        }
        EXPECT_EQ(ids, c.ids) << c.what;
    }
}

}  // namespace
