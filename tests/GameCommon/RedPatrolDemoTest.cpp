// The second player's patrol tank of the shipped object list (object 193, its script
// red_patrol.lua): with the first player's units near its route gone, it drives to the way point
// "RedPatrolA", on to "RedPatrolB", and engages a blue tank driven into its range; two runs leave
// the same trace, epoch for epoch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/DebugLog.h"
#include "support/DemoMission.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using math::vec3;
using objects::GameObject;
using testsupport::DemoMission;

constexpr std::int32_t kPatrol = 193;
constexpr std::int32_t kEpochs = 300;
constexpr std::int32_t kFirstNewId = 1000;
// The way points of the mission (mission.txt), which the shipped list's harness does not read.
const vec3 kPointA(-10.0f, 6.0f, 40.0f);
const vec3 kPointB(-180.0f, 6.0f, 140.0f);
// The first player's units this near the route leave before the first epoch.
constexpr float kClearance = 200.0f;
// Where the blue tank starts once the patrol reached its second way point, and where it drives.
constexpr float kBlueStart[] = {-58.0f, 132.0f};
const vec3 kBlueGoal(-150.0f, 0.0f, 110.0f);

float Horizontal(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The distance in the ground plane from the point to the route.
float ToRoute(const vec3& p) {
    const float dx = kPointB.x - kPointA.x;
    const float dz = kPointB.z - kPointA.z;
    const float t = std::clamp(((p.x - kPointA.x) * dx + (p.z - kPointA.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
    return std::hypot(p.x - (kPointA.x + t * dx), p.z - (kPointA.z + t * dz));
}

vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

struct PatrolRun {
    std::vector<std::string> trace;
    std::string log;
    std::int32_t blueId = 0;
};

PatrolRun Patrol() {
    PatrolRun run;
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
    scripts::SetDebugLogEnabled(true);
    managers::WayPointManager::Instance().WayPoints = {{L"RedPatrolA", kPointA, 1}, {L"RedPatrolB", kPointB, 1}};
    {
        const auto mission = DemoMission::Shipped();
        EXPECT_EQ(mission->Objects.ErrorCount, 0);
        mission->Activate();
        map::GameMap& gameMap = map::GameMap::Instance();
        for (const objects::GameObjectPtr& object : mission->Objects.Objects) {
            if (object->Kind == GameObject::KindUnit && object->PlayerId == DemoMission::FirstPlayer &&
                ToRoute(PositionOf(*object)) < kClearance) {
                object->Detach();
                object->Flags |= GameObject::Dead;
                gameMap.RemoveObject(map::MapObjectPtr(object.get()));
            }
        }
        const objects::GameObjectPtr patrol = mission->Find(kPatrol);
        EXPECT_TRUE(patrol && patrol->Lua);
        objects::GameObjectPtr blue;
        mission->Step(kEpochs, [&] {
            if (!blue && patrol && Horizontal(PositionOf(*patrol), kPointB) < 15.0f) {
                // Numbered after the list's objects, as the mission numbers what it makes.
                managers::ObjectManager::Instance().OIDs = kFirstNewId - 1;
                vec3 at(kBlueStart[0], 0.0f, kBlueStart[1]);
                gameMap.GetGroundHeight(at, at.y);
                blue = managers::ObjectManager::Instance().CreateObject(
                    L"Units/Tanks/tank_light.dsc", mission->Players[0], objects::Transformation(at, math::AxisY, math::Pi));
                blue->Activate();
                gameMap.AddObject(map::MapObjectPtr(blue.get()));
                objects::GameObjectCommandPtr(
                    new objects::ChangeDislocationCommand(kBlueGoal, 0.0f, objects::GameObjectCommand::OriginPlayer))
                    ->Add(*blue, objects::GameObjectCommand::ModeReplace);
                run.blueId = blue->Id;
            }
            return false;
        });
        run.trace = mission->GetTrace();
        blue.reset();
    }
    managers::WayPointManager::Instance().WayPoints.clear();
    scripts::SetDebugLogEnabled(false);
    run.log = log.Contents();
    return run;
}

TEST(RedPatrolDemo, ThePatrolDrivesBothLegsAndEngagesATankDrivenIntoRange) {
    const PatrolRun first = Patrol();
    const std::size_t a = first.log.find("RedPatrol: reached RedPatrolA");
    const std::size_t b = first.log.find("RedPatrol: reached RedPatrolB");
    ASSERT_NE(a, std::string::npos) << first.log.substr(0, 4000);
    ASSERT_NE(b, std::string::npos) << first.log.substr(0, 4000);
    EXPECT_LT(a, b);
    ASSERT_NE(first.blueId, 0) << "the patrol never came near RedPatrolB";
    const std::size_t attack = first.log.find("RedPatrol: attacking " + std::to_string(first.blueId));
    ASSERT_NE(attack, std::string::npos) << first.log.substr(b, 4000);
    EXPECT_LT(b, attack);

    const PatrolRun second = Patrol();
    EXPECT_GT(first.trace.size(), static_cast<std::size_t>(kEpochs));
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) {
        ASSERT_EQ(first.trace[i], second.trace[i]) << "line " << i;
    }
}

}  // namespace
