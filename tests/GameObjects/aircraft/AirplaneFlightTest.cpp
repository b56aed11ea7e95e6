// The airplane in the air: straight to its goal without a path search, the rule by which a goal
// point counts as passed, headings kept within a half turn either way, the limits of its climb
// and bank, its speed, and the steering point that lines it up with its leg.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameObjects/aircraft/AirplaneWorld.h"

namespace {

using objects::Unit;
using planetest::Airplane;
using planetest::AirplaneWorld;
using planetest::vec3;

class AirplaneFlight : public AirplaneWorld {
protected:
    // A fighter flying along +x at its cruising height, as it leaves its climb-out.
    common::counted_ptr<Airplane> Cruising(const vec3& at = vec3(0.0f, 100.0f, 0.0f), float angle = 0.0f) {
        const auto plane = AddAirplane(1, at, angle);
        plane->NextState().Speed = 3.0f;
        plane->SyncRenderPlacement();
        plane->StoreRenderPlacement();
        return plane;
    }
    // A path of the points, the first the goal point of the next state.
    static void FlyPath(Airplane& plane, std::initializer_list<vec3> points) {
        const map::PathPtr path(new map::Path);
        for (const vec3& point : points) {
            path->PushBack(point, nullptr);
        }
        plane.SetPath(path);
        plane.StartFlight();
    }
};

// No search: the goal alone is the path, flown at the cruising speed and height, and passed.
TEST_F(AirplaneFlight, AFreeAirplaneFliesStraightToItsGoalAndPassesIt) {
    const auto plane = Cruising();
    const vec3 goal(300.0f, 100.0f, 0.0f);
    plane->SetMoveGoal(goal, 0.0f, nullptr);
    RunUntil(10, [&] { return plane->GetPath() != nullptr; });
    ASSERT_TRUE(plane->GetPath());
    EXPECT_EQ(plane->GetPath()->GetPointCount(), 1u);
    EXPECT_EQ(plane->NextState().Waypoint, goal);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Moving);
    float closest = 1e9f;
    const std::int32_t epochs = RunUntil(200, [&] {
        closest = std::min(closest, math::Distance(plane->CurrentState().Transformation.GetPosition(), goal));
        return !plane->GetPath();
    });
    ASSERT_GT(epochs, 0) << "the goal is passed and the path dropped";
    EXPECT_LE(closest, plane->GetUnitDesc().DistanceToDestination);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Moving);
    EXPECT_FLOAT_EQ(plane->CurrentState().Transformation.GetPosition().y, 100.0f) << "Free keeps its height";
    EXPECT_EQ(plane->CurrentState().FlightState, Airplane::Free);
}

// A goal point counts as passed within "DistanceToDestination", or once, having been within
// twice it, the airplane is beyond twice it again; passing the last one ends an attack run.
TEST_F(AirplaneFlight, AGoalPointIsPassedWithinTheDistanceOrBeyondTwiceIt) {
    const auto plane = Cruising();
    const float reach = plane->GetUnitDesc().DistanceToDestination;
    const struct {
        float distance;
        std::size_t points;
        bool passed;
    } rows[] = {
        {reach * 0.5f, 1, true}, {reach * 1.5f, 1, false}, {reach * 2.5f, 1, true},
        {reach, 2, true},        {reach * 2.0f, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.distance << " with " << row.points << " points");
        plane->SetFlightState(plane->NextState(), Airplane::AttackRun);
        FlyPath(*plane, row.points == 1 ? std::initializer_list<vec3>{vec3(50, 100, 0)}
                                        : std::initializer_list<vec3>{vec3(50, 100, 0), vec3(50, 100, 80)});
        plane->SetMovingState(plane->NextState(), Unit::UMS_ReachedGoal);
        plane->OnReachedGoal(0.0f, row.distance);
        if (!row.passed) {
            EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_ReachedGoal);
            EXPECT_EQ(plane->GetPath()->GetPointCount(), row.points);
            continue;
        }
        EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Moving);
        if (row.points == 1) {
            EXPECT_FALSE(plane->GetPath());
            EXPECT_EQ(plane->NextState().FlightState, Airplane::Free);
        } else {
            EXPECT_EQ(plane->GetPath()->GetPointCount(), 1u);
            EXPECT_EQ(plane->NextState().Waypoint, vec3(50, 100, 80));
            EXPECT_EQ(plane->NextState().LegDirection, vec3()) << "one point left";
            EXPECT_EQ(plane->NextState().FlightState, Airplane::AttackRun);
        }
    }
    // The moving state's own rule: within twice the distance it is reached.
    plane->SetMovingState(plane->NextState(), Unit::UMS_Moving);
    plane->UpdateMovement(0.0f, reach * 2.5f);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Moving);
    plane->UpdateMovement(0.0f, reach * 2.0f);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_ReachedGoal);
}

// Flying to a goal and round it, across the half turn, the heading never leaves [-pi, pi];
// the bank follows the turn by at most 0.02 an epoch and the speed rises to the "Air" maximum
// by at most the acceleration.
TEST_F(AirplaneFlight, HeadingsStayWithinAHalfTurnAndBankAndSpeedChangeByTheirSteps) {
    const auto plane = Cruising(vec3(-200, 100, 50), 0.4f);
    plane->NextState().Speed = 0.0f;
    const objects::UnitDesc::TerrainDescriptor& air = plane->GetUnitDesc().TerrainDescriptors[1];
    plane->SetMoveGoal(vec3(150.0f, 100.0f, -120.0f), 0.0f, nullptr);
    bool crossed = false;
    float previousAngle = plane->CurrentState().Transformation.Angle;
    float previousRoll = 0.0f;
    float previousSpeed = 0.0f;
    float topSpeed = 0.0f;
    for (std::int32_t i = 0; i < 400; ++i) {
        RunEpoch();
        const objects::AirplaneState& s = plane->NextState();
        const float angle = s.Transformation.Angle;
        ASSERT_LE(std::fabs(angle), math::Pi) << "epoch " << epoch;
        crossed = crossed || (previousAngle > 2.5f && angle < -2.5f) || (previousAngle < -2.5f && angle > 2.5f);
        previousAngle = angle;
        EXPECT_LE(std::fabs(s.Roll - previousRoll), 0.02f + 1e-6f);
        EXPECT_LE(std::fabs(s.Roll), plane->GetUnitDesc().MaxTurnSpeed * 8.0f + 1e-6f);
        previousRoll = s.Roll;
        EXPECT_LE(s.Speed - previousSpeed, air.MaxAcceleration + 1e-6f);
        EXPECT_LE(s.Speed, air.MaxSpeed + 1e-6f);
        previousSpeed = s.Speed;
        topSpeed = std::max(topSpeed, s.Speed);
    }
    EXPECT_TRUE(crossed) << "the heading went across the half turn";
    EXPECT_FLOAT_EQ(topSpeed, air.MaxSpeed);
}

// Climbing in an attack run to a goal far above it, the airplane's vertical speed rises by at
// most 0.3 x HeightAcceleration an epoch to HeightSpeed x 10 and never beyond.
TEST_F(AirplaneFlight, AClimbIsLimitedByTheHeightSpeedAndAcceleration) {
    const auto plane = Cruising(vec3(0, 60, 0));
    const objects::AirplaneDesc& desc = plane->GetDesc();
    const float limit = desc.HeightSpeed * 10.0f;
    plane->SetFlightState(plane->NextState(), Airplane::AttackRun);
    FlyPath(*plane, {vec3(600.0f, 400.0f, 0.0f)});
    float previous = 0.0f;
    float top = 0.0f;
    for (std::int32_t i = 0; i < 200; ++i) {
        RunEpoch();
        const float v = plane->NextState().VerticalSpeed;
        ASSERT_LE(std::fabs(v), limit + 1e-6f) << "epoch " << epoch;
        EXPECT_LE(v - previous, 0.3f * desc.HeightAcceleration + 1e-6f) << "epoch " << epoch;
        previous = v;
        top = std::max(top, v);
    }
    EXPECT_FLOAT_EQ(top, limit);
    EXPECT_GT(plane->CurrentState().Transformation.GetPosition().y, 150.0f) << "it climbed";
}

// The steering point moves sideways along the leg's normal, only while both the leg and the
// goal lie within a quarter turn of the nose and the goal is beyond 40; else it is the goal.
TEST_F(AirplaneFlight, TheSteeringPointMovesSidewaysOnlyWhenLinedUpAndFar) {
    const auto plane = Cruising();
    const vec3 goal(0.0f, 100.0f, 0.0f);
    const struct {
        const char* what;
        vec3 position;
        float heading;
        vec3 leg;
        bool moved;
    } rows[] = {
        {"lined up, far, beside the leg", vec3(-100, 100, 20), 0.3f, vec3(1, 0, 0), true},
        {"within 40", vec3(-30, 100, 5), 0.3f, vec3(1, 0, 0), false},
        {"leg beyond a quarter turn", vec3(-100, 100, 20), 0.3f, vec3(0, 0, 1), false},
        {"goal beyond a quarter turn", vec3(-100, 100, 300), 0.3f, vec3(1, 0, 0), false},
        {"no leg", vec3(-100, 100, 20), 0.3f, vec3(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        objects::AirplaneState s = plane->NextState();
        s.Transformation = objects::Transformation(row.position, math::AxisY, row.heading);
        s.Waypoint = goal;
        s.LegDirection = row.leg;
        const vec3 steering = plane->GetSteeringPoint(s);
        if (!row.moved) {
            EXPECT_EQ(steering, goal);
            continue;
        }
        const vec3 offset = steering - goal;
        EXPECT_GT(offset.Length(), 1.0f);
        EXPECT_NEAR(math::Dot(offset, row.leg), 0.0f, 1e-4f) << "only sideways";
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
    }
}

}  // namespace
