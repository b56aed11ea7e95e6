// The shipped airfield on the demo map, the mission stepping the shipped object list: launched at
// a point west of the river, its bomber taxis, takes off, makes both attack runs, its bombs
// detonate on the ground, it comes back, lands, parks and is taken in again; two runs write the
// same trace.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/Airfield.h"
#include "GameComponents/GameObjects/Airplane.h"
#include "GameComponents/GameObjects/GameObjectCommands.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using objects::Airplane;
using objects::GameObject;

constexpr std::int32_t kField = 140;
constexpr std::int32_t kBomber = 141;
// West of the river, on the plain: the runs line up with the climb-out's heading.
const vec3 kTarget(-300.0f, 6.0f, 0.0f);

struct Trip {
    std::vector<std::string> Trace;
    std::vector<std::int32_t> States;
    std::int32_t Detonations = 0;
    float HighestDetonation = -1e9f;
    bool Home = false;
};

Trip Fly() {
    const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    mission->Activate();
    auto& field = dynamic_cast<objects::Airfield&>(*mission->Find(kField));
    const objects::GameObjectPtr bomber = field.Passengers.Members.at(0);
    EXPECT_EQ(bomber->Id, kBomber);
    auto& plane = dynamic_cast<Airplane&>(*bomber);
    objects::GameObjectCommandPtr(new objects::StartPlane(bomber, kTarget, objects::GameObjectCommand::OriginPlayer))
        ->Add(field, objects::GameObjectCommand::ModeAppend);
    Trip trip;
    trip.States.push_back(plane.GetFlightState());
    std::set<std::int32_t> seen;
    bool left = false;
    map::GameMap& gameMap = map::GameMap::Instance();
    mission->Step(8000, [&] {
        if (plane.GetFlightState() != trip.States.back()) {
            trip.States.push_back(plane.GetFlightState());
        }
        gameMap.ObjectIndex.ForKinds(1, 1, [&](const map::MapObjectPtr& object) {
            if (object->GetLeafId() == objects::TypeDetonation && seen.insert(object->GetId()).second) {
                const vec3 at = object->CurrentState().Transformation.GetPosition();
                float ground = 0.0f;
                gameMap.GetGroundHeight(at, ground);
                trip.HighestDetonation = std::max(trip.HighestDetonation, at.y - ground);
                ++trip.Detonations;
            }
        });
        const bool in = field.Passengers.Contains(&plane);
        left = left || !in;
        return (plane.Flags & GameObject::Dead) != 0 || (left && in);
    });
    trip.Home = field.Passengers.Contains(&plane) && plane.GetFlightState() == Airplane::Parked;
    trip.Trace = mission->GetTrace();
    return trip;
}

TEST(AirfieldDemo, TheBomberTakesOffBombsTwiceComesBackAndIsTakenInTheSameWayTwice) {
    const Trip first = Fly();
    EXPECT_TRUE(first.Home);
    const std::vector<std::int32_t> expected{
        Airplane::Parked,    Airplane::TaxiToRunway, Airplane::TakeOffRun,    Airplane::ClimbOut,
        Airplane::Free,      Airplane::AttackRun,    Airplane::Free,          Airplane::AttackRun,
        Airplane::Free,      Airplane::Approach,     Airplane::FinalApproach, Airplane::LandingRun,
        Airplane::TaxiToParking, Airplane::Parked};
    EXPECT_EQ(first.States, expected);
    EXPECT_GE(first.Detonations, 2) << "a bomb on each run";
    EXPECT_LT(first.HighestDetonation, 1.0f) << "on the ground";
    const Trip second = Fly();
    EXPECT_EQ(second.Trace, first.Trace);
}

}  // namespace
