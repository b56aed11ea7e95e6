// The command dispatcher: what each record type becomes (camera actions on the main camera,
// object commands queued as epoch events), whose orders a record carries, the replay's
// selection, and the camera events and queue modes as the epoch step and the camera tick see
// them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/CameraMoveCommand.h"
#include "GameObjects/CommandFixture.h"
#include "Network/Network.h"

namespace {

using network::NetCommand;
using objects::GameObjectCommand;

// Ids of the three recorders: 5 and 6 belong to player 1, 8 to player 2. kLocal is the sender used
// outside a network game, where any sender but the replay's counts as the current player.
constexpr std::int32_t kMine = 5;
constexpr std::int32_t kTarget = 6;
constexpr std::int32_t kTheirs = 8;
constexpr std::int32_t kLocal = -1;

// Fills the record's fields in their declared order. What object and argument mean depends on the
// type: Record(2, 1, -1, 0, 0.5f) stands for MoveCamera(1, -1, 0.5f), while Record(15, kMine, 999)
// names a target.
NetCommand Record(std::int32_t type, std::int32_t object, std::int32_t argument = 0, std::int32_t queue = 0,
                  float x = 0.0f, float y = 0.0f, float z = 0.0f) {
    return NetCommand{type, object, argument, queue, x, y, z};
}

// The comparison is exact, without a tolerance. That holds only because both poses of a pair are
// computed from the same home view by the same steps.
struct Pose {
    math::vec3 eye, dir, up;
    friend bool operator==(const Pose&, const Pose&) = default;
};

// Each test gets two players and their recorders, but the mission, the network and the managers
// are singletons that outlive it. The constructor and the destructor therefore both clear what an
// earlier or later test could trip over.
class Dispatch : public objtest::CommandWorld {
protected:
    Dispatch()
        : me(AddPlayer(1, 1)), them(AddPlayer(2, 2)), mine(AddRecorder(kMine, me)), target(AddRecorder(kTarget, me)),
          theirs(AddRecorder(kTheirs, them)) {
        // Player 1 has to be the current player, otherwise kLocal records for kMine would be
        // dropped as another player's.
        managers::ObjectManager::Instance().SetCurrentPlayer(me);
        Reset();
        // The camera works without a view of the map: none was registered for this one.
        mission.MainView = nullptr;
        mission.SetCameraView(kHome.eye, kHome.dir, kHome.up);
    }
    ~Dispatch() override {
        Reset();
        mission.MainCamera.Commands.clear();
        managers::ObjectManager::Instance().SetCurrentPlayer(managers::ObjectManager::Instance().GetNullPlayer());
    }
    // Covers the state that the dispatcher tests share. It leaves out the network's LocalId and
    // the clock's ProcessedEpoch, so a test that changes one of these has to put it back itself.
    void Reset() {
        mission.ClearTurnState();
        mission.Epochs.Events.clear();
        mission.Epochs.LastEpoch = 0;
        mission.PeerPlayers.clear();
        net.ReplayMode = 0;
        net.IsNetworkGame = false;
        gameMap.ClearSelection();
    }
    Pose CameraPose() const { return {mission.MainCamera.Eye, mission.MainCamera.Dir, mission.MainCamera.Up}; }

    // Looks forward and down at 45 degrees. Up is perpendicular to the direction: (0, -1, 1) · (0,
    // 1, 1) = -1 + 1 = 0.
    const Pose kHome{math::vec3(0, 60, -40), math::Normalize(math::vec3(0, -1, 1)), math::Normalize(math::vec3(0, 1, 1))};
    Mission& mission = Mission::Instance();
    network::Network& net = network::Network::Instance();
    // Members are initialised in the order of declaration, so the players must stay above the
    // recorders, which are created with them as owners.
    objects::PlayerPtr me;
    objects::PlayerPtr them;
    common::counted_ptr<objtest::Recorder> mine;
    common::counted_ptr<objtest::Recorder> target;
    common::counted_ptr<objtest::Recorder> theirs;
};

TEST_F(Dispatch, CameraTypesRunTheirCameraActionAndNonPositiveTypesNothing) {
    struct Row {
        NetCommand record;
        std::function<void(Mission&)> action;  // what the record stands for
    };
    const std::vector<Row> rows = {
        {Record(2, 1, -1, 0, 0.5f), [](Mission& m) { m.MoveCamera(1, -1, 0.5f); }},
        {Record(3, 0, 1, 0, 0.25f), [](Mission& m) { m.ZoomCamera(1, 0.25f); }},
        {Record(4, 1, 1, 0, 0.3f), [](Mission& m) { m.RotateCamera(1, 1, 0.3f); }},
        {Record(5, 0, 0, 0, 20.0f, 0.0f, 15.0f), [](Mission& m) { m.LookAtPoint(math::vec3(20, 0, 15)); }},
        {Record(6, 0, 0, 0, 4.0f, 0.0f, -3.0f), [](Mission& m) { m.PanCamera(math::vec3(4, 0, -3)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record.Type);
        // Each row runs twice from the same home view, first as a record and then as the direct
        // call, and both must end in the same pose. The check against home rules out that the two
        // agree merely because neither moved the camera.
        mission.SetCameraView(kHome.eye, kHome.dir, kHome.up);
        const Pose home = CameraPose();
        EXPECT_TRUE(mission.ExecuteNetCommand(row.record, kLocal));
        const Pose dispatched = CameraPose();
        EXPECT_NE(dispatched, home);
        mission.SetCameraView(kHome.eye, kHome.dir, kHome.up);
        row.action(mission);
        EXPECT_EQ(CameraPose(), dispatched);
    }
    // Type 1 starts (argument non-zero) or stops the movement bits through a camera event.
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(1, 16 | 4, 1), kLocal));
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(1, 16, 0), kLocal));
    ASSERT_EQ(mission.CameraEvents.size(), 2u);
    // The events are still waiting here, since no camera tick has run. Both are added last,
    // although the records' queue field is 0.
    for (const map::CameraEventPtr& event : mission.CameraEvents) {
        EXPECT_EQ(event->Camera, &mission.MainCamera);
        EXPECT_EQ(event->Mode, map::CameraCommand::AddLast);
    }
    const auto* start = dynamic_cast<const map::CameraMoveCommand*>(mission.CameraEvents[0]->Command.get());
    const auto* stop = dynamic_cast<const map::CameraStopCommand*>(mission.CameraEvents[1]->Command.get());
    // dynamic_cast gives null for a command of another class, so this must stop the test before
    // the pointers are read.
    ASSERT_TRUE(start && stop);
    EXPECT_EQ(start->Directions, 16 | 4);
    EXPECT_EQ(stop->Directions, 16);

    // Nothing for types 0 and below, nor for a camera record whose values are not numbers.
    mission.SetCameraView(kHome.eye, kHome.dir, kHome.up);
    // The first two records name an existing object, so it is their type that gets them refused.
    for (const NetCommand& record : {Record(0, kMine), Record(-5, kMine, 1),
                                     Record(5, 0, 0, 0, std::nanf(""), 0.0f, 0.0f),
                                     Record(2, 1, 0, 0, std::numeric_limits<float>::infinity())}) {
        EXPECT_FALSE(mission.ExecuteNetCommand(record, kLocal)) << record.Type;
    }
    EXPECT_EQ(CameraPose(), (Pose{mission.MainCamera.Eye, mission.MainCamera.Dir, mission.MainCamera.Up}));
    // Still the two events of the type 1 records above: the refused ones added none.
    EXPECT_EQ(mission.CameraEvents.size(), 2u);
    EXPECT_TRUE(mission.Epochs.Events.empty());
}

TEST_F(Dispatch, ObjectTypesQueueTheirCommandOrAreDroppedAndSaySo) {
    for (std::int32_t type = 7; type <= 37; ++type) {
        for (const std::int32_t queue : {0, 1}) {
            SCOPED_TRACE(std::to_string(type) + " queue " + std::to_string(queue));
            // Emptied for each record, so that front() below is the event of this very record.
            mission.Epochs.Events.clear();
            // The recorders carry no cargo: types 17 and 23 find no member; 37 is no command.
            const bool queued = type != 17 && type != 23 && type != 37;
            // One record serves all the types: its argument names an existing object for those
            // that need a target, and its coordinates are finite.
            EXPECT_EQ(mission.ExecuteNetCommand(Record(type, kMine, kTarget, queue, 2.9f, 1.0f, 3.0f), kLocal),
                      queued);
            // Has to be an ASSERT, because front() on an empty list is undefined.
            ASSERT_EQ(mission.Epochs.Events.size(), queued ? 1u : 0u);
            if (queued) {
                const objects::GameObjectEventPtr& event = mission.Epochs.Events.front();
                EXPECT_EQ(event->Object, mine);
                EXPECT_EQ(event->Mode, queue != 0 ? GameObjectCommand::ModeAppend : GameObjectCommand::ModeReplace);
                EXPECT_EQ(event->Command->Origin, GameObjectCommand::OriginPlayer);
            }
        }
    }
    // An object or a target that is not there.
    EXPECT_FALSE(mission.ExecuteNetCommand(Record(7, 999), kLocal));
    // Here the object exists and only the target is missing, whereas the record before fails on
    // the object itself.
    EXPECT_FALSE(mission.ExecuteNetCommand(Record(15, kMine, 999), kLocal));
    // The list was already empty before these two records, as the loop ends with type 37, which
    // clears it and queues nothing.
    EXPECT_TRUE(mission.Epochs.Events.empty());
}

TEST_F(Dispatch, ARecordCarriesTheOrdersOfThePlayerOfItsPeer) {
    struct Row {
        const char* what;
        bool network;
        std::int32_t sender;
        std::int32_t object;
        bool runs;
    };
    net.LocalId = 11;
    // Only peer 12 is entered. Peer 11 needs no entry, being the local one, and peer 13 stays
    // without a player.
    mission.PeerPlayers[12] = 2;
    const std::vector<Row> rows = {
        {"alone: the current player", false, 77, kMine, true},
        {"alone: not the current player's", false, 77, kTheirs, false},
        {"the local peer", true, 11, kMine, true},
        {"the local peer, another's object", true, 11, kTheirs, false},
        {"a peer of player 2", true, 12, kTheirs, true},
        {"a peer of player 2, player 1's object", true, 12, kMine, false},
        {"a peer without a player", true, 13, kTheirs, false},
        {"played back: the object's owner", true, network::ReplaySender, kTheirs, true},
        {"played back: the object's owner", false, network::ReplaySender, kMine, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        net.IsNetworkGame = row.network;
        EXPECT_EQ(mission.ExecuteNetCommand(Record(7, row.object), row.sender), row.runs);
    }
    // Put back by hand, since Reset does not touch it. The loop above uses EXPECT only, so a
    // failing row cannot skip this line.
    net.LocalId = -1;
    // One event for each row that runs: the first, third, fifth and the two played back.
    EXPECT_EQ(mission.Epochs.Events.size(), 5u);
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    // The last row to be dropped is peer 13's order for object 8. A sender without a player is
    // thus reported in the same words as one who does not own the object.
    EXPECT_EQ(lines.back(), "NetCmd 7 for object 8 dropped: object not the sender's");
}

TEST_F(Dispatch, PlaybackSelectsTheObjectsOrderedInTheSameEpochAndOnlyThose) {
    const common::counted_ptr<objtest::Recorder> c = AddRecorder(9, them);
    net.ReplayMode = 3;
    managers::TimeManager& clock = managers::TimeManager::Instance();
    const std::int32_t saved = clock.ProcessedEpoch;
    // The epoch decides what is selected together: the two orders at 40 add up to two objects, and
    // the first order at 41 starts a new selection with its own object alone.
    clock.ProcessedEpoch = 40;
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(7, kMine), network::ReplaySender));
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(7, kTheirs), network::ReplaySender));
    EXPECT_EQ(gameMap.GetSelection().Size(), 2u);
    EXPECT_TRUE(gameMap.GetSelection().Contains(mine.get()));
    EXPECT_TRUE(gameMap.GetSelection().Contains(theirs.get()));
    clock.ProcessedEpoch = 41;
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(7, c->Id), network::ReplaySender));
    EXPECT_EQ(gameMap.GetSelection().Size(), 1u);
    EXPECT_TRUE(gameMap.GetSelection().Contains(c.get()));
    clock.ProcessedEpoch = saved;
    // Outside playback orders select nothing.
    net.ReplayMode = 0;
    // The last played back object is still selected and would hide whether the order below selects
    // anything.
    gameMap.ClearSelection();
    EXPECT_TRUE(mission.ExecuteNetCommand(Record(7, kMine), kLocal));
    EXPECT_EQ(gameMap.GetSelection().Size(), 0u);
}

// Two orders for one object in one turn: replacing then appending keeps both in order;
// appending then replacing asks the first to cancel and queues the second behind it.
TEST_F(Dispatch, QueueFlagsOfTwoOrdersInOneTurnInBothOrders) {
    // With 100 steps to go, neither order completes in the single epoch run per round, so both are
    // still in the queue to be compared.
    mine->StepsToComplete = 100;
    for (const bool replaceFirst : {true, false}) {
        SCOPED_TRACE(replaceFirst);
        mine->OrderQueue.clear();
        mine->Steps.clear();
        std::vector<GameObjectCommand*> atApply;
        std::int32_t firstStatus = -1;
        // Takes its snapshot while the epoch applies the orders. It starts afresh on each call, so
        // the last call in the epoch is the one that counts.
        mine->OnApply = [&](objtest::Recorder& self) {
            atApply.clear();
            for (const objects::GameObjectCommandPtr& command : self.OrderQueue) {
                atApply.push_back(command.get());
            }
            firstStatus = self.OrderQueue.empty() ? -1 : self.OrderQueue.front()->Status;
        };
        // Queue 0 replaces and 1 appends: the first round sends 0 then 1, the second 1 then 0.
        ASSERT_TRUE(mission.ExecuteNetCommand(Record(14, kMine, 0, replaceFirst ? 0 : 1, 1.0f), kLocal));
        ASSERT_TRUE(mission.ExecuteNetCommand(Record(16, kMine, 0, replaceFirst ? 1 : 0, 2.0f), kLocal));
        // Fetched before the epoch runs, while the events are still listed. Afterwards the
        // pointers are only compared, never followed.
        const GameObjectCommand* first = mission.Epochs.Events.front()->Command.get();
        const GameObjectCommand* second = mission.Epochs.Events.back()->Command.get();
        mission.Epochs.RunEpoch(mission.Epochs.LastEpoch + 1);
        EXPECT_EQ(atApply, (std::vector<GameObjectCommand*>{const_cast<GameObjectCommand*>(first),
                                                            const_cast<GameObjectCommand*>(second)}));
        // True in both rounds if a cancel is requested exactly when the replacing order comes
        // second. The replaced order is not removed at once but stays in front.
        EXPECT_EQ(firstStatus == GameObjectCommand::StatusCancelRequested, !replaceFirst);
        // The lambda refers to this round's locals, so it must be gone before they are.
        mine->OnApply = nullptr;
    }
    mine->OrderQueue.clear();
    mine->Steps.clear();
}

TEST_F(Dispatch, AMoveAndAStopWithinOneTickReachTheCameraInOrderAtTheTick) {
    mission.MainCamera.Commands.clear();
    ASSERT_TRUE(mission.ExecuteNetCommand(Record(1, 8, 1), kLocal));
    ASSERT_TRUE(mission.ExecuteNetCommand(Record(1, 8, 0), kLocal));
    EXPECT_TRUE(mission.MainCamera.Commands.empty());
    // Copied out now, because the tick below empties CameraEvents.
    const map::CameraCommandPtr move = mission.CameraEvents[0]->Command;
    const map::CameraCommandPtr stop = mission.CameraEvents[1]->Command;
    mission.RunCameraEvents();
    EXPECT_TRUE(mission.CameraEvents.empty());
    EXPECT_EQ(mission.MainCamera.Commands, (std::list<map::CameraCommandPtr>{move, stop}));
    // A second tick without new events must not deliver the same commands again.
    mission.RunCameraEvents();
    EXPECT_EQ(mission.MainCamera.Commands.size(), 2u);
}

}  // namespace
