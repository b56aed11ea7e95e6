// The command events of the epoch step: a turn's records become events that the next epoch adds
// to their objects, in arrival order, before the objects apply their changes and live.

#include <gtest/gtest.h>

#include <vector>

#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameObjects/CommandFixture.h"

namespace {

using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;

class CommandEvents : public objtest::CommandWorld {
protected:
    CommandEvents() : unit(AddRecorder(5, AddPlayer(1, 1))) {}

    objects::GameObjectEventPtr Event(const GameObjectCommandPtr& command, std::int32_t mode) const {
        return objects::GameObjectEventPtr(new objects::GameObjectEvent(objects::GameObjectPtr(unit.get()), command, mode));
    }

    common::counted_ptr<objtest::Recorder> unit;
    Mission::EpochQueue queue;
};

TEST_F(CommandEvents, EventsRunInOrderBeforeTheObjectsApplyTheirChanges) {
    const GameObjectCommandPtr appended(new objects::StopAllCommand(4));
    const GameObjectCommandPtr pushed(new objects::UnloadAllCommand(4));
    queue.Events.push_back(Event(appended, GameObjectCommand::ModeAppend));
    queue.Events.push_back(Event(pushed, GameObjectCommand::ModeFront));
    std::vector<GameObjectCommandPtr> atApply;
    unit->OnApply = [&](objtest::Recorder& self) {
        atApply.assign(self.OrderQueue.begin(), self.OrderQueue.end());
    };

    std::vector<objects::GameObjectEvent*> visited;
    queue.ForEachEvent([&](objects::GameObjectEvent& event) {
        EXPECT_GE(event.RefCount(), 2);  // held for the call
        visited.push_back(&event);
    });
    EXPECT_EQ(visited, (std::vector<objects::GameObjectEvent*>{queue.Events.front().get(), queue.Events.back().get()}));

    queue.RunEpoch(1);
    EXPECT_EQ(atApply, (std::vector<GameObjectCommandPtr>{pushed, appended}));
    EXPECT_TRUE(queue.Events.empty());
    // The front command took its first step in the same epoch's Live.
    ASSERT_EQ(unit->Steps.size(), 1u);
    EXPECT_EQ(unit->Steps[0].Command, pushed);
    EXPECT_EQ(unit->Steps[0].Epoch, 1);
}

TEST_F(CommandEvents, APlayersRecordIsCarriedOutAtTheNextEpoch) {
    network::NetCommand record;
    record.Type = 14;
    record.ObjectId = 5;
    record.X = 3.0f;
    const objects::GameObjectEventPtr event = objects::BuildNetCommand(record, 1);
    ASSERT_TRUE(event);
    queue.Events.push_back(event);
    queue.RunEpoch(1);
    ASSERT_EQ(unit->Steps.size(), 1u);
    EXPECT_EQ(unit->Steps[0].Handler, L"Rotate");
    EXPECT_EQ(unit->Steps[0].Values, (std::vector<float>{3.0f, 0.0f, 0.0f}));
}

}  // namespace
