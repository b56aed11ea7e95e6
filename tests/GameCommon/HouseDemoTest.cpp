// The shipped stone house on the demo map: the second player's riflemen walk past it, the two
// riflemen holding it fire on them from its walls; the second player's tank shells it until it
// collapses with its garrison; each run is the same every time.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/world/House.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kHouse = 120;
// The second player's riflemen.
const std::int32_t kWalkers[] = {84, 85, 86};
// The second player's tank, west of the house.
constexpr std::int32_t kTank = 7;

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

struct Shelling {
    std::int32_t collapsed = 0;  // the epoch the house fell
    std::int32_t shells = 0;     // the tank's shells spent
    bool garrisonDead = false;
    std::int32_t decals = 0;  // the decals the collapse added where the house stood
    bool ruin = false;
    std::vector<std::string> trace;
};

bool IsDeadOrDying(const objects::GameObject& object) {
    return (object.Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) != 0;
}

Shelling RunShelling() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    EXPECT_EQ(mission->Objects.ErrorCount, 0);
    mission->Activate();
    // Only the tank fires, on the house alone.
    for (const objects::GameObjectPtr& object : mission->Objects.Objects) {
        if (auto* unit = dynamic_cast<objects::Unit*>(object.get()); unit != nullptr && unit->Id != kTank) {
            unit->FiringBehaviour = objects::Unit::HoldFire;
        }
    }
    auto& house = dynamic_cast<objects::House&>(*mission->Find(kHouse));
    auto& tank = dynamic_cast<objects::Tank&>(*mission->Find(kTank));
    std::vector<objects::GameObjectPtr> garrison = house.GetGarrison().Members;
    EXPECT_EQ(garrison.size(), 2u);
    const vec3 at = house.CurrentState().Transformation.GetPosition();
    const auto cell = map::GameMap::Instance().Paths.GetCell(at);
    const std::int32_t decals = cell ? cell->GetDecalCount() : 0;

    // To 50 m west of the house first: from its post, 380 m off, its shells miss.
    vec3 post = at - vec3(50.0f, 0.0f, 0.0f);
    map::GameMap::Instance().GetGroundHeight(post, post.y);
    tank.SetMoveGoal(post, 0.0f, nullptr);
    mission->Step(3000, [&] { return (tank.CurrentState().Transformation.GetPosition() - post).LengthSq() < 225.0f; });
    Shelling shelling;
    // Shells enough, aimed at the walls and the corner in turn while they stand.
    tank.Armament.Ammunition1 = 1000;
    const std::int32_t shells = tank.GetAmmo1();
    const std::vector<std::wstring> aims = {L"wall_1", L"wall_2", L"corner_1a"};
    for (std::int32_t order = 0; order < 1000 && shelling.collapsed == 0; ++order) {
        const objects::HouseDamageZone* aim = nullptr;
        for (std::size_t i = 0; i < aims.size() && aim == nullptr; ++i) {
            for (const objects::HouseDamageZone& zone : house.GetDamageZones()) {
                if (zone.Name == aims[(static_cast<std::size_t>(order) + i) % aims.size()] && !zone.Broken) {
                    aim = &zone;
                }
            }
        }
        const vec3 offset = aim != nullptr ? aim->HitPoint - at : vec3();
        const objects::GameObjectCommandPtr attack(new objects::AttackObjectCommand(
            objects::GameObjectPtr(&house), offset, objects::GameObjectCommand::OriginPlayer));
        attack->Add(tank, objects::GameObjectCommand::ModeAppend);
        mission->Step(3000, [&] {
            if (shelling.collapsed == 0 && IsDeadOrDying(house)) {
                shelling.collapsed = mission->GetEpoch();
            }
            return shelling.collapsed != 0 || attack->Status >= objects::GameObjectCommand::StatusDone;
        });
    }
    mission->Step(20);
    shelling.shells = shells - tank.GetAmmo1();
    shelling.garrisonDead = std::all_of(garrison.begin(), garrison.end(),
                                        [](const objects::GameObjectPtr& member) { return IsDeadOrDying(*member); });
    shelling.decals = (cell ? cell->GetDecalCount() : 0) - decals;
    map::GameMap::Instance().FlushAddedObjects();
    for (const map::MapObjectPtr& object : map::GameMap::Instance().ObjectIndex.ById) {
        shelling.ruin = shelling.ruin || object->GetLeafId() == objects::TypeRuin;
    }
    shelling.trace = mission->GetTrace();
    return shelling;
}

TEST(HouseDemo, TheTankShellsTheHouseUntilItCollapsesOnItsGarrisonTheSameWayEveryRun) {
    const Shelling first = RunShelling();
    EXPECT_GT(first.collapsed, 0) << "shells " << first.shells;
    EXPECT_GT(first.shells, 1);
    EXPECT_TRUE(first.garrisonDead);
    EXPECT_GT(first.decals, 0);
    EXPECT_TRUE(first.ruin);
    EXPECT_EQ(first.trace, RunShelling().trace);
}

}  // namespace
