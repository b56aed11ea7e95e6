// The airfield: its airplanes made at its placement with it as their base; the StartPlane order
// (who may launch what, one launch at a time, the two attack points and the way home); what it
// takes as cargo and its gun reach; upright on a slope; its order panel.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "Engine/AuxBatch.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/aircraft/AirfieldWorld.h"

namespace {

using Command = objects::GameObjectCommand;
using objects::GameObject;
using planetest::Airplane;
using planetest::vec3;

// Each test starts from AddAirfield, which returns the field on the map with it and its airplanes
// activated and the id counter just past them.
class AirfieldTest : public planetest::AirfieldWorld {};

TEST_F(AirfieldTest, MakesItsAirplanesAtItsPlacementWithItAsTheirBase) {
    const auto field = AddAirfield(10, vec3(300, 1, 300), 0.5f);
    ASSERT_EQ(field->Passengers.GetCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        const Airplane& plane = Plane(*field, i);
        // AddAirfield sets the id counter to the field's 10, so the airplanes are 11 and 12 in
        // passenger order.
        EXPECT_EQ(plane.Id, 11 + static_cast<std::int32_t>(i)) << "the next ids";
        EXPECT_EQ(plane.GetBase().get(), field.get());
        EXPECT_EQ(plane.GetFlightState(), Airplane::Parked);
        EXPECT_NE(plane.Flags & GameObject::Cargo, 0u);
        EXPECT_EQ(plane.Name, L"Bomber");
    }
    EXPECT_EQ(field->Flags2 & GameObject::Alive, 0u) << "never selected";
    EXPECT_NE(field->Capabilities & objects::Unit::LaunchesPassengersBit, 0u);
    // Compared with the whole mask, so if Strategic has several bits they must all be set.
    EXPECT_EQ(field->Flags & GameObject::Strategic, GameObject::Strategic);
}

TEST_F(AirfieldTest, TakesOnlyAerialCargoAndReachesWithItsGunsWhileItHoldsAnAirplane) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    // Id 20 stays clear of the airplanes, which took 2 and 3.
    const auto truck = Make<testunits::Vehicle>(unittest::kTruck, 20);
    EXPECT_FALSE(field->CanBePassenger(truck));
    EXPECT_TRUE(field->CanBePassenger(objects::GameObjectPtr(&Plane(*field, 0))));
    // With an airplane aboard the answer is yes even for index -1 and a huge distance; with none
    // it is no even for index 0 and a distance of 10.
    EXPECT_TRUE(field->CanGunReach(-1, 1e6f));
    PutOut(*field, 0);
    EXPECT_TRUE(field->CanGunReach(3, 0.0f));
    // Index 0 again: once the first airplane is removed, the other one has moved to the front.
    PutOut(*field, 0);
    EXPECT_FALSE(field->CanGunReach(0, 10.0f));

    // The order panel: StartPlane and StopAll, in place of what was there.
    objects::OrderCommandDescList list;
    // The list starts with one entry. Two entries afterwards, with StartPlane first, show that it
    // was replaced; appending would have left three.
    list.emplace_back(new objects::OrderStopAllDesc(3, false));
    field->GetOrderCommandDescs(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(dynamic_cast<objects::OrderStartPlaneDesc*>(list[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<objects::OrderStopAllDesc*>(list[1].get()), nullptr);
}

// Load parks the airplane at the next parking place of the simulated field, wherever this peer
// happens to draw the field.
TEST_F(AirfieldTest, LoadParksAtThePlaceOnTheSimulatedFieldNotTheDrawnOne) {
    const auto field = AddAirfield(1, vec3(300, 1, 300), 0.5f);
    const auto plane = PutOut(*field, 1);
    // One airplane is still aboard, so the next free parking place is the second, index 1.
    const std::int32_t locator = field->GetUnitDesc().PassengersDescriptors.at(1).Locator;
    // Worked out from the simulated state before the drawn placement is moved, so the move cannot
    // shift the expected point.
    const vec3 place = FieldPoint(*field, locator);
    // The drawn field now stands about 45 units off and is turned by 2 radians where the simulated
    // one has 0.5, so the two give different parking places.
    field->SetRenderPlacement(objects::Transformation(vec3(340, 3, 280), math::AxisY, 2.0f).Matrix);
    objects::LoadCommand load(plane, Command::OriginMicroAI);
    field->Load(load, plane);
    ASSERT_EQ(load.Status, Command::StatusDone);
    // The load writes the next state, and the airplane has not been stepped since, so that is
    // where the new place is read.
    EXPECT_LT(math::Distance(plane->NextState().Transformation.GetPosition(), place), 1e-3f);
}

TEST_F(AirfieldTest, StartPlaneLaunchesOneAtATimeWithTwoAttackPointsAndTheWayHome) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    // These pointers keep the airplanes alive on their own: a launched one leaves Passengers, and
    // the test still looks at it afterwards.
    const objects::GameObjectPtr first(&Plane(*field, 0));
    const objects::GameObjectPtr second(&Plane(*field, 1));
    const vec3 point(-200, 0, -100);

    // A unit that launches nothing, and a target of another kind, fail.
    const auto truck = Make<testunits::Vehicle>(unittest::kTruck, 20);
    objects::StartPlane byTruck(first, point, Command::OriginMicroAI);
    truck->StartPlane(byTruck, first, point);
    EXPECT_EQ(byTruck.Status, Command::StatusFailed);
    objects::StartPlane notAUnit(truck, point, Command::OriginMicroAI);
    // The truck stands in for a target that is not a unit. Only its Kind changes, not its class,
    // and it is set back once the order has failed.
    truck->Kind = objects::GameObject::KindHouse;
    field->StartPlane(notAUnit, truck, point);
    EXPECT_EQ(notAUnit.Status, Command::StatusFailed);
    truck->Kind = objects::GameObject::KindUnit;

    objects::StartPlane launch(first, point, Command::OriginMicroAI);
    objects::StartPlane waiting(second, point, Command::OriginMicroAI);
    field->StartPlane(launch, first, point);
    EXPECT_EQ(launch.Status, Command::StatusStarted);
    field->StartPlane(waiting, second, point);
    // The order stays New and does not fail, so it can be given again; the end of the test does
    // so.
    EXPECT_EQ(waiting.Status, Command::StatusNew) << "one launch at a time";

    const std::int32_t delay = field->GetUnitDesc().UnloadDelay;
    // Counts the StartPlane call above that started the launch. Each further call takes one step
    // of the countdown, so a delay of 10 would be done at call 11. The limit of 100 ends the loop
    // if the launch never finishes.
    std::int32_t calls = 1;
    while (launch.Status == Command::StatusStarted && calls < 100) {
        field->StartPlane(launch, first, point);
        ++calls;
    }
    EXPECT_EQ(launch.Status, Command::StatusDone);
    EXPECT_EQ(calls, delay + 1) << "the countdown after the start";
    EXPECT_EQ(field->Passengers.GetCount(), 1);
    EXPECT_FALSE(field->HasAttachedUnit());
    const auto& plane = static_cast<Airplane&>(*first);
    EXPECT_EQ(plane.GetFlightState(), Airplane::TaxiToRunway);
    // Two attacks and then the order to board again. The size is asserted because the queue is
    // indexed below.
    ASSERT_EQ(plane.OrderQueue.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto* attack = dynamic_cast<objects::AttackPlaceCommand*>(plane.OrderQueue[i].get());
        ASSERT_NE(attack, nullptr);
        const vec3 offset = attack->Position - point;
        // One amount of at most 25 either way is added to all three coordinates: with 10, the
        // point (-200, 0, -100) becomes (-190, 10, -90).
        EXPECT_FLOAT_EQ(offset.x, offset.y);
        EXPECT_FLOAT_EQ(offset.x, offset.z);
        EXPECT_LE(std::fabs(offset.x), 25.0f);
    }
    EXPECT_NE(dynamic_cast<objects::BoardCommand*>(plane.OrderQueue[2].get()), nullptr);
    field->StartPlane(waiting, second, point);
    EXPECT_EQ(waiting.Status, Command::StatusStarted) << "the next launch";
}

TEST_F(AirfieldTest, StandsUprightOnASlope) {
    const auto field = AddAirfield(1, vec3(300, 1, 300));
    // A lean of about 17 degrees, far outside the tolerance of the upright checks.
    const vec3 tilted = math::Normalize(vec3(0.3f, 1, 0));
    struct Case {
        float y;
        float expected;
    };
    // Within 0.03 of the cell's height the position stays; farther it goes onto the cell.
    for (const Case& c : {Case{1.02f, 1.02f}, Case{4.0f, 1.0f}}) {
        objects::Transformation& next = field->NextState().Transformation;
        next.SetPositionAndNormal(vec3(300, c.y, 300), tilted);
        // Both flags are cleared for each case, so the second is placed afresh and does not
        // inherit what the first left.
        field->Flags &= ~(GameObject::PlacementPending | GameObject::Placed);
        field->FixPlacement();
        EXPECT_NEAR(next.GetPosition().y, c.expected, 1e-5f) << c.y;
        EXPECT_NEAR(next.Normal.y, 1.0f, 1e-6f) << c.y;
        // The drawn transform has to be upright as well, not just the simulated one.
        EXPECT_NEAR(field->NextState().RenderTransform.Normal.y, 1.0f, 1e-6f) << c.y;
    }
}

// The editor draws the runway and a marker at each of its ends and at each parking place, in
// the airfield's colour and placement, with the second aux switch off while it draws.
TEST_F(AirfieldTest, TheEditorShowsTheRunwayAndTheParkingPlaces) {
    struct Recorder : render::ConsoleRenderer {
        void AuxDrawLine(const vec3& a, const vec3& b, const math::color4& colour, const math::mat4x4& m) override {
            // The switch is sampled during the call, because RenderEditor has turned it on again
            // by the time the test can look.
            lines.push_back({a, b, colour.ToARGB(), m, render::AuxDrawState::Current().B});
        }
        void AuxDrawCircle(const vec3& centre, const vec3& normal, float radius, int segments,
                           const math::color4& colour, const math::mat4x4& m) override {
            circles.push_back({centre, normal, radius, segments, colour.ToARGB(), m});
        }
        struct Line {
            vec3 a, b;
            std::uint32_t colour;
            math::mat4x4 m;
            bool switchB;
        };
        struct Circle {
            vec3 centre, normal;
            float radius;
            int segments;
            std::uint32_t colour;
            math::mat4x4 m;
        };
        std::vector<Line> lines;
        std::vector<Circle> circles;
    } recorder;
    const auto field = AddAirfield(1, vec3(300, 1, 300), 0.3f);
    render::Renderer* const before = render::g_renderer;
    render::g_renderer = &recorder;
    field->RenderEditor();
    // Put back straight after the call and before any ASSERT: a failing ASSERT returns from the
    // test, and the global would be left pointing at a destroyed local.
    render::g_renderer = before;
    EXPECT_TRUE(render::AuxDrawState::Current().B) << "switched on again";
    const std::uint32_t colour = math::color4(1.0f, 0.7f, 0.2f, 1.0f).ToARGB();
    ASSERT_EQ(recorder.lines.size(), 1u);
    const auto& runway = recorder.lines[0];
    // The ends are in the model's own space; the placement travels separately in the matrix,
    // checked below.
    EXPECT_EQ(runway.a, field->Model.GetLocatorPosition(1));
    EXPECT_EQ(runway.b, field->Model.GetLocatorPosition(2));
    EXPECT_EQ(runway.colour, colour);
    EXPECT_FALSE(runway.switchB);
    EXPECT_TRUE(runway.m.Equals(field->CurrentState().Transformation.Matrix));
    ASSERT_EQ(recorder.circles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& marker = recorder.circles[i];
        EXPECT_EQ(marker.segments, 6);
        // The first two circles mark the runway's ends, the last two the parking places.
        EXPECT_FLOAT_EQ(marker.radius, i < 2 ? 0.7f : 1.5f) << i;
        EXPECT_EQ(marker.colour, colour);
        // The runway lies along the model's x axis. The sign is dropped because either direction
        // along it will do. The field's angle of 0.3 must not show here: turned into the world, x
        // would be about 0.955.
        EXPECT_NEAR(std::fabs(marker.normal.x), i < 2 ? 1.0f : 0.0f, 1e-6f) << "along the runway, else upright";
    }
    EXPECT_EQ(recorder.circles[2].centre, field->Model.GetLocatorPosition(3));
    EXPECT_EQ(recorder.circles[3].centre, field->Model.GetLocatorPosition(4));

    // Removed: nothing of its own.
    recorder.lines.clear();
    // Emptied first, so that anything recorded below comes from the second call alone.
    recorder.circles.clear();
    field->Flags |= GameObject::Removed;
    render::g_renderer = &recorder;
    field->RenderEditor();
    render::g_renderer = before;
    EXPECT_TRUE(recorder.lines.empty());
    EXPECT_TRUE(recorder.circles.empty());
}

}  // namespace
