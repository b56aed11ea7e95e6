// A ship at a harbour: the Connect order's approach, the slow way in along the waypoints with
// its narrowing tolerance, lying docked, backing out and freeing the harbour, and the orders
// that fail: an occupied harbour, a ship that is not strategic, a harbour without waypoints,
// and a cancel while the ship is in the dock's mouth.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameObjects/ships/HarborFixture.h"

namespace {

using harbortest::Harbor;
using harbortest::Ship;
using harbortest::vec3;
using objects::GameObjectCommand;
using objects::Unit;

constexpr std::int32_t kEpochs = 600;

// The harbour at (2, 0, 2), on the centres of the path grid's cells, with the gap filled:
// waypoints at x = 42, 2, -4, -10; ships of the tolerance 8 coming from the east, bow west.
class ShipDocking : public harbortest::HarborWorld {
protected:
    ShipDocking() {
        WriteShipDesc([](objects::ShipDesc& desc) { desc.DistanceToDestination = 8.0f; });
        AddHarborLocator(L"locator_waypoint_03", vec3(-6, 0, 0));
        harbor = AddHarbor(1, vec3(2, 0, 2));
    }

    std::int32_t StepUntilDone(const objects::GameObjectCommandPtr& order) {
        return StepUntil(kEpochs, [&] { return order->Status >= GameObjectCommand::StatusDone; });
    }
    static std::int32_t HarborState(Ship& ship) { return ship.NextShipState().ShipHarborState; }

    common::counted_ptr<Harbor> harbor;
};

TEST_F(ShipDocking, AShipApproachesEntersSlowlyLiesDockedAndBacksOutFreeingTheHarbour) {
    const auto ship = AddStrategicShip(10, vec3(122, 0, 2), math::Pi);
    const auto dock = Connect(*ship, harbor);
    Step();
    EXPECT_EQ(HarborState(*ship), Ship::HarborApproaching);
    EXPECT_EQ(harbor->GetChild().get(), ship.get());
    EXPECT_EQ(ship->GetParent().get(), harbor.get());

    // The way in, at half the water speed, a manoeuvre nothing interrupts.
    ASSERT_GT(StepUntil(kEpochs, [&] { return HarborState(*ship) == Ship::HarborEntering; }), 0);
    EXPECT_EQ(ship->NextShipState().MovingState, Unit::UMS_Slowdown);
    EXPECT_NE(ship->MovingFlags & Ship::MoveHarborManoeuvre, 0u);
    EXPECT_EQ(ship->NextShipState().MaxSpeed, 0.5f);
    // The first waypoint, where the approach ended, is passed at once.
    ASSERT_TRUE(ship->GetPath());
    EXPECT_EQ(ship->GetPath()->GetPointCount(), 3u);
    ASSERT_GT(StepUntilDone(dock), 0);
    EXPECT_EQ(dock->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(HarborState(*ship), Ship::HarborDocked);
    EXPECT_TRUE(ship->IsDocked());
    EXPECT_EQ(ship->MovingFlags & Ship::MoveHarborManoeuvre, 0u);
    EXPECT_LT(math::Distance(ship->NextShipState().Transformation.GetPosition(), vec3(-10, 0, 2)), 8.0f);
    EXPECT_EQ(harbor->GetChild().get(), ship.get());

    // Out backwards along the waypoints, bow still west, at the water speed.
    const auto leave = Connect(*ship, objects::GameObjectPtr());
    StepUntil(3, [&] { return leave->Status != GameObjectCommand::StatusNew; });
    EXPECT_EQ(HarborState(*ship), Ship::HarborLeaving);
    EXPECT_NE(ship->MovingFlags & Unit::MoveBackwards, 0u);
    EXPECT_EQ(ship->NextShipState().MovingState, Unit::UMS_Accelerating);
    EXPECT_EQ(ship->NextShipState().MaxSpeed, 1.0f);
    ASSERT_GT(StepUntilDone(leave), 0);
    EXPECT_EQ(leave->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(HarborState(*ship), Ship::HarborFree);
    EXPECT_FALSE(harbor->GetChild());
    EXPECT_FALSE(ship->GetParent());
    const vec3 out = ship->NextShipState().Transformation.GetPosition();
    EXPECT_LT(math::Distance(out, vec3(42, 0, 2)), 8.0f);
    EXPECT_NEAR(std::cos(ship->NextShipState().Transformation.Angle), -1.0f, 0.05f);

    // The harbour takes a ship again, the same one included.
    const auto again = Connect(*ship, harbor);
    StepUntil(3, [&] { return again->Status != GameObjectCommand::StatusNew; });
    EXPECT_EQ(again->Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(harbor->GetChild().get(), ship.get());
}

TEST_F(ShipDocking, TheEnteringToleranceNarrowsWithThePointsLeft) {
    const auto ship = AddStrategicShip(10, vec3(60, 0, 0), math::Pi);
    harbor->SetChild(ship);
    ship->SetParent(harbor);
    const struct {
        std::size_t points;
        float distance;
        std::size_t left;  // 0: stopped
    } cases[] = {
        // 8 x 4 / 4 at the first point, 8 x 2 / 4 with two left, 8 x 1 / 4 at the last.
        {4, 8.0f, 3}, {4, 8.1f, 4}, {2, 4.0f, 1}, {2, 4.1f, 2}, {1, 2.0f, 0}, {1, 2.1f, 1},
    };
    for (const auto& c : cases) {
        const map::PathPtr path(new map::Path);
        for (std::size_t i = 0; i < c.points; ++i) {
            path->PushBack(vec3(-6.0f * static_cast<float>(i), 0, 0), map::CellPtr());
        }
        ship->Unit::SetPath(path);
        ship->MovingFlags |= Unit::MoveUnderWay;
        ship->OnSlowdown(0.0f, c.distance);
        if (c.left == 0) {
            EXPECT_FALSE(ship->GetPath()) << c.points << " " << c.distance;
            EXPECT_EQ(ship->NextShipState().MovingState, Unit::UMS_Braking);
        } else {
            ASSERT_TRUE(ship->GetPath());
            EXPECT_EQ(ship->GetPath()->GetPointCount(), c.left) << c.points << " " << c.distance;
            if (c.left < c.points) {
                EXPECT_EQ(ship->NextShipState().Waypoint, ship->GetPath()->Front().Position);
            }
        }
    }
    // Leaving, the tolerance is the whole distance whatever is left.
    const map::PathPtr path(new map::Path);
    path->PushBack(vec3(), map::CellPtr());
    path->PushBack(vec3(40, 0, 0), map::CellPtr());
    ship->Unit::SetPath(path);
    ship->MovingFlags |= Unit::MoveUnderWay;
    ship->OnAccelerating(0.0f, 8.0f);
    ASSERT_TRUE(ship->GetPath());
    EXPECT_EQ(ship->GetPath()->GetPointCount(), 1u);
    ship->OnAccelerating(0.0f, 8.0f);
    EXPECT_FALSE(ship->GetPath());
}

TEST_F(ShipDocking, ConnectOrdersThatCannotDockFailAtOnce) {
    const auto first = AddStrategicShip(10, vec3(122, 0, 2), math::Pi);
    const auto second = AddStrategicShip(20, vec3(122, 0, 82), math::Pi);
    const auto plain = AddShip(30, vec3(122, 0, -78), math::Pi);
    const auto docking = Connect(*first, harbor);
    Step();
    ASSERT_EQ(harbor->GetChild().get(), first.get());

    const auto occupied = Connect(*second, harbor);
    const auto notStrategic = Connect(*plain, harbor);
    Step();
    EXPECT_EQ(occupied->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(notStrategic->Status, GameObjectCommand::StatusFailed);
    // A ship bound to no harbour cannot leave one.
    const auto leaving = Connect(*second, objects::GameObjectPtr());
    StepUntil(3, [&] { return leaving->Status != GameObjectCommand::StatusNew; });
    EXPECT_EQ(leaving->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(harbor->GetChild().get(), first.get());
    EXPECT_FALSE(second->GetParent());
    EXPECT_EQ(HarborState(*second), Ship::HarborFree);
    EXPECT_EQ(docking->Status, GameObjectCommand::StatusStarted);

    // Cancelled on the way to the first waypoint, the order lets the harbour go at once.
    docking->Cancel();
    Step();
    EXPECT_EQ(docking->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(HarborState(*first), Ship::HarborFree);
    EXPECT_FALSE(harbor->GetChild());
    EXPECT_FALSE(first->GetParent());
}

TEST_F(ShipDocking, AnApproachWhoseHarbourLetTheShipGoFailsWhereItStops) {
    const auto ship = AddStrategicShip(10, vec3(122, 0, 2), math::Pi);
    const auto order = Connect(*ship, harbor);
    StepUntil(10, [] { return false; });
    harbor->SetChild(objects::UnitPtr());
    ASSERT_FALSE(ship->GetParent());
    ASSERT_GT(StepUntilDone(order), 0);
    EXPECT_EQ(order->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(HarborState(*ship), Ship::HarborFree);
    EXPECT_EQ(ship->MovingFlags & Ship::MoveHarborManoeuvre, 0u);
}

TEST_F(ShipDocking, AHarbourWithoutWaypointsFailsTheOrderAndBindsNothing) {
    HideHarborLocators(L"locator_waypoint");
    const auto bare = AddHarbor(2, vec3(2, 0, 202));
    ASSERT_EQ(bare->GetDesc().WaypointCount, 0);
    const auto ship = AddStrategicShip(10, vec3(122, 0, 202), math::Pi);
    const auto order = Connect(*ship, bare);
    Step();
    EXPECT_EQ(order->Status, GameObjectCommand::StatusFailed);
    EXPECT_FALSE(bare->GetChild());
    EXPECT_FALSE(ship->GetParent());
    EXPECT_EQ(HarborState(*ship), Ship::HarborFree);
}

TEST_F(ShipDocking, ACancelWhileEnteringWaitsForTheManoeuvreToBrake) {
    const auto ship = AddStrategicShip(10, vec3(122, 0, 2), math::Pi);
    const auto order = Connect(*ship, harbor);
    ASSERT_GT(StepUntil(kEpochs, [&] { return HarborState(*ship) == Ship::HarborEntering; }), 0);
    order->Cancel();
    std::int32_t braked = -1;
    for (std::int32_t i = 0; i < kEpochs && order->Status != GameObjectCommand::StatusFailed; ++i) {
        if (braked < 0 && ship->NextShipState().MovingState == Unit::UMS_Braking) {
            braked = i;
        }
        EXPECT_EQ(HarborState(*ship), Ship::HarborEntering);
        EXPECT_EQ(harbor->GetChild().get(), ship.get());
        Step();
    }
    EXPECT_EQ(order->Status, GameObjectCommand::StatusFailed);
    EXPECT_GT(braked, 0);
    // It went all the way in before the harbour let it go.
    EXPECT_LT(ship->NextShipState().Transformation.GetPosition().x, 2.0f);
    EXPECT_EQ(HarborState(*ship), Ship::HarborFree);
    EXPECT_FALSE(harbor->GetChild());
    EXPECT_EQ(ship->MovingFlags & Ship::MoveHarborManoeuvre, 0u);
}

// A ship that lies across the berth backs toward a point inside its turning circle (radius
// 20 here: 0.5 an epoch at 0.025) and would circle it for ever; the leave fails once the ship
// has come no nearer for a while, stops and lets the harbour go. Lying along the berth it leaves.
TEST_F(ShipDocking, ALeaveThatCannotReachItsWaypointFailsInsteadOfCirclingForEver) {
    const struct {
        float heading;
        std::int32_t status;
    } cases[] = {
        {math::Pi, GameObjectCommand::StatusDone},
        {math::HalfPi, GameObjectCommand::StatusFailed},
        {-math::HalfPi, GameObjectCommand::StatusFailed},
    };
    std::vector<common::counted_ptr<Ship>> ships;
    std::vector<common::counted_ptr<Harbor>> harbors;
    std::vector<objects::GameObjectCommandPtr> leaves;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const float z = 2.0f + 200.0f * static_cast<float>(i) - 200.0f;
        const auto berth = i == 1 ? harbor : AddHarbor(static_cast<std::int32_t>(2 + i), vec3(2, 0, z));
        const auto ship = AddStrategicShip(static_cast<std::int32_t>(10 + 10 * i), vec3(-10, 0, z), cases[i].heading);
        berth->SetChild(ship);
        ship->SetParent(berth);
        ship->NextShipState().ShipHarborState = Ship::HarborDocked;
        ships.push_back(ship);
        harbors.push_back(berth);
    }
    for (const auto& ship : ships) {
        leaves.push_back(Connect(*ship, objects::GameObjectPtr()));
    }
    StepUntil(5000, [&] {
        return std::all_of(leaves.begin(), leaves.end(),
                           [](const auto& leave) { return leave->Status >= GameObjectCommand::StatusDone; });
    });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].heading);
        Ship& ship = *ships[i];
        EXPECT_EQ(leaves[i]->Status, cases[i].status);
        EXPECT_EQ(HarborState(ship), Ship::HarborFree);
        EXPECT_FALSE(harbors[i]->GetChild());
        EXPECT_FALSE(ship.GetParent());
        EXPECT_EQ(ship.MovingFlags & (Ship::MoveHarborManoeuvre | Unit::MoveUnderWay), 0u);
    }
    // A harbour so freed takes the ship again.
    const auto again = Connect(*ships[1], harbor);
    StepUntil(3, [&] { return again->Status != GameObjectCommand::StatusNew; });
    EXPECT_EQ(again->Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(harbor->GetChild().get(), ships[1].get());
}

}  // namespace
