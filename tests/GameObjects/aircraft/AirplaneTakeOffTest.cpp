// An airplane's way off its airfield and back: put out at the spawn locator it taxis to the
// runway start, rolls down the runway and climbs out; the Board order brings
// it back over the two approach points, down the landing run and to the parking place of the
// next slot, where the airfield takes it in. The runway speeds, the Board order's statuses, the
// parking slot past the airfield's places and a base that moves.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameObjects/aircraft/AirfieldWorld.h"

namespace {

using Command = objects::GameObjectCommand;
using objects::GameObject;
using objects::Unit;
using planetest::Airplane;
using planetest::vec3;

// The airfield model's locators.
constexpr std::int32_t kSpawn = 0;
constexpr std::int32_t kStart = 1;
constexpr std::int32_t kEnd = 2;
constexpr std::int32_t kParking2 = 4;

class AirplaneTakeOff : public planetest::AirfieldWorld {};

// The airfield's heading: the runway's points are in its own space, the airplane's placement in
// the world's.
class AirplaneRoundTrip : public planetest::AirfieldWorld, public testing::WithParamInterface<float> {};

TEST_P(AirplaneRoundTrip, TakesOffLandsAndParksAtTheNextSlot) {
    const auto field = AddAirfield(1, vec3(300, 1, 300), GetParam());
    const auto plane = PutOut(*field, 0);
    // Still in the airfield's placement, it is put out at the spawn locator.
    EXPECT_LT(math::Distance(plane->NextState().Transformation.GetPosition(), FieldPoint(*field, kSpawn)), 1e-3f);
    EXPECT_EQ(plane->GetBase().get(), field.get());
    EXPECT_EQ(plane->GetFlightState(), Airplane::TaxiToRunway);
    Give(*plane, new objects::BoardCommand(field, Command::OriginMicroAI));

    bool turnedOnTheSpot = false;
    float lowestFlying = 1e9f;
    std::vector<float> landingSpeeds;
    const std::vector<std::int32_t> seen = FlightStates(*plane, 6000, [&] {
        const std::int32_t flight = plane->GetFlightState();
        if (flight == Airplane::TakeOffRun && plane->NextState().MovingState == Unit::UMS_Turning) {
            turnedOnTheSpot = true;
        }
        if (flight == Airplane::Approach) {
            lowestFlying = std::min(lowestFlying, plane->NextState().Transformation.GetPosition().y);
        }
        if (flight == Airplane::LandingRun) {
            landingSpeeds.push_back(plane->NextState().MaxSpeed);
        }
        return flight == Airplane::Parked;
    });
    const std::vector<std::int32_t> expected{Airplane::TaxiToRunway, Airplane::TakeOffRun, Airplane::ClimbOut,
                                             Airplane::Free,         Airplane::Approach,   Airplane::FinalApproach,
                                             Airplane::LandingRun,   Airplane::TaxiToParking, Airplane::Parked};
    EXPECT_EQ(seen, expected);
    // The taxi from the spawn locator ends heading down the runway: the run starts without a turn
    // on the spot (a carrier's, whose spawn lies beyond the runway's start, turns: the harbour demo).
    EXPECT_FALSE(turnedOnTheSpot) << "the taxi's end lies along the runway";
    EXPECT_NEAR(lowestFlying, plane->GetDesc().FlyingHeight, 5.0f);
    ASSERT_FALSE(landingSpeeds.empty());
    const float runway = plane->GetTerrainSpeed(2);
    for (const float speed : landingSpeeds) {
        EXPECT_GE(speed, 0.5f * runway - 1e-5f);
        EXPECT_LE(speed, runway + 1e-5f);
    }
    EXPECT_LT(landingSpeeds.back(), landingSpeeds.front()) << "slower towards the landing end";

    // Taken in at the second slot (one airplane was still in), in front of the field's orders.
    EXPECT_EQ(field->Passengers.GetCount(), 2);
    EXPECT_TRUE(field->Passengers.Contains(plane.get()));
    EXPECT_NE(plane->Flags & GameObject::Cargo, 0u);
    RunEpoch();
    EXPECT_TRUE(field->OrderQueue.empty()) << "the Load order done";
    const vec3 parked = plane->NextState().Transformation.GetPosition();
    EXPECT_LT(objects::HorizontalDistance(parked, FieldPoint(*field, kParking2)), 1e-2f);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Stopped);
    EXPECT_NE(plane->MovingFlags & (Unit::MoveSpeedHeld | Unit::MoveTurnHeld), 0u);
}

INSTANTIATE_TEST_SUITE_P(Headings, AirplaneRoundTrip, testing::Values(0.0f, 2.0f));

// An approach point the airplane has flown past inside its turning circle counts as reached:
// circling back to it would only bring it round again. One still ahead, or a goal flown past that
// is not the approach point, does not.
TEST_F(AirplaneTakeOff, AnApproachPointFlownPastInsideTheTurningCircleIsReached) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const objects::GameObjectDesc& desc = *field->Desc;
    const vec3 b = FieldPoint(*field, desc.LandingStartLocator);
    const vec3 e = FieldPoint(*field, desc.LandingEndLocator);
    const float distance = 600.0f;
    vec3 approach = b + math::Normalize(b - e) * distance;
    const struct {
        const char* what;
        vec3 offset;  // of the airplane from the approach point; it heads along +x
        bool approachIsGoal;
        bool reached;
    } rows[] = {
        {"flown past, 40 beside it", vec3(30, 0, 40), true, true},
        {"still ahead, 40 beside it", vec3(-30, 0, 40), true, false},
        {"flown past, the goal another point", vec3(30, 0, 40), false, false},
        {"flown past, beyond the turning circle", vec3(30, 0, 600), true, false},
    };
    std::int32_t id = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto plane = AddAirplane(id++, vec3(0, 100, 0), 0.0f, planetest::kBomber);
        approach.y = plane->GetDesc().FlyingHeight;
        plane->SetFlightState(plane->NextState(), Airplane::Free);
        // In free flight at its cruising speed, as StartFlight leaves it.
        plane->NextState().Speed = plane->NextState().MaxSpeed = plane->GetTerrainSpeed(1);
        plane->NextState().MaxTurnRate = plane->GetDesc().MaxTurnSpeed;
        plane->NextState().Transformation.SetPosition(approach + row.offset);
        plane->SetInteractionTarget(field, distance);
        plane->NextState().Goal = row.approachIsGoal ? approach : approach + vec3(0, 0, 60);
        EXPECT_EQ(plane->IsInteractionTargetInRange(), row.reached);
    }
}

// On the final approach the airplane flies to where the landing start will be when it gets
// there: ahead of it by the base's velocity over the time to go (astern for a base backing),
// the landing start itself, to the bit, for a base that stands still.
TEST_F(AirplaneTakeOff, TheFinalApproachAimsWhereTheLandingStartWillBe) {
    const auto field = AddAirfield(1, vec3(300, 1, 300), 0.5f);
    const objects::GameObjectDesc& desc = *field->Desc;
    const vec3 b = FieldPoint(*field, desc.LandingStartLocator);
    const vec3 e = FieldPoint(*field, desc.LandingEndLocator);
    const vec3 forward = math::TransformNormal(math::AxisX, field->CurrentState().Transformation.Matrix);
    std::int32_t id = 10;
    for (const float baseSpeed : {0.0f, 0.8f, -0.24f}) {
        SCOPED_TRACE(baseSpeed);
        field->CurrentUnitState().Speed = baseSpeed;
        const auto plane = AddAirplane(id++, b + math::Normalize(b - e) * 400.0f + vec3(0, 60, 0), 0.0f);
        plane->SetFlightState(plane->NextState(), Airplane::FinalApproach);
        const float speed = plane->GetTerrainSpeed(1);
        plane->NextState().Speed = speed;
        plane->NextState().Goal = b;
        objects::BoardCommand board(field, Command::OriginMicroAI);
        board.Status = Command::StatusStarted;
        plane->Board(board, field);
        ASSERT_EQ(plane->GetFlightState(), Airplane::FinalApproach);
        const vec3 goal = plane->NextState().Goal;
        if (baseSpeed == 0.0f) {
            EXPECT_EQ(goal, b);
            continue;
        }
        // The lead, along the base's heading, is its speed times the airplane's time to the goal.
        const vec3 lead = goal - b;
        const float time = objects::HorizontalDistance(plane->NextState().Transformation.GetPosition(), goal) / speed;
        EXPECT_NEAR(math::Dot(lead, forward), baseSpeed * time, 0.02f * std::fabs(baseSpeed) * time);
        EXPECT_NEAR((lead - forward * math::Dot(lead, forward)).Length(), 0.0f, 1e-2f);
    }
    field->CurrentUnitState().Speed = 0.0f;
}

// A final approach that flew past the landing start without touching down goes round again by
// the first approach point instead of circling the landing start.
TEST_F(AirplaneTakeOff, AFinalApproachThatMissedTheLandingStartGoesRound) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const objects::GameObjectDesc& desc = *field->Desc;
    const vec3 b = FieldPoint(*field, desc.LandingStartLocator);
    const vec3 e = FieldPoint(*field, desc.LandingEndLocator);
    const vec3 inbound = math::Normalize(e - b);
    // 40 past it along the runway and 30 up, heading inbound (forward = (cos a, 0, -sin a)).
    const auto plane = AddAirplane(10, b + inbound * 40.0f + vec3(0, 30, 0), std::atan2(-inbound.z, inbound.x));
    plane->SetFlightState(plane->NextState(), Airplane::FinalApproach);
    plane->NextState().Speed = plane->NextState().MaxSpeed = plane->GetTerrainSpeed(1);
    plane->NextState().MaxTurnRate = plane->GetDesc().MaxTurnSpeed;
    plane->NextState().Goal = b;
    objects::BoardCommand board(field, Command::OriginMicroAI);
    board.Status = Command::StatusStarted;
    plane->Board(board, field);
    EXPECT_EQ(plane->GetFlightState(), Airplane::Free);
    EXPECT_EQ(plane->GetBase()->Id, 0) << "still in the air";
    vec3 approach = b - inbound * 600.0f;
    approach.y = plane->GetDesc().FlyingHeight;
    EXPECT_LT(math::Distance(plane->NextState().Goal, approach), 1e-2f);
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Pathfinding);
}

TEST_F(AirplaneTakeOff, OnARunwayThatMovesTheAirplaneRollsWithIt) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const auto plane = PutOut(*field, 0);
    std::int32_t checked = 0;
    RunUntil(2000, [&] {
        if (plane->GetFlightState() == Airplane::ClimbOut) {
            return true;
        }
        const math::mat4x4 expected = plane->BaseRelativeMatrix * field->CurrentState().Transformation.Matrix;
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(plane->NextState().Transformation.Matrix[k], expected[k], 1e-3f) << "element " << k;
        }
        ++checked;
        // The field moves along +z by half a unit an epoch.
        objects::Transformation moved = field->CurrentState().Transformation;
        moved.SetPosition(moved.GetPosition() + vec3(0, 0, 0.5f));
        field->NextState().Transformation = moved;
        field->Flags |= GameObject::NextStateChanged;
        return false;
    });
    EXPECT_EQ(plane->GetFlightState(), Airplane::ClimbOut);
    EXPECT_GT(checked, 50);
    // It left the runway at its end, moved with the field.
    const vec3 end = FieldPoint(*field, kEnd);
    EXPECT_LT(objects::HorizontalDistance(plane->CurrentState().Transformation.GetPosition(), end),
              2.0f * plane->GetUnitDesc().DistanceToDestination);
}

// The landing run slows down linearly within SlowdownDistance of its end, never below half the
// runway speed; the taxi runs at half of it and stops near the parking place with a Load order
// in front of the field's orders.
TEST_F(AirplaneTakeOff, RunwaySpeedsAndTheStopAtTheParkingPlace) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const auto plane = PutOut(*field, 0);
    Give(*field, new objects::StopAllCommand(Command::OriginMicroAI));
    const float runway = plane->GetTerrainSpeed(2);
    const float slowdown = plane->GetDesc().SlowdownDistance;
    plane->SetFlightState(plane->NextState(), Airplane::LandingRun);
    struct Case {
        float distance;
        float speed;
    };
    for (const Case& c : {Case{slowdown * 2.0f, -1.0f}, Case{slowdown * 0.8f, 0.8f * runway},
                          Case{slowdown * 0.3f, 0.5f * runway}}) {
        plane->NextState().MaxSpeed = -1.0f;
        plane->NextState().Goal = vec3(c.distance, 0, 0);
        plane->BaseRelativeMatrix = math::mat4x4();
        plane->OnSlowdown(0.0f, c.distance);
        EXPECT_NEAR(plane->NextState().MaxSpeed, c.speed, 1e-5f) << c.distance;
    }
    plane->SetFlightState(plane->NextState(), Airplane::TaxiToParking);
    const float reach = 0.25f * plane->GetUnitDesc().DistanceToDestination;
    plane->NextState().Goal = vec3(reach + 0.1f, 0, 0);
    plane->OnSlowdown(0.0f, 0.0f);
    EXPECT_NEAR(plane->NextState().MaxSpeed, 0.5f * runway, 1e-5f);
    EXPECT_EQ(field->OrderQueue.size(), 1u);
    plane->NextState().Goal = vec3(reach - 0.1f, 0, 0);
    plane->NextState().Speed = 0.7f;
    plane->OnSlowdown(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(plane->NextState().Speed, 0.0f);
    ASSERT_EQ(field->OrderQueue.size(), 2u);
    EXPECT_NE(dynamic_cast<objects::LoadCommand*>(field->OrderQueue.front().get()), nullptr) << "in front";
}

// On the ground or climbing out the order waits; after the landing began it fails; cancelled, it
// stops the airplane and fails.
TEST_F(AirplaneTakeOff, TheBoardOrderWaitsFailsOrEndsCancelled) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const auto plane = PutOut(*field, 0);
    struct Case {
        std::int32_t flight;
        std::int32_t status;
    };
    for (const Case& c : {Case{Airplane::TaxiToRunway, Command::StatusNew},
                          Case{Airplane::ClimbOut, Command::StatusNew},
                          Case{Airplane::AttackRun, Command::StatusNew}, Case{Airplane::Free, Command::StatusStarted},
                          Case{Airplane::Approach, Command::StatusFailed},
                          Case{Airplane::LandingRun, Command::StatusFailed}}) {
        plane->SetFlightState(plane->NextState(), c.flight);
        objects::BoardCommand board(field, Command::OriginMicroAI);
        plane->Board(board, field);
        EXPECT_EQ(board.Status, c.status) << "flight state " << c.flight;
    }
    plane->SetFlightState(plane->NextState(), Airplane::LandingRun);
    plane->MovingFlags |= Unit::MoveUnderWay;
    objects::BoardCommand board(field, Command::OriginMicroAI);
    board.Status = Command::StatusCancelRequested;
    plane->Board(board, field);
    EXPECT_EQ(board.Status, Command::StatusFailed);
    EXPECT_EQ(plane->MovingFlags & Unit::MoveUnderWay, 0u) << "stopped";
    EXPECT_EQ(plane->NextState().MovingState, Unit::UMS_Braking);
}

// With both places taken the next airplane back taxis to the spawn locator (the base checks no
// capacity before), and the field, full, answers its Load "OutOfSpace" and fails.
TEST_F(AirplaneTakeOff, PastTheFieldsPlacesTheAirplaneParksAtTheSpawnLocator) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    const auto stray = AddAirplane(9, vec3(300, 1, 300));
    stray->SetBase(field);
    stray->SetFlightState(stray->NextState(), Airplane::LandingRun);
    const vec3 start = field->Model.GetLocatorPosition(kStart);
    stray->BaseRelativeMatrix = objects::Transformation(start, math::AxisY, 0.0f).Matrix;
    stray->NextState().Goal = start;
    objects::BoardCommand board(field, Command::OriginMicroAI);
    board.Status = Command::StatusStarted;
    stray->Board(board, field);
    EXPECT_EQ(stray->GetFlightState(), Airplane::TaxiToParking);
    EXPECT_LT(math::Distance(stray->NextState().Goal, field->Model.GetLocatorPosition(kSpawn)), 1e-4f);

    objects::LoadCommand load(stray, Command::OriginMicroAI);
    field->Load(load, stray);
    EXPECT_EQ(load.Status, Command::StatusFailed);
    EXPECT_EQ(field->Passengers.GetCount(), 2);
}

// Touching down the airplane is put on the runway line under it, upright, at the runway's
// height there: e.y + |Q - e| (b.y - e.y) / |b - e| between the landing end e and start b
// (horizontal distances), so b's own height over the landing start, never the far end's.
TEST_F(AirplaneTakeOff, TheLandingRunStartsOnTheRunwayUnderTheAirplane) {
    // A truck of its own desc stands in for a sloped runway: "locator_unload" (8) the landing
    // start, "seat_driver" (0) its end.
    const std::wstring field = L"Units/Vehicles/runway.dsc";
    WriteVariant<objects::VehicleDesc>(unittest::kTruck, field, [](objects::VehicleDesc&) {});
    const auto base = Make<testunits::Vehicle>(field, 1, managers::GetNullPlayer(),
                                               objects::Transformation(vec3(100, 1, 0), math::AxisY, 0.4f));
    objects::GameObjectDesc& runway = *base->Desc;
    runway.AirfieldSpawnLocator = 2;
    runway.AirfieldStartLocator = runway.LandingStartLocator = 8;
    runway.AirfieldEndLocator = runway.LandingEndLocator = 0;
    const vec3 b = base->Model.GetLocatorPosition(8);
    const vec3 e = base->Model.GetLocatorPosition(0);
    ASSERT_GT(std::fabs(b.y - e.y), 0.1f) << "a sloped runway";
    const math::mat4x4& placement = base->CurrentState().Transformation.Matrix;
    std::int32_t id = 2;
    // Right over the landing start, and a little off it.
    for (const vec3 off : {vec3(0.0f, 2.0f, 0.0f), vec3(0.5f, 2.0f, -0.5f)}) {
        SCOPED_TRACE(off.x);
        const vec3 q = b + off;  // model space
        const auto plane = AddAirplane(id++, vec3(0, 30, 0), 1.0f);
        plane->SetFlightState(plane->NextState(), Airplane::FinalApproach);
        plane->SetCurrentPosition(math::TransformCoord(q, placement));
        plane->NextState().Goal = math::TransformCoord(b, placement);
        objects::BoardCommand board(base, Command::OriginMicroAI);
        board.Status = Command::StatusStarted;
        plane->Board(board, base);
        ASSERT_EQ(plane->GetFlightState(), Airplane::LandingRun);
        EXPECT_EQ(plane->GetBase().get(), base.get());
        const math::mat4x4& relative = plane->BaseRelativeMatrix;
        const vec3 on(relative.m[3][0], relative.m[3][1], relative.m[3][2]);
        EXPECT_NEAR(on.x, q.x, 1e-3f);
        EXPECT_NEAR(on.z, q.z, 1e-3f);
        const float along = objects::HorizontalDistance(q, e) / objects::HorizontalDistance(b, e);
        EXPECT_NEAR(on.y, e.y + along * (b.y - e.y), 1e-3f);
        if (off.x == 0.0f) {
            EXPECT_NEAR(on.y, b.y, 1e-3f) << "over the landing start";
        }
        EXPECT_NEAR(plane->BaseRelativeMatrix.m[1][1], 1.0f, 1e-5f) << "upright on the base";
        EXPECT_LT(math::Distance(plane->NextState().Goal, e), 1e-4f) << "on to the landing end";
        const math::mat4x4 world = plane->BaseRelativeMatrix * placement;
        for (int k = 0; k < 16; ++k) {
            EXPECT_NEAR(plane->NextState().Transformation.Matrix[k], world[k], 1e-4f);
        }
        EXPECT_NE(plane->MovingFlags & objects::Unit::MoveUnderWay, 0u);
    }
}

}  // namespace
