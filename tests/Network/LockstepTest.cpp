// The turn exchange with real sessions on 127.0.0.1: players in this process, each with its own
// generator and test adapter, stepped round robin as their missions would step them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "Network/Network.h"
#include "support/LogCapture.h"
#include "support/NetSessions.h"
#include "support/RawPeer.h"
#include "support/TempDir.h"
#include "support/TestGameAdapter.h"
#include "WaitFor.h"

namespace {

using network::NetCommand;
using network::Network;

struct Player {
    std::unique_ptr<Network> net;
    testsupport::TestGameAdapter adapter;
    math::RandomNG random{1};
    std::vector<NetCommand> pending;
    std::int32_t epoch = 0;   // the next epoch to run
    int index = 0;
};

// What a player's mission does in an epoch: a draw of the simulation and one order.
void Simulate(Player& p) {
    p.random.Next(100);
    NetCommand c;
    c.Type = 7 + (p.epoch + p.index) % 30;
    c.ObjectId = 100 * p.index + p.epoch % 7;
    c.Argument = p.epoch;
    c.Queue = p.epoch % 2;
    c.X = static_cast<float>(p.epoch);
    p.pending.push_back(c);
}

class LockstepTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseLoopbackSessions(); }

    // A host and count - 1 joiners, listed everywhere, each with its own adapter and generator.
    void Open(int count) {
        players.push_back(std::make_unique<Player>());
        players[0]->net = testsupport::HostSession();
        for (int i = 1; i < count; ++i) {
            players.push_back(std::make_unique<Player>());
            players[i]->net = testsupport::JoinSession(*players[0]->net, names[i]);
            ASSERT_TRUE(players[i]->net->IsNetworkGame);
        }
        std::vector<Network*> all;
        for (int i = 0; i < count; ++i) {
            players[i]->index = i;
            players[i]->net->UseAdapter(&players[i]->adapter);
            players[i]->net->UseGenerator(&players[i]->random);
            all.push_back(players[i]->net.get());
        }
        ASSERT_TRUE(testsupport::AllListed(all));
    }

    void StartAll() {
        for (auto& p : players) {
            p->net->StartGame();
        }
        ASSERT_TRUE(WaitFor([&] {
            bool ready = true;
            for (auto& p : players) {
                ready = p->net->AllPeersReady() && ready;
            }
            return ready;
        }));
    }

    // One epoch of the mission's turn loop; false while a turn is missing.
    static bool Step(Player& p, const std::function<void(Player&)>& epoch = Simulate) {
        // What the game does each frame before its turn.
        p.net->DeliverEvents();
        if (!p.net->TurnStep(p.epoch)) {
            return false;
        }
        epoch(p);
        p.net->EndTurn(p.pending);
        ++p.epoch;
        return true;
    }

    // Steps the given players round robin until each has run `turns` more epochs.
    bool Play(int turns, std::vector<Player*> who = {}) {
        if (who.empty()) {
            for (auto& p : players) {
                who.push_back(p.get());
            }
        }
        std::vector<std::int32_t> until;
        for (Player* p : who) {
            until.push_back(p->epoch + turns);
        }
        return WaitFor([&] {
            bool done = true;
            for (std::size_t i = 0; i < who.size(); ++i) {
                while (who[i]->epoch < until[i] && Step(*who[i])) {
                }
                done = done && who[i]->epoch == until[i];
            }
            return done;
        }, std::chrono::milliseconds(60000));
    }

    const std::vector<std::wstring> names = {L"Host", L"Ann", L"Bob"};
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(LockstepTest, EveryPlayerRunsTheSameCommandsInTheSameOrder) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        players.clear();
        Open(count);
        StartAll();
        ASSERT_TRUE(Play(300));
        const auto& ran = players[0]->adapter.ran;
        // Everything posted up to the last hand-over, from every player.
        EXPECT_EQ(ran.size(), static_cast<std::size_t>(299 * count));
        std::set<std::int32_t> senders;
        for (const auto& r : ran) {
            senders.insert(r.Sender);
        }
        EXPECT_EQ(senders.size(), static_cast<std::size_t>(count));
        for (auto& p : players) {
            EXPECT_TRUE(senders.count(p->net->LocalId));
            EXPECT_TRUE(p->adapter.ran == ran);
            EXPECT_EQ(p->random.GetSeed(), players[0]->random.GetSeed());
        }
    }
}

TEST_F(LockstepTest, APacketAheadIsKeptForTheNextStepAndARepeatIsDropped) {
    Open(2);
    StartAll();
    Player& host = *players[0];
    Player& ann = *players[1];
    ASSERT_TRUE(Play(3));
    // Ann runs one turn ahead: her packet of the turn after waits at the host.
    ASSERT_TRUE(WaitFor([&] { return Step(ann); }));
    ASSERT_TRUE(WaitFor([&] { return Step(host); }));
    ASSERT_TRUE(WaitFor([&] { return host.net->WaitingBytes() > 0; }));
    EXPECT_TRUE(Step(host));  // at once: nothing more came from Ann

    // A copy of a packet already taken, with a record of its own: dropped without effect.
    NetCommand forged;
    forged.Type = 7;
    forged.ObjectId = 999;
    network::NetPacket repeat;
    repeat.AppendValue(network::kTurnPacket);
    repeat.AppendValue(ann.net->LocalId.load());
    repeat.AppendValue(host.net->Turn - 1);
    repeat.AppendValue(host.net->LastSyncRand);
    repeat.AppendValue(std::int32_t{1});
    repeat.AppendValue(forged);
    host.net->Receive(ann.net->LocalId, repeat.GetData(), static_cast<std::size_t>(repeat.GetSize()));
    ASSERT_TRUE(Play(1, {&ann}));
    ASSERT_TRUE(Play(5));
    for (auto& p : players) {
        for (const auto& r : p->adapter.ran) {
            EXPECT_NE(r.Command.ObjectId, 999);
        }
    }
    EXPECT_TRUE(host.adapter.ran == ann.adapter.ran);
}

TEST_F(LockstepTest, AloneOrInASinglePlayerGameEveryStepRuns) {
    Open(1);
    Player& host = *players[0];
    StartAll();
    EXPECT_TRUE(Play(20));
    EXPECT_EQ(host.adapter.ran.size(), 19u);

    // Single player: nothing sent or drawn at the start; the hand-over still happens, once.
    Player single;
    single.net = std::make_unique<Network>();
    single.net->UseAdapter(&single.adapter);
    single.net->UseGenerator(&single.random);
    single.net->StartGame();
    EXPECT_EQ(single.random.GetSeed(), 1);
    EXPECT_EQ(single.net->Turn, -1);
    EXPECT_TRUE(single.net->AllPeersReady());
    EXPECT_TRUE(single.net->TurnStep(0));
    single.pending = {NetCommand{8, 1}, NetCommand{9, 2}};
    single.net->EndTurn(single.pending);
    EXPECT_TRUE(single.pending.empty());
    single.pending = {NetCommand{10, 3}};
    single.net->EndTurn(single.pending);
    EXPECT_EQ(single.pending.size(), 1u);
    EXPECT_TRUE(single.net->TurnStep(1));
    EXPECT_TRUE(single.adapter.ran ==
                (std::vector<testsupport::RanCommand>{{NetCommand{8, 1}, -1}, {NetCommand{9, 2}, -1}}));
    EXPECT_EQ(single.random.GetSeed(), 1);

    // Without an adapter a turn cannot run.
    Network bare;
    bare.StartGame();
    EXPECT_THROW(bare.TurnStep(0), common::failure);
}

TEST_F(LockstepTest, APlayerLeavingMidGameLeavesTheOthersPlaying) {
    Open(3);
    StartAll();
    ASSERT_TRUE(Play(50));
    // Ann leaves once her last turn has reached both others: had it reached only one, that one
    // alone would run its records. Each waiting turn holds one record (45 bytes), hers and one more.
    for (int i : {0, 2}) {
        ASSERT_TRUE(WaitFor([&] { return players[i]->net->WaitingBytes() == 90; }));
    }
    players[1]->net->Close();
    ASSERT_TRUE(Play(50, {players[0].get(), players[2].get()}));
    EXPECT_TRUE(players[0]->adapter.ran == players[2]->adapter.ran);
}

TEST_F(LockstepTest, NobodyJoinsARunningGameAndOneWhoGotInAnywayIsNeverWaitedFor) {
    Open(2);
    StartAll();
    for (auto& p : players) {
        EXPECT_FALSE(p->net->AcceptConnections);
    }
    ASSERT_TRUE(Play(20));
    auto refused = testsupport::JoinSession(*players[0]->net, L"Late");
    EXPECT_FALSE(refused->IsNetworkGame);
    // One that came in before the host heard of the start: listed, but no player of the game.
    players[0]->net->AcceptConnections = true;
    auto late = testsupport::JoinSession(*players[0]->net, L"Late");
    ASSERT_TRUE(late->IsNetworkGame);
    ASSERT_TRUE(testsupport::AllListed({players[0]->net.get(), players[1]->net.get(), late.get()}));
    late->StartGame();
    ASSERT_TRUE(Play(30));
    EXPECT_TRUE(players[0]->adapter.ran == players[1]->adapter.ran);
    for (const testsupport::RanCommand& r : players[0]->adapter.ran) {
        EXPECT_NE(r.Sender, late->LocalId);
    }
    // The game's end takes joins again.
    players[0]->net->EndGame();
    EXPECT_TRUE(players[0]->net->AcceptConnections);
    EXPECT_FALSE(players[0]->net->IsGameRunning());
}

// How many lines of the log hold `text`.
std::size_t Lines(const std::string& log, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

int g_pauses = 0;
int g_texts = 0;
void CountPause() { ++g_pauses; }
void CountText(std::int32_t, const std::wstring&, std::uint8_t) { ++g_texts; }

TEST_F(LockstepTest, AMemberThatFloodsIsBoundedInTheLogAndRemovedAndTheGameGoesOn) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir.Path() / "log.txt");
    Open(2);
    testsupport::RawPeer raw;
    ASSERT_TRUE(raw.Join(static_cast<std::uint16_t>(players[0]->net->Interface().GetLocalPort())));
    ASSERT_TRUE(WaitFor([&] {
        std::vector<network::NetPeer> peers;
        players[1]->net->GetPeers(peers);
        return peers.size() == 3;
    }));
    // Pause and chat floods in the lobby reach the slots only as often as the bounds let.
    g_pauses = g_texts = 0;
    players[1]->net->OnPause = &CountPause;
    players[1]->net->OnText = &CountText;
    std::vector<network::NetPeer> peers;
    players[1]->net->GetPeers(peers);
    const std::int32_t rawId = peers.back().Id;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i) {
        raw.Send({'P', static_cast<std::uint8_t>(rawId), static_cast<std::uint8_t>(rawId >> 8), 0, 0});
        raw.Send({'U', static_cast<std::uint8_t>(rawId), static_cast<std::uint8_t>(rawId >> 8), 0, 0, 0, 'a', 0, 0, 0});
    }
    ASSERT_TRUE(WaitFor([&] {
        players[1]->net->DeliverEvents();
        return g_pauses > 0 && g_texts > 0;
    }));

    // In the game it never sends a turn, and then noise: the host removes it, the others hear of
    // its leaving, settle its last turn, and play on alike.
    for (auto& p : players) {
        p->net->StartGame();
    }
    std::mt19937 noise(92);
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::uint8_t> garbage(1 + noise() % 40);
        for (auto& b : garbage) {
            b = static_cast<std::uint8_t>(noise());
        }
        raw.Send(garbage);
    }
    ASSERT_TRUE(Play(20));
    EXPECT_TRUE(players[0]->adapter.ran == players[1]->adapter.ran);
    for (auto& p : players) {
        p->net->DeliverEvents();
        std::vector<network::NetPeer> left;
        p->net->GetPeers(left);
        EXPECT_EQ(left.size(), 2u);
    }
    // All of the floods have come by now: the slots heard of a few of them only.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count() + 1;
    EXPECT_LE(g_pauses, seconds);
    EXPECT_LE(g_texts, 4 * seconds);
    const std::string text = log.Contents();
    EXPECT_EQ(Lines(text, "removed: over"), 1u);
    EXPECT_GE(Lines(text, "Player disconnected"), 2u);
    // A line a second of each player that heard the noise, with the count of those left out.
    EXPECT_LE(Lines(text, "refused"), 2u * static_cast<std::size_t>(seconds + 10));
    EXPECT_NE(text.find("left out"), std::string::npos);
}

TEST_F(LockstepTest, AnExtraDrawOnOnePlayerIsFoundAtTheNextTurn) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir.Path() / "log.txt");
    Open(2);
    StartAll();
    ASSERT_TRUE(Play(5));
    Player& host = *players[0];
    Player& ann = *players[1];
    const auto drift = [](Player& p) {
        Simulate(p);
        p.random.Next(10);
    };
    ASSERT_TRUE(WaitFor([&] { return Step(host, drift); }));
    ASSERT_TRUE(WaitFor([&] { return Step(ann); }));
    const auto outOfSync = [&](Player& p, const std::wstring& other) {
        try {
            WaitFor([&] { return Step(p); });
            ADD_FAILURE() << "no failure";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"Player " + other + L": out of sync"), std::wstring::npos);
        }
    };
    outOfSync(ann, L"Host");
    outOfSync(host, L"Ann");
    EXPECT_NE(log.Contents().find("Last turn rands:"), std::string::npos);
    EXPECT_NE(log.Contents().find("Network: turn syncrand 32767"), std::string::npos);
}

TEST_F(LockstepTest, AFailingRecordIsSkippedAndTheTurnHandsOverAtMostItsLimit) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir.Path() / "log.txt");
    Open(2);
    StartAll();
    for (auto& p : players) {
        p->adapter.failingType = 9;
    }
    Player& host = *players[0];
    const auto many = [](Player& p) {
        p.random.Next(100);
        p.pending.push_back(NetCommand{8, 1});
        p.pending.push_back(NetCommand{9, 2});
        p.pending.push_back(NetCommand{10, 3});
        for (int i = 0; i < 2100; ++i) {
            p.pending.push_back(NetCommand{12, i});
        }
    };
    ASSERT_TRUE(WaitFor([&] { return Step(host, many); }));
    EXPECT_EQ(host.pending.size(), 2103u - 2048u);
    ASSERT_TRUE(Play(1, {players[1].get()}));
    ASSERT_TRUE(Play(3));
    for (auto& p : players) {
        std::vector<NetCommand> fromHost;
        for (const auto& r : p->adapter.ran) {
            if (r.Sender == host.net->LocalId) {
                fromHost.push_back(r.Command);
            }
        }
        ASSERT_GE(fromHost.size(), 2102u);
        EXPECT_EQ(fromHost[0].Type, 8);
        EXPECT_EQ(fromHost[1].Type, 10);
        EXPECT_EQ(fromHost[2].ObjectId, 0);
        EXPECT_EQ(fromHost[2101].ObjectId, 2099);
    }
    EXPECT_TRUE(host.adapter.ran == players[1]->adapter.ran);
    EXPECT_NE(log.Contents().find("Network: command 9 for object 2"), std::string::npos);
}

}  // namespace
