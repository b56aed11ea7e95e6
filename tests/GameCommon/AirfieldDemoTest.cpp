// The shipped airfield on the demo map, the mission stepping the shipped object list: launched at
// a point west of the river, its bomber taxis, takes off, makes both attack runs, its bombs
// detonate on the ground, it comes back, lands, parks and is taken in again; two runs write the
// same trace.

#include <gtest/gtest.h>

#include <algorithm>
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
    bool Dead = false;
};

Trip Fly(const vec3& target = kTarget) {
    const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    mission->Activate();
    auto& field = dynamic_cast<objects::Airfield&>(*mission->Find(kField));
    const objects::GameObjectPtr bomber = field.Passengers.Members.at(0);
    EXPECT_EQ(bomber->Id, kBomber);
    auto& plane = dynamic_cast<Airplane&>(*bomber);
    objects::GameObjectCommandPtr(new objects::StartPlane(bomber, target, objects::GameObjectCommand::OriginPlayer))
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
                gameMap.GetSurfaceHeight(at, ground);
                trip.HighestDetonation = std::max(trip.HighestDetonation, at.y - ground);
                ++trip.Detonations;
            }
        });
        const bool in = field.Passengers.Contains(&plane);
        left = left || !in;
        return (plane.Flags & GameObject::Dead) != 0 || (left && in);
    });
    trip.Dead = (plane.Flags & (GameObject::Dead | GameObject::Dying)) != 0;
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

// Targets around the map, on land at every bearing from the hill: on the plain, on the hill's
// flanks and beyond the river. Each run dives to its pull-out point low over the target and climbs
// out again; a pull-out point overflown out of reach is left behind instead of circled low.
TEST(AirfieldDemo, TheBomberBombsTargetsAllRoundTheMapAndComesBack) {
    const std::vector<vec3> targets{{-400, 6, 100}, {-350, 6, 250}, {0, 6, 400}, {350, 6, 400},
                                    {450, 6, 200},  {350, 6, 50},   {50, 6, -60}, {0, 6, 100}};
    for (const vec3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target.x << ", " << target.z);
        const Trip trip = Fly(target);
        EXPECT_EQ(std::count(trip.States.begin(), trip.States.end(), Airplane::AttackRun), 2) << "both runs";
        EXPECT_GE(trip.Detonations, 2) << "a bomb on each run";
        EXPECT_LT(trip.HighestDetonation, 1.0f) << "on the ground";
        EXPECT_FALSE(trip.Dead);
        EXPECT_TRUE(trip.Home);
    }
}

}  // namespace
