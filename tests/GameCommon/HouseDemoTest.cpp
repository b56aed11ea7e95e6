// The shipped stone house on the demo map: the second player's riflemen walk past it, the two
// riflemen holding it fire on them from its walls, and the run is the same every time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/GameObjectCommands.h"
#include "GameComponents/GameObjects/House.h"
#include "GameComponents/GameObjects/Soldier.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kHouse = 120;
// The second player's riflemen.
const std::int32_t kWalkers[] = {84, 85, 86};

struct Outcome {
    std::int32_t firstOrder = 0;  // the epoch of the garrison's first fire order
    std::int32_t orders = 0;
    std::int32_t shots = 0;  // the garrison's ammunition spent
    std::vector<std::string> trace;
};

Outcome RunDemo() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    EXPECT_EQ(mission->Objects.ErrorCount, 0);
    mission->Activate();
    auto& house = dynamic_cast<objects::House&>(*mission->Find(kHouse));
    EXPECT_EQ(house.GetGarrison().GetCount(), 2);
    std::int32_t ammo = 0;
    for (const objects::GameObjectPtr& member : house.GetGarrison().Members) {
        ammo += dynamic_cast<objects::Soldier&>(*member).GetAmmo2();
    }
    for (const std::int32_t id : kWalkers) {
        auto& walker = dynamic_cast<objects::Soldier&>(*mission->Find(id));
        walker.FiringBehaviour = objects::Unit::HoldFire;
        // Past the house's front wall, 30 m out.
        vec3 goal(walker.CurrentState().Transformation.GetPosition().x + 90.0f, 0.0f, 130.0f);
        map::GameMap::Instance().GetGroundHeight(goal, goal.y);
        walker.SetMoveGoal(goal, 0.0f, nullptr);
    }
    Outcome outcome;
    std::vector<std::size_t> queued(2, 0);
    mission->Step(600, [&] {
        for (std::size_t i = 0; i < house.GetGarrison().Members.size() && i < 2; ++i) {
            std::size_t orders = 0;
            for (const auto& command : house.GetGarrison().GetAt(i)->OrderQueue) {
                orders += dynamic_cast<objects::AttackFromHouseCommand*>(command.get()) != nullptr ? 1 : 0;
            }
            if (orders > queued[i]) {
                outcome.orders += static_cast<std::int32_t>(orders - queued[i]);
                if (outcome.firstOrder == 0) {
                    outcome.firstOrder = mission->GetEpoch();
                }
            }
            queued[i] = orders;
        }
        return false;
    });
    for (const objects::GameObjectPtr& member : house.GetGarrison().Members) {
        ammo -= dynamic_cast<objects::Soldier&>(*member).GetAmmo2();
    }
    outcome.shots = ammo;
    outcome.trace = mission->GetTrace();
    return outcome;
}

TEST(HouseDemo, TheGarrisonFiresOnTheRiflemenWalkingPastTheSameWayEveryRun) {
    const Outcome first = RunDemo();
    EXPECT_GT(first.firstOrder, 0);
    EXPECT_GT(first.orders, 1);
    EXPECT_GT(first.shots, 1);
    EXPECT_EQ(first.trace, RunDemo().trace);
}

}  // namespace
