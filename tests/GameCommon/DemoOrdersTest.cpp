// Orders on the demo map: a player's move record becomes a command through the turn's rules,
// reaches its tank through the epoch queue, is accepted, driven and completed; a record for
// another player's tank is dropped; and the run is the same every time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/GameObjectEvent.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/Model.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::Unit;
using testsupport::DemoMission;

// The first player's tank 1 stands at (-100, 6, 30); the goal is flat grass ahead of it.
constexpr std::int32_t kTank = 1;
const vec3 kGoal(-40, 6, 50);

network::NetCommand MoveRecord() {
    network::NetCommand record;
    record.Type = objects::ChangeDislocationCommand::Id;
    record.ObjectId = kTank;
    record.X = kGoal.x;
    record.Y = kGoal.y;
    record.Z = kGoal.z;
    return record;
}

class DemoOrders : public ::testing::Test {
protected:
    DemoOrders() { testunits::RegisterTestUnitArchives(); }
};

// Sends the tank off by its owner's record; returns the trace of the run.
std::vector<std::string> RunTheOrder(bool check) {
    DemoMission mission;
    mission.Activate();
    Unit& tank = static_cast<Unit&>(*mission.Find(kTank));
    // The other side's record for the tank is dropped, alike on every peer.
    EXPECT_FALSE(objects::BuildNetCommand(MoveRecord(), DemoMission::SecondPlayer));
    const objects::GameObjectEventPtr event = objects::BuildNetCommand(MoveRecord(), DemoMission::FirstPlayer);
    EXPECT_TRUE(event);
    if (!event) {
        return {};
    }
    mission.Queue(event);
    mission.Step(1);
    if (check) {
        EXPECT_EQ(tank.OrderQueue.size(), 1u);
        const objects::GameObjectCommandPtr command = tank.OrderQueue.empty() ? nullptr : tank.OrderQueue.front();
        EXPECT_TRUE(command && command->Status == objects::GameObjectCommand::StatusStarted);
        // The player's own order is acknowledged: "CommandAccepted" is its voice.
        EXPECT_NE(tank.UnitFlags & Unit::AcknowledgeBit, 0u);
        EXPECT_FALSE(tank.GetUnitDesc().AcknowledgeSound.CommandAccepted.empty());
        EXPECT_EQ(tank.OrderState, Unit::UOS_ChangingDislocation);
        EXPECT_EQ(tank.DislocationPoint, kGoal);
    }
    mission.Step(800, [&] { return tank.OrderQueue.empty(); });
    if (check) {
        EXPECT_TRUE(tank.OrderQueue.empty());
        EXPECT_EQ(tank.OrderState, Unit::UOS_Free);
        EXPECT_EQ(tank.UnitFlags & Unit::AcknowledgeBit, 0u);
        EXPECT_LT(objects::HorizontalDistance(tank.CurrentUnitState().Transformation.GetPosition(), kGoal),
                  tank.GetUnitDesc().DistanceToDestination);
        EXPECT_LT(mission.GetEpoch(), 800);
    }
    return mission.GetTrace();
}

TEST_F(DemoOrders, AnOwnersMoveRecordReachesItsTankThroughTheEpochQueueAndCompletes) { RunTheOrder(true); }

TEST_F(DemoOrders, TheTraceOfTheOrderIsTheSameEveryRun) {
    const std::vector<std::string> first = RunTheOrder(false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, RunTheOrder(false));
}

// A unit of the first player on the map, activated.
objects::UnitPtr Add(const std::wstring& desc, const vec3& at) {
    const objects::GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(
        desc, managers::ObjectManager::Instance().GetCurrentPlayer(), objects::Transformation(at, math::AxisY, 0.0f));
    const objects::UnitPtr unit(static_cast<Unit*>(object.get()));
    map::GameMap::Instance().AddObject(map::MapObjectPtr(unit.get()));
    map::GameMap::Instance().FlushAddedObjects();
    unit->Activate();
    return unit;
}

// The field gun with the trail its shipped model lacks yet, 1.5 behind its centre: it can be
// towed.
objects::UnitPtr AddGun(const vec3& at) {
    const objects::UnitPtr gun = Add(L"Units/Guns/gun_field.dsc", at);
    auto& model = const_cast<models::Model&>(*gun->Model.Model);
    models::Locator trail;
    trail.Name = L"trail";
    trail.Transform.m[3][0] = -1.5f;
    model.Locators.push_back(trail);
    const_cast<objects::UnitDesc&>(gun->GetUnitDesc()).ConnectorLocator = static_cast<std::int32_t>(model.Locators.size()) - 1;
    gun->Capabilities |= Unit::CanBeTowedBit;
    return gun;
}

// The truck hitches the gun, tows it 200 units east and unhitches it there; returns the trace.
std::vector<std::string> RunTheTow() {
    DemoMission mission;
    mission.Activate();
    const objects::UnitPtr truck = Add(L"Units/Vehicles/truck.dsc", vec3(-80, 6, 60));
    const objects::UnitPtr gun = AddGun(vec3(-60, 6, 60));
    // The shipped truck has its tow hook.
    EXPECT_NE(truck->Capabilities & Unit::CanTowBit, 0u);
    EXPECT_EQ(gun->Crew.GetCount(), 3);
    const objects::GameObjectCommandPtr hitch(new objects::ConnectCommand(objects::GameObjectPtr(gun.get()), 0));
    hitch->Add(*truck, objects::GameObjectCommand::ModeAppend);
    mission.Step(800, [&] { return hitch->Status >= objects::GameObjectCommand::StatusDone; });
    EXPECT_EQ(hitch->Status, objects::GameObjectCommand::StatusDone) << mission.GetEpoch();
    EXPECT_EQ(gun->GetParent(), truck);
    // The gun's crew rides in the truck; the gun cannot be selected by itself.
    EXPECT_EQ(truck->Passengers.GetCount(), 3);
    EXPECT_EQ(gun->Flags & objects::GameObject::OwnSelectable, 0u);
    const vec3 start = gun->CurrentUnitState().Transformation.GetPosition();
    const vec3 drop(150, 6, 60);
    const objects::GameObjectCommandPtr tow(new objects::DisconnectCommand(drop, 0));
    tow->Add(*truck, objects::GameObjectCommand::ModeAppend);
    mission.Step(3000, [&] { return !truck->GetChild() && truck->OrderQueue.empty(); });
    EXPECT_FALSE(truck->GetChild());
    EXPECT_FALSE(gun->GetParent());
    EXPECT_EQ(gun->BattleState, Unit::Battle);
    EXPECT_GT(objects::HorizontalDistance(start, gun->CurrentUnitState().Transformation.GetPosition()), 200.0f);
    EXPECT_LT(objects::HorizontalDistance(truck->CurrentUnitState().Transformation.GetPosition(), drop),
              truck->GetUnitDesc().DistanceToDestination + 1.0f);
    return mission.GetTrace();
}

TEST_F(DemoOrders, ATractorHitchesTheGunTowsItAndUnhitchesItAtThePoint) { RunTheTow(); }

TEST_F(DemoOrders, TheTraceOfTheTowIsTheSameEveryRun) {
    const std::vector<std::string> first = RunTheTow();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, RunTheTow());
}

}  // namespace
