// The unit's order frame: the order-state table, the two search countdowns, the callbacks
// through which movement, turning and aiming report, the stop of everything a loaded carrier
// does, and the supply boxes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameObjects/units/UnitOrderFixture.h"

namespace {

using objects::Unit;
using ordertest::GameObjectCommand;
using ordertest::GameObjectCommandPtr;
using ordertest::vec3;

// Sets order states, countdowns and progress bits directly on a tank, then runs epochs or calls
// the report callbacks by hand and checks what changed. In each epoch the unit ticks its
// countdowns and runs the handler that the table holds for its OrderState. Movement, turning and
// aiming report back through callbacks that turn their codes into OrderProgress bits, which the
// orders read later. Units riding in a carrier are left out of those reports but are included when
// the carrier is stopped.
class UnitOrders : public ordertest::OrderWorld {};

TEST_F(UnitOrders, TheTableHasElevenEntriesWithOneEmptyHandlerOutsideTheSearchingStates) {
    // Asserted first, as the checks below index the table up to 10. The order state is the index,
    // so a new state needs an entry at its own number.
    ASSERT_EQ(std::size(Unit::ActivityHandlers), 11u);
    // The list skips 0, 4 and 5, the three states with a handler of their own, checked after the
    // loop.
    for (const std::size_t i : {1u, 2u, 3u, 6u, 7u, 8u, 9u, 10u}) {
        EXPECT_EQ(Unit::ActivityHandlers[i], &Unit::DoNothing) << i;
    }
    EXPECT_EQ(Unit::ActivityHandlers[0], &Unit::UpdateIdle);
    EXPECT_EQ(Unit::ActivityHandlers[4], &Unit::UpdateChangingDislocation);
    EXPECT_EQ(Unit::ActivityHandlers[5], &Unit::UpdateAssault);
}

TEST_F(UnitOrders, OnlyAUnitChangingDislocationEndsItsServiceWithEventFive) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->ServiceCallback = RecordCallback();
    // The list holds every state but 4, which is ChangingDislocation; one epoch in each must leave
    // Codes empty.
    for (const std::int32_t state : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}) {
        tank->OrderState = state;
        RunEpoch();
    }
    EXPECT_TRUE(tank->Codes.empty());
    tank->OrderState = Unit::UOS_ChangingDislocation;
    RunEpoch();
    EXPECT_EQ(tank->Codes, std::vector<std::int32_t>{5});
    // Without a callback nothing is told.
    tank->ServiceCallback = nullptr;
    RunEpoch();
    EXPECT_EQ(tank->Codes.size(), 1u);
}

TEST_F(UnitOrders, TheCountdownsTickAndReloadInTheEpochTheyExpire) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->MicroAITimer = 3;
    // A countdown at 1 expires in this epoch and reads the full period straight away, never
    // showing 0; the other one just goes from 3 to 2.
    tank->SupplyTimer = 1;
    RunEpoch();
    EXPECT_EQ(tank->MicroAITimer, 2);
    EXPECT_EQ(tank->SupplyTimer, Unit::SupplyPeriod);
    tank->MicroAITimer = 1;
    RunEpoch();
    EXPECT_EQ(tank->MicroAITimer, tank->GetUnitDesc().MicroAITimeout);
    EXPECT_EQ(tank->SupplyTimer, Unit::SupplyPeriod - 1);

    // A dead automatic target is let go.
    const auto dead = AddTank(2, vec3(40, 1, 2));
    tank->AutoTarget = objects::GameObjectPtr(dead.get());
    // One epoch with the target alive shows that it is kept, so the later release can only come
    // from the Dying flag.
    RunEpoch();
    EXPECT_TRUE(tank->AutoTarget);
    dead->Flags |= objects::GameObject::Dying;
    RunEpoch();
    EXPECT_FALSE(tank->AutoTarget);
}

TEST_F(UnitOrders, ATimeoutOfZeroKeepsTheTargetCountdownAtZeroEveryEpoch) {
    // The reload value itself is 0 here, so the countdown expires in each epoch and must not slip
    // below zero.
    WriteTankDesc([](objects::TankDesc& desc) { desc.MicroAITimeout = 0; });
    const auto tank = AddTank(1, vec3(2, 1, 2));
    for (int i = 0; i < 5; ++i) {
        RunEpoch();
        EXPECT_EQ(tank->MicroAITimer, 0);
    }
}

TEST_F(UnitOrders, TheCallbacksSetTheProgressBitsOfTheirCodes) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    struct Case {
        // A pointer to member lets one table drive all three callbacks, which share the same
        // signature.
        void (Unit::*callback)(std::int32_t);
        std::int32_t code;
        std::uint32_t bits;
    };
    // For a move, 2 means done and 3, 4 and 5 all mean failed. A halt, 8, sets no bit in any of
    // them. A finished aiming turn sets nothing either, whereas a finished ordinary turn sets
    // OP_TurnDone.
    const Case cases[] = {
        {&Unit::OnMoveResult, 2, Unit::OP_MoveDone},      {&Unit::OnMoveResult, 3, Unit::OP_MoveFailed},
        {&Unit::OnMoveResult, 4, Unit::OP_MoveFailed},    {&Unit::OnMoveResult, 5, Unit::OP_MoveFailed},
        {&Unit::OnMoveResult, 8, 0},                      {&Unit::OnTurnResult, 2, Unit::OP_TurnDone},
        {&Unit::OnTurnResult, 4, Unit::OP_TurnFailed},    {&Unit::OnTurnResult, 8, 0},
        {&Unit::OnAimTurnResult, 2, 0},                   {&Unit::OnAimTurnResult, 8, 0},
        {&Unit::OnAimTurnResult, 4, Unit::OP_TurnFailed},
    };
    for (const Case& c : cases) {
        // Starting from 0 makes the comparison exact: a bit that does not belong to the code fails
        // the check as well.
        tank->OrderProgress = 0;
        (tank.get()->*c.callback)(c.code);
        EXPECT_EQ(tank->OrderProgress, c.bits) << c.code;
        // Crew and passengers hear nothing.
        tank->OrderProgress = 0;
        tank->Flags |= objects::GameObject::Cargo;
        (tank.get()->*c.callback)(c.code);
        EXPECT_EQ(tank->OrderProgress, 0u) << c.code;
        // Left set, the flag would silence the callback in the next case too.
        tank->Flags &= ~objects::GameObject::Cargo;
    }
}

TEST_F(UnitOrders, TheAimCallbacksHoldTheUnitWhileAimedAndReleaseItWhenTheGunEnds) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    struct Case {
        bool attack;
        std::int32_t code;
        // The bits before and after the call show what is dropped as well as what is added: code 4
        // removes the hold, and on the automatic side OP_NoAutoTarget as well.
        std::uint32_t before;
        std::uint32_t after;
        bool emptied;
    };
    const Case cases[] = {
        {true, 3, 0, 0, false},
        {true, 4, Unit::OP_HoldPosition, Unit::OP_AttackDone | Unit::OP_MoveFailed, true},
        {true, 6, 0, Unit::OP_AttackFailed, true},
        {false, 3, 0, 0, false},
        {false, 4, Unit::OP_HoldPosition | Unit::OP_NoAutoTarget, Unit::OP_TurnFailed | Unit::OP_MoveFailed, true},
    };
    for (const Case& c : cases) {
        tank->OrderProgress = c.before;
        // Filled in for both kinds of aiming, so that an emptied callback can be told from one
        // that was never set.
        tank->AimCallback = &Unit::OnAttackAimResult;
        c.attack ? tank->OnAttackAimResult(0, c.code) : tank->OnAutoAimResult(0, c.code);
        EXPECT_EQ(tank->OrderProgress, c.after) << c.attack << c.code;
        EXPECT_EQ(tank->AimCallback == nullptr, c.emptied) << c.attack << c.code;
    }
    // Aimed: the unit is halted to fire, its movement told 8.
    for (const bool attack : {true, false}) {
        // Needed in both passes, since being aimed halts the movement and uses up its callback.
        // Codes keeps growing over the passes, so only its last entry is read.
        tank->SetMoveGoal(vec3(80, 1, 2), 0.0f, RecordCallback());
        tank->OrderProgress = 0;
        attack ? tank->OnAttackAimResult(0, 2) : tank->OnAutoAimResult(0, 2);
        EXPECT_EQ(tank->OrderProgress, Unit::OP_HoldPosition);
        EXPECT_EQ(tank->Codes.back(), Unit::MoveHalted);
        EXPECT_EQ(tank->MovingFlags & Unit::MoveUnderWay, 0u);
    }
}

TEST_F(UnitOrders, AStopOrderStopsTheCarrierAndEveryMemberAndCancelsEveryQueuedCommand) {
    const auto carrier = AddTank(1, vec3(2, 1, 2));
    const auto crew = Board(*carrier, 2, true, true);
    const auto passenger = Board(*carrier, 3, false, true);
    const auto move = Give(*carrier, new objects::ChangeDislocationCommand(vec3(80, 1, 2), 0.0f, 0));
    const auto queued = Give(*carrier, new objects::RotateCommand(vec3(2, 1, 80), 0));
    const auto state = Give(*carrier, new objects::EnableMovingCommand(true, 0));
    // This one waits in the crew member's own queue, so its cancelling shows that the stop reaches
    // beyond the carrier's queue.
    const auto memberMove = Give(*crew, new objects::ChangeDislocationCommand(vec3(9, 1, 9), 0.0f, 3));
    RunEpoch();
    ASSERT_EQ(move->Status, GameObjectCommand::StatusStarted);
    ASSERT_NE(carrier->MovingFlags & Unit::MoveUnderWay, 0u);
    // Planted so that the reset is visible: the stop must clear these bits and bring the boarding
    // passenger back to its base state.
    crew->OrderProgress = passenger->OrderProgress = Unit::OP_MoveDone;
    passenger->OrderState = Unit::UOS_Boarding;

    // Appended, the stop would wait behind the move that is running; at the front it is done
    // within the next epoch.
    const auto stop = Give(*carrier, new objects::StopAllCommand(0), GameObjectCommand::ModeFront);
    RunEpoch();
    EXPECT_EQ(stop->Status, GameObjectCommand::StatusDone);
    for (const auto& command : {GameObjectCommandPtr(move), GameObjectCommandPtr(queued), GameObjectCommandPtr(memberMove)}) {
        // After this epoch the commands are only asked to cancel; they have not finished yet.
        EXPECT_EQ(command->Status, GameObjectCommand::StatusCancelRequested);
    }
    EXPECT_EQ(carrier->MovingFlags & Unit::MoveUnderWay, 0u);
    EXPECT_EQ(carrier->OrderState, Unit::UOS_Free);
    for (const auto& member : {crew, passenger}) {
        EXPECT_EQ(member->OrderProgress, 0u);
        EXPECT_EQ(member->OrderState, Unit::UOS_Passenger);
    }
    // The state command was told to cancel too; it finishes in its own queue.
    EXPECT_NE(state->Status, GameObjectCommand::StatusNew);
}

TEST_F(UnitOrders, StoppingReleasesOnlyASuspensionTheUnitHolds) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    EXPECT_EQ(tank->StopAllActions(), Unit::UOS_Free);
    EXPECT_EQ(tank->SuspendCount, 0);
    tank->SuspendMoving();
    tank->SuspendMoving();
    // One stop gives back one suspension, whatever the count: 2 becomes 1, then 0, and the third
    // stop leaves it at 0.
    tank->StopAllActions();
    EXPECT_EQ(tank->SuspendCount, 1);
    tank->StopAllActions();
    tank->StopAllActions();
    EXPECT_EQ(tank->SuspendCount, 0);
    // Suspended again, one resume lets it go: the count never went below zero.
    tank->SuspendMoving();
    tank->ResumeMoving();
    EXPECT_EQ(tank->SuspendCount, 0);
    EXPECT_NE(tank->MovingFlags & Unit::MoveResumeRequested, 0u);
}

TEST_F(UnitOrders, TheSupplyBoxesShowTheLevelAndFourAndFiveLookAlike) {
    WriteTankDesc([](objects::TankDesc& desc) {
        desc.SupplyType = 3;
        desc.Ammo = 100;
    });
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->Model.SetModel(MakeModel(0.0f), -1);
    // The desc binds the boxes when its model is read; this one is made by the test.
    auto& desc = const_cast<objects::UnitDesc&>(tank->GetUnitDesc());
    // desc refers to the desc the tank itself reads, so binding the four boxes here to groups 0 to
    // 3 of the model takes effect for the tank.
    desc.BoxCount = 4;
    for (int i = 0; i < 4; ++i) {
        desc.BoxFrameGroups[i] = i;
    }
    // As the set-up leaves a supplier whose boxes are bound: all four shown.
    tank->SupplyLevel = 4;
    // Reads all four groups at once, so a box wrongly left visible fails a case just as a missing
    // one does.
    const auto shown = [&] {
        std::vector<bool> groups;
        for (int i = 0; i < 4; ++i) {
            groups.push_back(tank->Model.IsFrameGroupVisible(i));
        }
        return groups;
    };
    struct Case {
        std::int32_t ammo;
        std::int32_t level;
        std::vector<bool> groups;
    };
    // With a full load of 100 the levels match ammo x 5 / 100 rounded down: 59 gives 2, 79 gives 3
    // and 80 gives 4. There are only four boxes, so levels 4 and 5 show the same. The last case
    // drops from 100 to 40 and must hide two boxes again.
    const Case cases[] = {
        {0, 0, {false, false, false, false}},  {20, 1, {true, false, false, false}},
        {59, 2, {true, true, false, false}},   {79, 3, {true, true, true, false}},
        {80, 4, {true, true, true, true}},     {100, 5, {true, true, true, true}},
        {40, 2, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        tank->Ammo = c.ammo;
        RunEpoch();
        EXPECT_EQ(tank->SupplyLevel, c.level) << c.ammo;
        EXPECT_EQ(shown(), c.groups) << c.ammo;
    }
    // Other supply types show nothing.
    desc.SupplyType = 2;
    tank->Ammo = 0;
    RunEpoch();
    EXPECT_EQ(tank->SupplyLevel, 2);
}

}  // namespace
