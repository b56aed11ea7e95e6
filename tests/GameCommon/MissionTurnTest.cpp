// The mission's turn loop on the game clock: where a posted order takes effect, how Advance
// catches up with the clock, and how a missing turn of another player holds the game time.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameObjects/CommandFixture.h"
#include "Network/Network.h"
#include "support/NetSessions.h"
#include "support/TestGameAdapter.h"
#include "support/WaitFor.h"

namespace {

using network::NetCommand;

constexpr std::int32_t kTank = 5;

class MissionTurn : public objtest::CommandWorld {
protected:
    MissionTurn() : me(AddPlayer(1, 1)), tank(AddRecorder(kTank, me)) {
        managers::ObjectManager::Instance().SetCurrentPlayer(me);
        Reset();
        // The camera works without a view of the map: none was registered for this one.
        mission.MainView = nullptr;
        net.UseAdapter(nullptr);
        net.StartGame();
        // A started mission: the clock at epoch 0, the turn of epoch 0 due.
        timer.Stop();
        timer.SetFixedMode(true);
        timer.Start();
        clock.SetEpoch(0);
        clock.ProcessedEpoch = -1;
    }
    ~MissionTurn() override {
        while (timer.HoldCount() > 0) {
            timer.Hold(false);
        }
        timer.Stop();
        timer.SetFixedMode(false);
        clock.SetEpoch(0);
        clock.ProcessedEpoch = 0;
        Reset();
        tank->OnApply = nullptr;
        managers::ObjectManager::Instance().SetCurrentPlayer(managers::ObjectManager::Instance().GetNullPlayer());
    }
    void Reset() {
        mission.ClearTurnState();
        mission.Epochs.Events.clear();
        mission.Epochs.LastEpoch = 0;
        mission.WaitingForTurn = false;
        net.ReplayMode = 0;
    }
    // One frame of the game: the clock advances by dt, then the mission catches up.
    bool Frame(float dt = 0.1f) {
        clock.UpdateWithTime(dt);
        return mission.Advance();
    }

    Mission& mission = Mission::Instance();
    network::Network& net = network::Network::Instance();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    common::Timer& timer = clock.GetTimer();
    objects::PlayerPtr me;
    common::counted_ptr<objtest::Recorder> tank;
};

TEST_F(MissionTurn, AnOrderPostedDuringATurnReachesItsObjectInTheTurnAfterTheNext) {
    ASSERT_TRUE(mission.Advance());
    mission.PostCommand(NetCommand{12, kTank, 0, 0, 10.0f, 0.0f, 20.0f});
    EXPECT_EQ(mission.PendingCommands.size(), 1u);
    const std::int32_t n = clock.ProcessedEpoch + 1;
    // Turn N hands it to the network layer, which runs it in turn N + 1.
    ASSERT_TRUE(Frame());
    EXPECT_EQ(clock.ProcessedEpoch, n);
    EXPECT_TRUE(mission.PendingCommands.empty());
    EXPECT_TRUE(tank->Steps.empty());
    ASSERT_TRUE(Frame());
    EXPECT_EQ(clock.ProcessedEpoch, n + 1);
    ASSERT_EQ(tank->Steps.size(), 1u);
    EXPECT_EQ(tank->Steps[0].Handler, L"ChangeDislocation");
    EXPECT_EQ(tank->Steps[0].Epoch, n + 2);
    EXPECT_EQ(tank->Steps[0].Values, (std::vector<float>{10.0f, 0.0f, 20.0f, 0.0f}));
    tank->Steps.clear();
}

TEST_F(MissionTurn, CameraRecordsRunAtOnceAndWaitForTheTurnOnlyWhileARecordingRuns) {
    mission.SetCameraView(math::vec3(0, 60, -40), math::Normalize(math::vec3(0, -1, 1)),
                          math::Normalize(math::vec3(0, 1, 1)));
    const math::vec3 eye = mission.MainCamera.Eye;
    mission.PostCommand(NetCommand{6, 0, 0, 0, 5.0f, 0.0f, 0.0f});
    mission.PostCommand(NetCommand{1, 16, 1, 0, 0.0f, 0.0f, 0.0f});
    EXPECT_NE(mission.MainCamera.Eye, eye);
    EXPECT_EQ(mission.CameraEvents.size(), 1u);
    EXPECT_TRUE(mission.PendingCommands.empty());

    // Recording: the record also waits for the turn, which records it without running it again.
    mission.ClearTurnState();
    net.ReplayMode = 1;
    net.StartGame();
    mission.PostCommand(NetCommand{1, 16, 1, 0, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(mission.CameraEvents.size(), 1u);
    EXPECT_EQ(mission.PendingCommands.size(), 1u);
    const std::int32_t before = net.Replayer.Data.GetSize();
    ASSERT_TRUE(mission.Advance());
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(mission.PendingCommands.empty());
    EXPECT_EQ(mission.CameraEvents.size(), 1u);
    EXPECT_GT(net.Replayer.Data.GetSize(), before);
}

TEST_F(MissionTurn, NoEpochDueIsFalseAndAProcessedEpochAheadRunsNothing) {
    ASSERT_TRUE(mission.Advance());
    const std::int32_t stepped = mission.Epochs.LastEpoch;
    const std::int32_t turn = net.Turn;
    EXPECT_FALSE(mission.Advance());
    EXPECT_FALSE(Frame(0.05f));
    clock.ProcessedEpoch = clock.CurrentEpoch + 2;
    EXPECT_TRUE(mission.Advance());
    EXPECT_EQ(mission.Epochs.LastEpoch, stepped);
    EXPECT_EQ(net.Turn, turn);
    EXPECT_EQ(clock.ProcessedEpoch, clock.CurrentEpoch + 2);
}

TEST_F(MissionTurn, SeveralDueEpochsRunInOneCallEachAtItsTimeAndTheClockEndsAsItEntered) {
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed step" : "running");
        timer.SetFixedMode(fixed);
        std::vector<std::int32_t> epochs;
        std::vector<float> times;
        tank->OnApply = [&](objtest::Recorder&) {
            epochs.push_back(clock.CurrentEpoch);
            times.push_back(clock.GetTime());
        };
        const std::int32_t first = clock.ProcessedEpoch + 1;
        clock.SetEpoch(first + 4);
        timer.SetTime(timer.ScaledSeconds + 0.03f);
        const float entry = timer.ScaledSeconds;
        ASSERT_TRUE(mission.Advance());
        EXPECT_EQ(clock.ProcessedEpoch, first + 4);
        EXPECT_EQ(mission.Epochs.LastEpoch, first + 5);
        ASSERT_EQ(epochs.size(), 5u);
        for (std::int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(epochs[i], first + i);
            EXPECT_NEAR(times[i], (static_cast<float>(first + i) + 0.01f) * 0.1f, 1e-5f);
        }
        EXPECT_NEAR(timer.ScaledSeconds, entry, 1e-5f);
        EXPECT_EQ(timer.HoldCount(), 0);
        tank->OnApply = nullptr;
    }
}

// The mission is the host of a real session on 127.0.0.1; the other player steps when the test
// lets it.
TEST_F(MissionTurn, AMissingTurnHoldsTheGameTimeUntilItComesAndPlaybackNeverWaits) {
    testsupport::UseLoopbackSessions();
    math::RandomNG hostRandom(1);
    math::RandomNG annRandom(1);
    testsupport::TestGameAdapter annAdapter;
    net.InitSession();
    net.Interface().SetPort(0);
    net.Interface().SetPlayerName(L"Host");
    net.Interface().SetSessionName(L"Battle");
    net.Interface().SetSessionMission(L"Demo");
    net.Interface().Host(2);
    net.UseGenerator(&hostRandom);
    std::unique_ptr<network::Network> ann = testsupport::JoinSession(net, L"Ann");
    ann->UseAdapter(&annAdapter);
    ann->UseGenerator(&annRandom);
    const auto closeSession = [&] {
        ann.reset();
        net.Close();
        net.ClearPeers();
        net.UseGenerator(nullptr);
        net.LocalId = -1;
    };
    if (!ann->IsNetworkGame || !testsupport::AllListed({&net, ann.get()})) {
        closeSession();
        FAIL() << "the session did not form";
    }
    net.StartGame();
    ann->StartGame();
    ASSERT_TRUE(WaitFor([&] { return net.AllPeersReady() && ann->AllPeersReady(); }));

    timer.SetFixedMode(false);
    ASSERT_TRUE(mission.Advance());  // turn -1 of the network layer: everyone's is there
    ASSERT_EQ(clock.ProcessedEpoch, 0);
    clock.SetEpoch(1);
    // Ann's next turn has not come. In playback the loop does not wait for it.
    net.ReplayMode = 3;
    EXPECT_TRUE(mission.Advance());
    EXPECT_FALSE(mission.WaitingForTurn);
    EXPECT_EQ(timer.HoldCount(), 0);
    net.ReplayMode = 0;
    EXPECT_TRUE(mission.Advance());
    EXPECT_TRUE(mission.WaitingForTurn);
    EXPECT_EQ(timer.HoldCount(), 1);
    const float held = timer.ScaledSeconds;
    mission.UpdateTime();
    EXPECT_TRUE(mission.Advance());
    EXPECT_EQ(timer.HoldCount(), 1);
    EXPECT_EQ(timer.ScaledSeconds, held);
    EXPECT_EQ(clock.ProcessedEpoch, 0);

    // Ann steps; the same turn runs once her packet is there.
    std::vector<NetCommand> annPending;
    ASSERT_TRUE(ann->TurnStep(0));
    ann->EndTurn(annPending);
    EXPECT_TRUE(WaitFor([&] { return mission.Advance() && !mission.WaitingForTurn; }));
    EXPECT_EQ(clock.ProcessedEpoch, 1);
    EXPECT_EQ(timer.HoldCount(), 0);
    EXPECT_NEAR(timer.ScaledSeconds, held, 1e-5f);
    closeSession();
}

}  // namespace
