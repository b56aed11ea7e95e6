// Orders on the demo map: a player's move record becomes a command through the turn's rules,
// reaches its tank through the epoch queue, is accepted, driven and completed; a record for
// another player's tank is dropped; and the run is the same every time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/CommandRecords.h"
#include "GameComponents/GameObjects/GameObjectCommands.h"
#include "GameComponents/GameObjects/Unit.h"
#include "GameComponents/GameObjects/GameObjectEvent.h"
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

}  // namespace
