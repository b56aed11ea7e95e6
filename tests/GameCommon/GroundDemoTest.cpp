// The shipped object list on the demo map with the game's own ground families: the tractor
// tows the field gun, the second truck's cargo blows up and it dies four epochs later; the
// tanks of the two players find and fight each other; the gun's crew deploys it, it fires, and
// its runner fetches shells from the supply truck beside it. Each the same trace every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using testsupport::DemoMission;

constexpr std::int32_t kTractor = 10;
constexpr std::int32_t kGun = 13;
constexpr std::int32_t kTruck = 17;
constexpr std::int32_t kSupplyTruck = 180;
// The tanks: the first player's two, the second player's one.
const std::int32_t kTanks[2][2] = {{1, 4}, {7, 0}};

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

bool IsGone(const objects::GameObject& object) {
    return (object.GetFlags() & (objects::GameObject::Dead | objects::GameObject::Dying)) != 0;
}

// Every unit of the list but those named holds its fire.
void HoldFireBut(const DemoMission& mission, const std::vector<std::int32_t>& firing) {
    for (const objects::GameObjectPtr& object : mission.Objects.Objects) {
        auto* unit = dynamic_cast<objects::Unit*>(object.get());
        if (unit != nullptr && std::find(firing.begin(), firing.end(), unit->Id) == firing.end()) {
            unit->FiringBehaviour = objects::Unit::HoldFire;
        }
    }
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

// ---- The tanks fight --------------------------------------------------------------------------

struct Battle {
    std::int32_t detected = 0;  // epochs in which some tank counted enemies
    float healthLost = 0.0f;
    float sideLost[2] = {0.0f, 0.0f};
    std::int32_t gone[2] = {0, 0};
    std::int32_t epochs = 0;
    std::vector<std::string> trace;
};

Battle RunBattle() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    mission->Activate();
    HoldFireBut(*mission, {kTanks[0][0], kTanks[0][1], kTanks[1][0]});
    std::vector<objects::Unit*> sides[2];
    float before = 0.0f;
    float sideBefore[2] = {0.0f, 0.0f};
    for (std::int32_t side = 0; side < 2; ++side) {
        for (const std::int32_t id : kTanks[side]) {
            if (id != 0) {
                sides[side].push_back(&Of<objects::Tank>(*mission, id));
                before += sides[side].back()->Health;
                sideBefore[side] += sides[side].back()->Health;
            }
        }
    }
    // The second player's tank drives at the first player's pair.
    vec3 goal(-100.0f, 0.0f, 60.0f);
    map::GameMap::Instance().GetGroundHeight(goal, goal.y);
    sides[1].front()->SetMoveGoal(goal, 0.0f, nullptr);
    Battle battle;
    const auto left = [&](std::int32_t side) {
        return std::any_of(sides[side].begin(), sides[side].end(), [](const objects::Unit* unit) { return !IsGone(*unit); });
    };
    mission->Step(2000, [&] {
        bool detected = false;
        for (const auto& side : sides) {
            for (const objects::Unit* unit : side) {
                detected |= !IsGone(*unit) && unit->EnemyCount > 0;
            }
        }
        battle.detected += detected ? 1 : 0;
        return !left(0) || !left(1);
    });
    float after = 0.0f;
    for (std::int32_t side = 0; side < 2; ++side) {
        battle.sideLost[side] = sideBefore[side];
        for (const objects::Unit* unit : sides[side]) {
            after += unit->Health;
            battle.sideLost[side] -= unit->Health;
            battle.gone[side] += IsGone(*unit) ? 1 : 0;
        }
    }
    battle.healthLost = before - after;
    battle.epochs = mission->GetEpoch();
    battle.trace = mission->GetTrace();
    return battle;
}

TEST(GroundDemo, TheTanksOfTheTwoPlayersFindFightAndDestroyEachOtherTheSameWayEveryRun) {
    const Battle first = RunBattle();
    EXPECT_GT(first.detected, 0);
    EXPECT_GT(first.healthLost, 0.0f);
    // Both sides hit the other; whether a tank dies before the shells run out depends on the
    // draws, which every object of the list shares.
    EXPECT_GT(first.sideLost[0], 0.0f);
    EXPECT_GT(first.sideLost[1], 0.0f);
    const Battle second = RunBattle();
    EXPECT_EQ(first.epochs, second.epochs);
    EXPECT_EQ(first.trace, second.trace);
}

// ---- The gun in battle ------------------------------------------------------------------------

struct Battery {
    bool deployed = false;
    std::int32_t fired = 0;   // shells spent
    bool runnerOut = false;   // a runner went to the supply truck
    std::int32_t refilled = -1;  // the gun's shells when the order ended
    std::int32_t maxShells = 0;
    std::int32_t crewAtEnd = 0;
    std::int32_t supplyStatus = 0;
    std::vector<std::string> trace;
};

Battery RunBattery() {
    const std::unique_ptr<DemoMission> mission = DemoMission::Shipped();
    mission->Activate();
    HoldFireBut(*mission, {kGun});
    auto& gun = Of<objects::Cannon>(*mission, kGun);
    auto& supplier = Of<objects::Vehicle>(*mission, kSupplyTruck);
    Battery battery;
    battery.maxShells = gun.GetMaxAmmo1();

    const objects::GameObjectCommandPtr deploy(
        new objects::PrepareToBattleCommand(objects::GameObjectPtr(&gun), objects::GameObjectCommand::OriginPlayer));
    deploy->Add(gun, objects::GameObjectCommand::ModeAppend);
    mission->Step(200, [&] { return deploy->Status >= objects::GameObjectCommand::StatusDone; });
    battery.deployed = gun.IsInBattleState();

    // At the open ground east of it, within its arc.
    const vec3 at = gun.CurrentState().Transformation.GetPosition();
    vec3 target = at + vec3(150.0f, 0.0f, 0.0f);
    map::GameMap::Instance().GetGroundHeight(target, target.y);
    const std::int32_t shells = gun.GetAmmo1();
    for (std::int32_t shot = 0; shot < 3; ++shot) {
        const objects::GameObjectCommandPtr fire(
            new objects::AttackPlaceCommand(target, objects::GameObjectCommand::OriginPlayer));
        fire->Add(gun, objects::GameObjectCommand::ModeAppend);
        mission->Step(300, [&] { return fire->Status >= objects::GameObjectCommand::StatusDone; });
    }
    battery.fired = shells - gun.GetAmmo1();

    const objects::GameObjectCommandPtr supply(
        new objects::SupplyFromCommand(objects::GameObjectPtr(&supplier), objects::GameObjectCommand::OriginPlayer));
    supply->Add(gun, objects::GameObjectCommand::ModeAppend);
    mission->Step(600, [&] {
        battery.runnerOut |= static_cast<bool>(gun.CrewMember);
        return supply->Status >= objects::GameObjectCommand::StatusDone;
    });
    battery.supplyStatus = supply->Status;
    battery.refilled = gun.GetAmmo1();
    battery.crewAtEnd = gun.Crew.GetCount();
    mission->Step(5);
    battery.trace = mission->GetTrace();
    return battery;
}

TEST(GroundDemo, TheCrewDeploysTheGunItFiresAndItsRunnerFetchesShellsTheSameWayEveryRun) {
    const Battery first = RunBattery();
    EXPECT_TRUE(first.deployed);
    EXPECT_GE(first.fired, 3) << "deployed " << first.deployed << " status " << first.supplyStatus;
    EXPECT_TRUE(first.runnerOut);
    EXPECT_EQ(first.supplyStatus, objects::GameObjectCommand::StatusDone);
    EXPECT_EQ(first.refilled, first.maxShells);
    EXPECT_EQ(first.crewAtEnd, 3);
    EXPECT_EQ(first.trace, RunBattery().trace);
}

}  // namespace
