// The orders that move or turn a unit as a whole: change dislocation, assault and rotate, with
// the post they leave, their refusals, their waits and their retries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "GameObjects/units/UnitOrderFixture.h"

namespace {

using objects::AssaultCommand;
using objects::ChangeDislocationCommand;
using objects::RotateCommand;
using objects::Unit;
using ordertest::GameObjectCommand;
using ordertest::GameObjectCommandPtr;
using ordertest::vec3;

// Gives commands to a unit's queue, runs epochs and follows the command's Status beside the unit's
// OrderState, OrderProgress bits and DislocationPoint. A started order sets the unit moving or
// turning, and the result comes back as progress bits that the order reads in a later epoch.
// Failures are staged by setting OP_MoveFailed or calling OnTurnResult by hand, so the next epoch
// shows how the order answers them.
class UnitMovementOrders : public ordertest::OrderWorld {};

// The last constructor argument is the origin. Origin 0 sets the acknowledge bit and moves the
// unit's post to the goal; origin 4 does neither, so the post still reads (42, 1, 2) after the
// second order has started back towards (2, 1, 2).
TEST_F(UnitMovementOrders, AChangeOfDislocationDrivesToTheGoalAndCompletes) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto order = Give(*tank, new ChangeDislocationCommand(vec3(42, 1, 2), 0.0f, 0));
    RunEpoch();
    EXPECT_EQ(order->Status, GameObjectCommand::StatusStarted);
    EXPECT_EQ(tank->OrderState, Unit::UOS_ChangingDislocation);
    EXPECT_NE(tank->UnitFlags & Unit::AcknowledgeBit, 0u);
    EXPECT_EQ(tank->DislocationPoint, vec3(42, 1, 2));
    // Radius 0 stands for "DistanceToDestination".
    EXPECT_EQ(tank->NextUnitState().GoalRadius, 4.0f);
    ASSERT_GT(RunUntil(200, [&] { return order->Status == GameObjectCommand::StatusDone; }), 0);
    EXPECT_EQ(tank->OrderState, Unit::UOS_Free);
    EXPECT_EQ(tank->UnitFlags & Unit::AcknowledgeBit, 0u);
    // The unit stops once inside the goal radius of 4, not on the goal itself, so the distance is
    // checked and not the position.
    EXPECT_LT(objects::HorizontalDistance(tank->CurrentUnitState().Transformation.GetPosition(), vec3(42, 1, 2)),
              4.0f);

    // Any other radius goes to the movement as it is; a script's order is not acknowledged.
    const auto far = Give(*tank, new ChangeDislocationCommand(vec3(2, 1, 2), 9.0f, 4));
    ASSERT_GT(RunUntil(3, [&] { return far->Status == GameObjectCommand::StatusStarted; }), 0);
    EXPECT_EQ(tank->NextUnitState().GoalRadius, 9.0f);
    EXPECT_EQ(tank->UnitFlags & Unit::AcknowledgeBit, 0u);
    EXPECT_EQ(tank->DislocationPoint, vec3(42, 1, 2));
}

TEST_F(UnitMovementOrders, AUnitThatCannotMoveAfterAFailureIsDoneWhereItStands) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto order = Give(*tank, new ChangeDislocationCommand(vec3(80, 1, 2), 0.0f, 1));
    // The unit must already be driving, so that the failure meets an order under way and not one
    // being refused at its start.
    RunUntil(10, [&] { return tank->CurrentUnitState().Speed > 0.0f; });
    // Losing the ability to move ends the order as done, whereas the same failure bit with an
    // empty tank, in the next test, ends it as failed. Both make the place where the unit stands
    // its new post.
    tank->Capabilities &= ~Unit::CanMoveBit;
    tank->OrderProgress |= Unit::OP_MoveFailed;
    RunEpoch();
    EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
    EXPECT_EQ(tank->DislocationPoint, tank->CurrentUnitState().Transformation.GetPosition());
    // A later order reads the same two bits, so neither may be left over when this one ends.
    EXPECT_EQ(tank->OrderProgress & (Unit::OP_MoveDone | Unit::OP_MoveFailed), 0u);
}

TEST_F(UnitMovementOrders, WithoutFuelTheOrderIsRefusedAtOnceOrFailsUnderWay) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->Fuel = 0.0f;
    // Refused in its first epoch: the order never starts, and the unit stays free and
    // unacknowledged.
    const auto refused = Give(*tank, new ChangeDislocationCommand(vec3(80, 1, 2), 0.0f, 0));
    RunEpoch();
    EXPECT_EQ(refused->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(tank->OrderState, Unit::UOS_Free);
    EXPECT_EQ(tank->UnitFlags & Unit::AcknowledgeBit, 0u);

    // Refuelled, the same tank accepts an order again, so the second failure can only come from
    // running dry on the way.
    tank->Fuel = 50.0f;
    const auto order = Give(*tank, new ChangeDislocationCommand(vec3(80, 1, 2), 0.0f, 0));
    RunUntil(20, [&] { return tank->CurrentUnitState().Speed > 0.0f; });
    tank->Fuel = 0.0f;
    tank->OrderProgress |= Unit::OP_MoveFailed;
    RunEpoch();
    EXPECT_EQ(order->Status, GameObjectCommand::StatusFailed);
    EXPECT_EQ(tank->DislocationPoint, tank->CurrentUnitState().Transformation.GetPosition());
}

TEST_F(UnitMovementOrders, ABlockedUnitKeepsTheChangeOfDislocationWaitingAndTheAssaultWaitsForAResult) {
    // Both orders go through the same steps, each with its own tank, and the expected values
    // differ by the flag: the assault alone sets AssaultBit, and it alone clears the failure bit
    // while the unit is held.
    for (const bool assault : {false, true}) {
        const auto tank = AddTank(assault ? 2 : 1, vec3(assault ? 40.0f : 2.0f, 1, 2));
        const GameObjectCommandPtr order =
            assault ? GameObjectCommandPtr(Give(*tank, new AssaultCommand(vec3(80, 1, 40), 0.0f, 0)))
                    : GameObjectCommandPtr(Give(*tank, new ChangeDislocationCommand(vec3(80, 1, 40), 0.0f, 0)));
        RunEpoch();
        ASSERT_EQ(order->Status, GameObjectCommand::StatusStarted);
        EXPECT_EQ(tank->OrderState, assault ? Unit::UOS_Assaulting : Unit::UOS_ChangingDislocation);
        EXPECT_EQ((tank->UnitFlags & Unit::AssaultBit) != 0, assault);
        tank->MovingFlags |= Unit::MoveHeldByLink;
        tank->OrderProgress |= Unit::OP_MoveFailed;
        for (int i = 0; i < 3; ++i) {
            RunEpoch();
            EXPECT_EQ(order->Status, GameObjectCommand::StatusStarted);
            // The change of dislocation leaves the failure bit set and looks at it again each
            // epoch. The assault takes the bit away and then has nothing to act on until another
            // result arrives, yet both stay started.
            EXPECT_EQ((tank->OrderProgress & Unit::OP_MoveFailed) != 0, !assault) << assault;
        }
        // Released, the change of dislocation sends the unit on to the same goal.
        tank->MovingFlags &= ~Unit::MoveHeldByLink;
        // The assault has cleared its bit during the wait, so it needs a new failure before it
        // will retry.
        tank->OrderProgress |= Unit::OP_MoveFailed;
        // Ends the current movement first, so that MoveUnderWay can be set below only by the order
        // sending the unit off again.
        tank->StopMoving();
        RunEpoch();
        EXPECT_NE(tank->MovingFlags & Unit::MoveUnderWay, 0u);
        EXPECT_EQ(tank->NextUnitState().Goal, vec3(80, 1, 40));
        // Clears the unit's orders before the loop adds the next tank to the same world.
        tank->StopAllActions();
        RunEpoch();
    }
}

TEST_F(UnitMovementOrders, ACarriedUnitCompletesAMoveAtOnceAndKeepsItsBaseState) {
    const auto carrier = AddTank(1, vec3(2, 1, 2));
    const auto rider = Board(*carrier, 2, false, true);
    // Board leaves the order state alone, so the passenger is put into its base state here; the
    // orders must then not change it.
    rider->OrderState = rider->GetBaseOrderState();
    for (const GameObjectCommandPtr& order :
         {GameObjectCommandPtr(new ChangeDislocationCommand(vec3(80, 1, 2), 0.0f, 0)),
          GameObjectCommandPtr(new AssaultCommand(vec3(80, 1, 2), 0.0f, 0)),
          GameObjectCommandPtr(new RotateCommand(vec3(80, 1, 2), 0))}) {
        // Executed directly, outside the queue, so the order has to be done within this single
        // call, with no epoch to help it.
        order->Execute(*rider);
        EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
        EXPECT_EQ(rider->OrderState, Unit::UOS_Passenger);
    }
}

TEST_F(UnitMovementOrders, ARotationTurnsOnTheSpotAndAFailedOneCompletesToo) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    // The point lies straight along negative z from the tank, which makes a quarter turn: an angle
    // of about 1.5708, checked to within 0.05.
    const auto order = Give(*tank, new RotateCommand(vec3(2, 1, -60), 0));
    RunEpoch();
    EXPECT_EQ(tank->OrderState, Unit::UOS_Rotating);
    EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_TurningOnPlace);
    ASSERT_GT(RunUntil(100, [&] { return order->Status == GameObjectCommand::StatusDone; }), 0);
    EXPECT_NEAR(tank->CurrentUnitState().Transformation.Angle, 1.5707964f, 0.05f);
    EXPECT_EQ(tank->OrderState, Unit::UOS_Free);
    // Still the default value: a rotation gives the unit no new post.
    EXPECT_EQ(tank->DislocationPoint, vec3());

    const auto failed = Give(*tank, new RotateCommand(vec3(60, 1, 2), 0));
    ASSERT_GT(RunUntil(3, [&] { return failed->Status == GameObjectCommand::StatusStarted; }), 0);
    // The turn is reported as cut short by hand. Unlike a move without fuel, a failed rotation
    // still ends as done.
    tank->OnTurnResult(Unit::MoveStoppedShort);
    RunEpoch();
    EXPECT_EQ(failed->Status, GameObjectCommand::StatusDone);
}

TEST_F(UnitMovementOrders, CancellingKeepsThePostForOriginsBeyondTheGroupsAndHaltsTheUnit) {
    for (const std::int32_t origin : {0, 2, 3}) {
        const auto tank = AddTank(10 + origin, vec3(2.0f + 20.0f * static_cast<float>(origin), 1, 2));
        // A marker no order would produce. For origins 2 and 3 it must survive both the start and
        // the cancelling; for origin 0 the cancelled order puts the unit's own position there.
        tank->DislocationPoint = vec3(7, 7, 7);
        const auto order = Give(*tank, new ChangeDislocationCommand(vec3(2, 1, 300), 0.0f, origin));
        // Cancelled only once it drives, so that the cleared MoveUnderWay bit shows a real halt.
        RunUntil(20, [&] { return tank->CurrentUnitState().Speed > 0.0f; });
        order->Cancel();
        RunEpoch();
        EXPECT_EQ(order->Status, GameObjectCommand::StatusDone);
        EXPECT_EQ(tank->MovingFlags & Unit::MoveUnderWay, 0u);
        EXPECT_EQ(tank->OrderState, Unit::UOS_Free);
        if (origin == 0) {
            EXPECT_EQ(tank->DislocationPoint, tank->CurrentUnitState().Transformation.GetPosition());
        } else {
            EXPECT_EQ(tank->DislocationPoint, vec3(7, 7, 7)) << origin;
        }
    }
}

TEST_F(UnitMovementOrders, SendingAUnitReplacesItsOrdersWithAGroupOrder) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto first = Give(*tank, new RotateCommand(vec3(2, 1, 80), 0));
    tank->SendToDislocation(vec3(30, 1, 2), 6.0f);
    // No epoch has run, so the rotation is only asked to cancel and keeps its place in the queue;
    // with the new order behind it the queue holds two.
    EXPECT_EQ(first->Status, GameObjectCommand::StatusCancelRequested);
    ASSERT_EQ(tank->OrderQueue.size(), 2u);
    // A cast to a reference throws when the last command is of another type, so the test fails
    // here instead of reading wrong fields.
    const auto& sent = dynamic_cast<const ChangeDislocationCommand&>(*tank->OrderQueue.back());
    EXPECT_EQ(sent.Origin, GameObjectCommand::OriginGroup);
    EXPECT_EQ(sent.Position, vec3(30, 1, 2));
    EXPECT_EQ(sent.Radius, 6.0f);
}

}  // namespace
