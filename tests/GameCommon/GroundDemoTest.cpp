// The shipped object list on the demo map with the game's own ground families: the tractor
// tows the field gun, the second truck's cargo blows up and it dies four epochs later, and the same trace
// every run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/Cannon.h"
#include "GameComponents/GameObjects/Vehicle.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kTractor = 10;
constexpr std::int32_t kGun = 13;
constexpr std::int32_t kTruck = 17;

struct Outcome {
    float towed = 0.0f;       // how far the gun came along
    float hitchGap = 0.0f;    // between the connectors at the end
    bool truckExploded = false;
    std::int32_t truckDiedAfter = 0;
    std::vector<std::string> trace;
};

template <class T>
T& Of(const DemoMission& mission, std::int32_t id) {
    const objects::GameObjectPtr object = mission.Find(id);
    EXPECT_TRUE(object) << id;
    return dynamic_cast<T&>(*object);
}

Outcome RunDemo() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    EXPECT_EQ(mission->Objects.ErrorCount, 0);
    mission->Activate();
    auto& tractor = Of<objects::Vehicle>(*mission, kTractor);
    auto& gun = Of<objects::Cannon>(*mission, kGun);
    auto& truck = Of<objects::Vehicle>(*mission, kTruck);
    Outcome outcome;

    gun.HitchTo(objects::UnitPtr(&tractor));
    const vec3 start = gun.CurrentState().Transformation.GetPosition();
    vec3 goal(-20.0f, 0.0f, -60.0f);
    map::GameMap::Instance().GetGroundHeight(goal, goal.y);
    tractor.SetMoveGoal(goal, 0.0f, nullptr);
    mission->Step(150);
    outcome.towed = objects::HorizontalDistance(gun.CurrentState().Transformation.GetPosition(), start);
    outcome.hitchGap = objects::HorizontalDistance(tractor.GetConnectorPosition(tractor.CurrentUnitState().Transformation),
                                                   gun.GetConnectorPosition(gun.CurrentUnitState().Transformation));

    // The truck goes up with its fuel.
    truck.Die(false);
    outcome.truckExploded = truck.GetExplosionCountdown() == 4;
    map::GameMap::Instance().FlushAddedObjects();
    while ((truck.GetFlags() & objects::GameObject::Dead) == 0 && outcome.truckDiedAfter < 10) {
        mission->Step(1);
        ++outcome.truckDiedAfter;
    }
    mission->Step(5);
    outcome.trace = mission->GetTrace();
    gun.ReleaseParent();
    return outcome;
}

TEST(GroundDemo, TheTractorTowsTheGunAndTheTruckBlowsUpTheSameWayEveryRun) {
    const Outcome first = RunDemo();
    EXPECT_GT(first.towed, 30.0f);
    EXPECT_LT(first.hitchGap, 1.0f);
    EXPECT_TRUE(first.truckExploded);
    EXPECT_EQ(first.truckDiedAfter, 4);
    EXPECT_EQ(first.trace, RunDemo().trace);
}

}  // namespace
