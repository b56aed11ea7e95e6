// The unit's motion step: turn and speed control, how a leg starts (forwards, backwards, turning
// on the spot), braking, and the path requests through the map's real grid search.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameObjects/UnitMovementFixture.h"
#include "support/LogCapture.h"

namespace {

using objects::Unit;
using movetest::vec3;

// Tests a tank's motion in two ways: by calling a single stage on its next state with chosen
// values, or by setting a goal and running epochs until a code is recorded or a state is reached.
// The first kind pins exact angles, rates and speeds; the second watches the state in each epoch
// and then checks the codes, 2 for a goal reached and 4 for failure. Tanks start at heading 0,
// which faces along +x. Many expected numbers rest on the fixture's tank desc, so changing that
// desc moves them.
class UnitMotion : public movetest::MovementWorld {
protected:
    // A point at `distance` from the tank's position (heading 0) at the angle AngleTo answers.
    static vec3 AtAngle(const vec3& from, float angle, float distance) {
        // Positive angles turn towards -z: a quarter turn of +pi/2 at distance 10 gives an offset
        // of (0, 0, -10).
        return from + vec3(std::cos(angle), 0.0f, -std::sin(angle)) * distance;
    }
};

TEST_F(UnitMotion, TheAngleToAPointIsSignedAndZeroInTheDeadZone) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const objects::UnitState& state = tank->NextUnitState();
    // The values 3.0 and -2.9 lie almost straight behind, on either side of the line where the
    // sign flips.
    for (const float a : {0.4f, -1.2f, 3.0f, -2.9f}) {
        EXPECT_NEAR(state.AngleTo(AtAngle(vec3(2, 1, 2), a, 10.0f), 0.5f), a, 1e-5f) << a;
    }
    // The offset is 0.4 on each axis, within 0.5 on both, although the straight distance is about
    // 0.57.
    EXPECT_EQ(state.AngleTo(vec3(2.4f, 1, 1.6f), 0.5f), 0.0f);
    // A point exactly ahead far away: the normalised x may round above 1.
    EXPECT_FALSE(std::isnan(state.AngleTo(vec3(1e6f, 1, 2.0000001f), 0.5f)));
}

TEST_F(UnitMotion, TheTurnRateFollowsAFractionOfTheAngleOutsideTheDeadZone) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    objects::UnitState& state = tank->NextUnitState();
    // Far above every rate in the table, so the cap plays no part until it is lowered at the end.
    state.MaxTurnRate = 10.0f;
    struct Case {
        float speed;
        float angle;
        float target;  // TargetTurnRate
    };
    // Standing: 0.3 of the angle; moving: 0.1, and nothing within 1.5 x 0.05 of the bearing.
    for (const Case c : {Case{0.0f, 0.5f, 0.15f}, Case{0.0f, -0.05f, -0.015f}, Case{1.0f, 0.5f, 0.05f},
                         Case{1.0f, 0.07f, 0.0f}, Case{1.0f, -0.08f, -0.008f}}) {
        state.Speed = c.speed;
        // The rate changes by a limited step per call, so a value left from the previous row would
        // spoil the check of a single step.
        state.TurnRate = 0.0f;
        state.LookTarget = AtAngle(vec3(2, 1, 2), c.angle, 20.0f);
        tank->MovingFlags = 0;
        EXPECT_NEAR(tank->UpdateTurning(state), c.angle, 1e-5f);
        // Moving at 0.07 is inside 1.5 x 0.05 = 0.075 and gives 0, while -0.08 is outside and
        // gives -0.008. Standing has no such zone: -0.05 still gives -0.015.
        EXPECT_NEAR(state.TargetTurnRate, c.target, 1e-6f) << c.speed << " " << c.angle;
        // The rate moves towards it by at most the desc's "TurnAcceleration".
        EXPECT_NEAR(state.TurnRate, std::fabs(c.target) < 0.05f ? c.target : std::copysign(0.05f, c.target), 1e-6f);
    }
    // Capped at MaxTurnRate.
    state.MaxTurnRate = 0.02f;
    state.Speed = 0.0f;
    state.LookTarget = AtAngle(vec3(2, 1, 2), 1.0f, 20.0f);
    tank->UpdateTurning(state);
    // Without the cap the standing rate would be 0.3 x 1.0 = 0.3.
    EXPECT_FLOAT_EQ(state.TargetTurnRate, 0.02f);
}

TEST_F(UnitMotion, TheTargetSpeedBecomesTheMaximumOnlyBeyondFiveAccelerationSteps) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    objects::UnitState& state = tank->NextUnitState();
    state.MaxSpeed = 1.0f;
    state.Acceleration = 0.25f;
    state.Waypoint = vec3(3.2f, 1, 2);  // 1.2 away: within 5 x 0.25
    EXPECT_FLOAT_EQ(tank->UpdateSpeed(state), 1.2f);
    EXPECT_EQ(state.TargetSpeed, 0.0f);
    // Now 1.3 away, just past 5 x 0.25 = 1.25, so the target speed jumps from 0 straight to the
    // maximum.
    state.Waypoint = vec3(3.3f, 1, 2);
    tank->UpdateSpeed(state);
    EXPECT_EQ(state.TargetSpeed, 1.0f);
    EXPECT_EQ(state.Speed, 0.25f);
    // The speed found moves the unit in the next epoch, along its heading.
    tank->UpdateSpeed(state);
    // The move uses the speed from the previous call, 0.25, and only then does the speed rise to
    // 0.5. The call before it moved nothing because the speed was still 0.
    EXPECT_EQ(state.Transformation.GetPosition(), vec3(2.25f, 1, 2));
    EXPECT_EQ(state.Speed, 0.5f);
}

TEST_F(UnitMotion, AGoalInsideTheRadiusStopsInTheFirstSearchEpochWithCodeTwo) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    // The goal is about 2.24 away, already close enough to count as reached, so no path is ever
    // made.
    tank->SetMoveGoal(vec3(4, 1, 3), 0.0f, RecordCallback());
    EXPECT_GT(RunUntil(5, [&] { return !tank->Codes.empty(); }), 0);
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(tank->Path);
    // Standing still already, it stops its engine at once.
    RunEpoch();
    EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_Stopped);
}

TEST_F(UnitMotion, AWaypointBehindWithTheGoalNearIsReachedBackingUp) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->SetMoveGoal(vec3(-18, 1, 2), 0.0f, RecordCallback());
    float slowest = 0.0f;
    bool backed = false;
    RunUntil(200, [&] {
        const objects::UnitState& state = tank->NextUnitState();
        // Speed is negative while backing up, so the minimum records the fastest reverse speed.
        slowest = std::min(slowest, state.Speed);
        backed = backed || (tank->MovingFlags & Unit::MoveBackwards) != 0;
        return !tank->Codes.empty();
    });
    EXPECT_TRUE(backed);
    EXPECT_FLOAT_EQ(slowest, -0.8f);
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{2}));
    // It never turned round.
    EXPECT_NEAR(tank->NextUnitState().Transformation.Angle, 0.0f, 0.2f);
}

TEST_F(UnitMotion, AWaypointFarOffTheBearingIsTurnedToOnTheSpotFirst) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    // The goal lies square to the heading, at an angle of about +1.57.
    tank->SetMoveGoal(vec3(2, 1, -98), 0.0f, nullptr);
    bool turned = false;
    RunUntil(100, [&] {
        const objects::UnitState& state = tank->NextUnitState();
        if (state.MovingState == Unit::UMS_Turning) {
            turned = true;
            EXPECT_EQ(state.Speed, 0.0f);
        }
        // Stopping at the first moving epoch means the bearing checked below is the one on which
        // the turn ended: at most 0.125 plus 0.1 of slack.
        return state.MovingState == Unit::UMS_Moving;
    });
    EXPECT_TRUE(turned);
    const objects::UnitState& state = tank->NextUnitState();
    EXPECT_LE(std::fabs(state.AngleTo(state.Waypoint, 0.5f)), 2.5f * 0.05f + 0.1f);
}

TEST_F(UnitMotion, ABrakingUnitStopsItsEngineWhenItStandsAndBrakesHardAgainstAnother) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    const auto other = AddTank(2, vec3(5.5f, 1, 2));
    objects::UnitState& state = tank->NextUnitState();
    // The engine has to run first, or the last check could not show that stopping turns it off.
    tank->StartEngine();
    state.MovingState = Unit::UMS_Braking;
    state.Speed = 0.5f;
    tank->CheckStopped(0.0f, 0.0f);
    EXPECT_EQ(state.Speed, 0.25f);
    other->SetCachedPosition(vec3(100, 1, 100));
    // Makes the tank look up its neighbours again after the other has moved away. With nobody
    // near, the next call leaves the speed at 0.25 instead of halving it.
    tank->ForceNeighbourRefresh();
    tank->CheckStopped(0.0f, 0.0f);
    EXPECT_EQ(state.Speed, 0.25f);
    state.Speed = 0.0f;
    tank->CheckStopped(0.0f, 0.0f);
    EXPECT_EQ(state.MovingState, Unit::UMS_Stopped);
    EXPECT_EQ(tank->MovingFlags & Unit::MoveEngineRunning, 0u);
}

TEST_F(UnitMotion, ATankDrivesAroundAWallToItsGoal) {
    // Impassable cells across x = 28..32 from z = -60 to 64; the tank may cut the corners of its
    // path into their edge, never through their middle.
    for (float z = -60.0f; z <= 60.0f; z += 4.0f) {
        CellAt(vec3(28, 1, z)).VehiclePassability = 100;
    }
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->SetMoveGoal(vec3(60, 1, 2), 0.0f, RecordCallback());
    bool crossed = false;
    const std::int32_t epochs = RunUntil(600, [&] {
        const vec3 p = tank->NextUnitState().Transformation.GetPosition();
        // Tests the middle of the wall only, 1 in from either face and short of its ends, which
        // leaves room for cut corners.
        crossed = crossed || (p.x > 29.0f && p.x < 31.0f && std::fabs(p.z) < 58.0f);
        return !tank->Codes.empty();
    });
    EXPECT_GT(epochs, 0);
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(crossed);
    EXPECT_LT(objects::HorizontalDistance(tank->NextUnitState().Transformation.GetPosition(), vec3(60, 1, 2)), 4.0f);
}

TEST_F(UnitMotion, ASearchOverTheEpochsAllowanceRetriesAfterARandomDelay) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->SetMoveGoal(vec3(200, 1, 2), 0.0f, nullptr);
    objects::UnitState& state = tank->NextUnitState();
    state.MovingState = Unit::UMS_Pathfinding;
    // The budget is reset before it is emptied, so that the refusal comes from the zero set next.
    gameMap.Paths.ResetSearchBudget();
    gameMap.Paths.SearchesLeft = 0;  // the 31st search of the epoch
    // Leaves the draw made by the call below as the only entry in the history.
    math::RandomNG::ClearHistory();
    tank->OnPathfinding(0.0f, 0.0f);
    EXPECT_EQ(state.MovingState, Unit::UMS_PathfindingFailed);
    EXPECT_EQ(tank->PathfindFailures, 1);
    ASSERT_EQ(math::RandomNG::History().size(), 1u);
    EXPECT_NE(math::RandomNG::History()[0].find(L"RandomInt 4"), std::wstring::npos);
    EXPECT_GE(tank->RetryEpoch, state.Epoch);
    // RandomInt 4 yields 0 to 3, which gives the range from this epoch to three later.
    EXPECT_LE(tank->RetryEpoch, state.Epoch + 3);
}

TEST_F(UnitMotion, FiveFailedSearchesFailTheMovementWithCodeFour) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->Flags |= objects::GameObject::Logged;
    testsupport::LogCapture log(dir / "log.txt");
    tank->SetMoveGoal(vec3(200, 1, 2), 0.0f, RecordCallback());
    std::int32_t searches = 0;
    // The epochs are stepped by hand because the search budget must be emptied just before each
    // Live. The limit of 100 only ends the loop if the movement never fails.
    for (std::int32_t i = 0; i < 100 && tank->Codes.empty(); ++i) {
        // Counts the epochs that begin in the search state; those spent waiting for a retry add 0,
        // so the total is searches and not epochs.
        searches += tank->NextUnitState().MovingState == Unit::UMS_Pathfinding;
        ++epoch;
        tank->ApplyChanges();
        gameMap.Paths.SearchesLeft = 0;
        tank->Live(epoch);
    }
    EXPECT_EQ(searches, 5);
    EXPECT_EQ(tank->Codes, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(tank->NextUnitState().MovingState, Unit::UMS_Braking);
    const std::string text = log.Contents();
    EXPECT_EQ(testsupport::CountOf(text, ") FailMoving"), 1u) << text;
    EXPECT_NE(text.find("UnitState(1,"), std::string::npos) << text;
}

TEST_F(UnitMotion, ALandUnitInDeepWaterStandsStill) {
    const auto tank = AddTank(1, vec3(2, 1, 2));
    tank->SetMoveGoal(vec3(60, 1, 2), 0.0f, nullptr);
    CellAt(vec3(2, 1, 2)).WaterDepth = 200;  // 2 m: deeper than 0.5 + 1
    // The predicate never holds, so all 20 epochs run and the tank has time to move if it could.
    RunUntil(20, [] { return false; });
    EXPECT_EQ(tank->NextUnitState().Transformation.GetPosition(), vec3(2, 1, 2));
    EXPECT_FALSE(tank->Path);
}

}  // namespace
