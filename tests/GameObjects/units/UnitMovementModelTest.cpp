// The unit's movement model: the movement status, the goal radius, suspension and what the
// movement callback is told when a movement stops, halts or fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameObjects/UnitMovementFixture.h"
#include "support/LogCapture.h"

namespace {

using objects::Unit;
using movetest::RecordingTank;
using movetest::vec3;

// Puts tanks into a fresh world for each test, calls the movement methods directly and reads the
// outcome from the next unit state, the moving flags and the codes that the recording callback
// leaves in Codes. Only the test that waits for a new path runs epochs; the others see what a call
// changes at once.
class UnitMovementModel : public movetest::MovementWorld {};

// The conditions pile up: low fuel stays when the cargo flag is added, and both stay when the
// capabilities go. Each new answer therefore outranks the earlier ones, giving the order 5, 3, 7,
// 6 and last 2.
TEST_F(UnitMovementModel, TheMoveStatusIsAskedInItsOrder) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    ASSERT_TRUE(tank->CanMove());
    EXPECT_EQ(tank->GetMoveStatus(), 2);
    tank->Fuel = 0.0f;
    EXPECT_EQ(tank->GetMoveStatus(), 6);
    tank->Flags |= objects::GameObject::Cargo;
    EXPECT_EQ(tank->GetMoveStatus(), 7);
    tank->Capabilities = 0;
    EXPECT_EQ(tank->GetMoveStatus(), 3);
    EXPECT_EQ(tank->GetTurnStatus(), 3);
    tank->MovingFlags |= Unit::MoveHeldByLink;
    EXPECT_EQ(tank->GetMoveStatus(), 5);
    // Assigned, not or-ed, so the link bit is gone and the 5 comes from stepping aside alone,
    // still ahead of the missing capabilities.
    tank->MovingFlags = Unit::MoveSteppingAside;
    EXPECT_EQ(tank->GetTurnStatus(), 5);
}

TEST_F(UnitMovementModel, AUnitWithoutFuelInItsDescIsNeverOutOfFuel) {
    WriteTankDesc([](objects::TankDesc& desc) { desc.Fuel = 0; });
    const auto tank = AddTank(1, vec3(0, 1, 0));
    // An empty tank gives 6 in the test above; with a desc fuel of 0 the same value leaves the
    // status at 2.
    tank->Fuel = 0.0f;
    EXPECT_EQ(tank->GetMoveStatus(), 2);
}

TEST_F(UnitMovementModel, TheGoalRadiusIsAtLeastTheArrivalDistance) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    // Draws made while the tank was added must not count towards the single draw expected below.
    math::RandomNG::ClearHistory();
    tank->SetMoveGoal(vec3(100, 1, 0), 1.0f, nullptr);
    // The radius of 1 asked for is raised to 4, while the 9 given later is already larger and
    // stays.
    EXPECT_EQ(tank->NextUnitState().GoalRadius, 4.0f);
    EXPECT_EQ(tank->NextUnitState().Goal, vec3(100, 1, 0));
    // No epoch has run, so no search has failed yet: this is the state a new goal starts in.
    EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_PathfindingFailed);
    EXPECT_NE(tank->MovingFlags & Unit::MoveUnderWay, 0u);
    // One synchronised draw for the first search's delay.
    ASSERT_EQ(math::RandomNG::History().size(), 1u);
    EXPECT_NE(math::RandomNG::History()[0].find(L"RandomInt 4"), std::wstring::npos);
    tank->SetMoveGoal(vec3(100, 1, 0), 9.0f, nullptr);
    EXPECT_EQ(tank->NextUnitState().GoalRadius, 9.0f);
}

TEST_F(UnitMovementModel, TwoSuspendsNeedTwoResumesAndTellTheCallbackOnce) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    // Set before the first call, so the one "Resumed" line counted at the end also proves that the
    // ignored resume logged nothing.
    tank->Flags |= objects::GameObject::Logged;
    testsupport::LogCapture log(dir / "log.txt");
    // A resume without a suspend changes nothing.
    tank->ResumeMoving();
    EXPECT_EQ(tank->SuspendCount, 0);
    EXPECT_EQ(tank->MovingFlags & Unit::MoveResumeRequested, 0u);

    tank->SetMoveGoal(vec3(100, 1, 0), 0.0f, RecordCallback());
    tank->SuspendMoving();
    tank->SuspendMoving();
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(tank->IsMoveSuspended());
    // The count goes from 2 to 1 here, and only the next resume, reaching 0, raises the request
    // bit.
    tank->ResumeMoving();
    EXPECT_EQ(tank->MovingFlags & Unit::MoveResumeRequested, 0u);
    tank->ResumeMoving();
    EXPECT_EQ(tank->MovingFlags & (Unit::MoveSuspending | Unit::MoveResumeRequested), Unit::MoveResumeRequested);
    const std::string text = log.Contents();
    EXPECT_EQ(testsupport::CountOf(text, "Unit(1,0) Suspended"), 1u) << text;
    EXPECT_EQ(testsupport::CountOf(text, "Unit(1,0) Resumed"), 1u) << text;
}

TEST_F(UnitMovementModel, ASuspendedUnitStandsThenPlansAgainWhenResumed) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    tank->SetMoveGoal(vec3(100, 1, 0), 0.0f, nullptr);
    // Suspended before any epoch, the unit has no path yet; six epochs must not give it one, and
    // the first epoch after the resume must.
    tank->SuspendMoving();
    for (std::int32_t i = 0; i < 6; ++i) {
        RunEpoch();
        EXPECT_NE(tank->MovingFlags & Unit::MoveSuspended, 0u);
        EXPECT_FALSE(tank->Path);
    }
    tank->ResumeMoving();
    RunEpoch();
    EXPECT_FALSE(tank->IsMoveSuspended());
    EXPECT_TRUE(tank->Path);
}

TEST_F(UnitMovementModel, AStopTellsTheCallbackOnceWhetherTheGoalWasReached) {
    struct Case {
        vec3 goal;
        std::int32_t code;
    };
    // A radius of 0 becomes 4, so a goal 2 units away counts as reached (code 2) and one 50 units
    // away does not (code 4).
    for (const Case c : {Case{vec3(2, 1, 0), 2}, Case{vec3(50, 1, 0), 4}}) {
        const auto tank = AddTank(static_cast<std::int32_t>(tanks.size()) + 1, vec3(0, 1, 0));
        tank->SetMoveGoal(c.goal, 0.0f, RecordCallback());
        tank->StopMoving();
        tank->StopMoving();
        EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{c.code}));
        EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_Braking);
        EXPECT_EQ(tank->MovingFlags & Unit::MoveUnderWay, 0u);
        EXPECT_FALSE(tank->Path);
    }
}

TEST_F(UnitMovementModel, AHaltTellsEightFirstAndTheStopFindsNoCallback) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    tank->SetMoveGoal(vec3(50, 1, 0), 0.0f, RecordCallback());
    // A plain stop this far from the goal would tell 4; the list holding just 8 shows that the
    // callback was used up before the stop.
    tank->Halt();
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{8}));
    EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_Braking);
}

TEST_F(UnitMovementModel, TheSpeedScaleRescalesADrivingUnitAtOnceAndATurningOneOnlyInItsTurn) {
    const auto tank = AddTank(1, vec3(0, 1, 0));
    objects::UnitState& next = tank->NextUnitState();
    next.TerrainType = movetest::kGrass;
    next.MovingState = Unit::UMS_Moving;
    tank->SetSpeedScale(0.5f);
    EXPECT_FLOAT_EQ(next.MaxSpeed, 0.5f);
    EXPECT_FLOAT_EQ(next.TargetSpeed, 0.5f);
    EXPECT_FLOAT_EQ(next.MaxTurnRate, 0.05f);
    next.MovingState = Unit::UMS_Turning;
    // A zero as marker: rescaling the driving speed would overwrite it, so it must survive the
    // call while the turning unit is in its turn.
    next.MaxSpeed = 0.0f;
    tank->SetSpeedScale(2.0f);
    EXPECT_EQ(next.MaxSpeed, 0.0f);
    EXPECT_FLOAT_EQ(next.Acceleration, 0.5f);
    EXPECT_FLOAT_EQ(next.TurnAccel, 0.1f);
}

}  // namespace
