// Network games played from the menu by whole players, each a GamePeer process (the application
// in a working folder of its own, on a fixed-step clock) on 127.0.0.1: hosting and joining from
// the server list or by address, the lobby's chat, colours and ready boxes, the loading wait, each
// player's own orders, the lockstep checks after 300 turns, the pause, players who go.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/GamePeers.h"
#include "support/TempDir.h"

namespace {

using std::chrono::seconds;

// The mission's players and their first tanks (Multi/Demo: Blue and Green against Red).
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;  // colours of the lobby's palette
constexpr int kBlueTank = 1;
constexpr int kBlueSecondTank = 4;
constexpr int kGreenTank = 7;
constexpr int kRedTank = 13;

using namespace testsupport::peerui;
using Peer = testsupport::GamePeer;
using Point = testsupport::GroundPoint;

// A machine shared by many builds: every wait is long, and each ends early when it is met.
constexpr seconds kStep{120};
constexpr seconds kPlay{400};

float Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class GamePeers : public ::testing::Test {
protected:
    void TearDown() override {
        // Their output tells what a failure met.
        if (HasFailure()) {
            for (const auto& peer : peers) {
                const std::string output = peer->Output();
                std::printf("---- %s ----\n%s\n", peer->Name().c_str(),
                            output.substr(output.size() > 6000 ? output.size() - 6000 : 0).c_str());
            }
        }
        // Each one killed and reaped as it goes.
        peers.clear();
    }

    // A small screen: the software rasteriser draws every frame of every player.
    Peer& Start(const std::string& name, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--size", "800x600"});
        peers.push_back(std::make_unique<Peer>(VHT_GAME_PEER, dir, name, options));
        return *peers.back();
    }

    testsupport::TempDir dir;
    std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(GamePeers, TwoPlayersHostAndJoinFromTheListChatPlayInLockstepAndPauseTogether) {
    Peer& anna = Start("Anna");
    const int port = anna.HostDemo(kStep);
    ASSERT_GT(port, 0);
    Peer& bert = Start("Bert", {"--port", std::to_string(port)});
    bert.JoinFromList();
    ASSERT_TRUE(bert.WaitFor("active lobby", kStep));
    ASSERT_TRUE(anna.WaitFor(" Bert/0/0", kStep));

    // Chat both ways, each line under its sender's name.
    anna.Steps(Peer::LobbyChat("hello Bert"));
    ASSERT_TRUE(bert.WaitFor("chat Anna: hello Bert", kStep));
    bert.Steps(Peer::LobbyChat("hi Anna"));
    ASSERT_TRUE(anna.WaitFor("chat Bert: hi Anna", kStep));

    // Bert takes Red and is ready; the host closes the open position, is ready and starts.
    bert.Steps("colour " + std::to_string(kRed) + "\nready\n");
    ASSERT_TRUE(anna.WaitFor(" Bert/4/1", kStep));
    anna.Steps("close\ncolour " + std::to_string(kBlue) + "\nready\nclick " + std::to_string(kLobbyStart) + "\n");
    ASSERT_TRUE(anna.WaitFor("running player=", kStep));
    ASSERT_TRUE(bert.WaitFor("running player=", kStep));
    // The closed position's player is gone on both; Blue is the host's, Red Bert's.
    for (Peer* peer : {&anna, &bert}) {
        const std::string running = peer->Line("running ");
        EXPECT_NE(running.find("players=1:Anna:1,3:Bert:1"), std::string::npos) << running;
    }
    EXPECT_NE(anna.Line("running ").find("player=1 "), std::string::npos);
    EXPECT_NE(bert.Line("running ").find("player=3 "), std::string::npos);

    // Where the tanks stand; each player sends his own first tank 30 m on, and Bert forges an
    // order for the host's second one, which must run nowhere.
    for (Peer* peer : {&anna, &bert}) {
        peer->Steps("report 20 1 4 13\n");
    }
    ASSERT_TRUE(anna.WaitFor("state turn=20 ", kPlay));
    ASSERT_TRUE(bert.WaitFor("state turn=20 ", kPlay));
    const std::string start = anna.Line("state turn=20 ");
    EXPECT_EQ(start, bert.Line("state turn=20 "));
    const Point blue = Peer::PositionIn(start, kBlueTank);
    const Point second = Peer::PositionIn(start, kBlueSecondTank);
    const Point red = Peer::PositionIn(start, kRedTank);
    const Point blueGoal{blue.x + 30, blue.z};
    const Point redGoal{red.x - 30, red.z};
    const auto order = [](int tank, const Point& goal) {
        return "select " + std::to_string(tank) + "\nsend " + std::to_string(goal.x) + " " + std::to_string(goal.z) + "\n";
    };
    anna.Steps(order(kBlueTank, blueGoal));
    bert.Steps(order(kRedTank, redGoal) + "forge " + std::to_string(kBlueSecondTank) + " " +
               std::to_string(second.x) + " " + std::to_string(second.z + 40) + "\n");

    // After 300 turns both agree on everything: draws, checks and every object's position. The
    // orders reach the game at a turn that depends on how soon the peers read them, later on a
    // loaded machine: the state is asked again every 300 turns until both tanks have arrived.
    std::string end;
    for (int turn = 300; turn <= 1500; turn += 300) {
        const std::string line = "state turn=" + std::to_string(turn) + " ";
        for (Peer* peer : {&anna, &bert}) {
            peer->Steps("report " + std::to_string(turn) + " 1 4 13\n");
        }
        ASSERT_TRUE(anna.WaitFor(line, kPlay));
        ASSERT_TRUE(bert.WaitFor(line, kPlay));
        end = anna.Line(line);
        ASSERT_EQ(end, bert.Line(line));
        if (Distance(Peer::PositionIn(end, kRedTank), redGoal) < 6.0f &&
            Distance(Peer::PositionIn(end, kBlueTank), blueGoal) < 6.0f) {
            break;
        }
    }
    // The host's game shows Bert's tank where Bert sent it, its own where it went, and the
    // forged order ran on neither.
    EXPECT_LT(Distance(Peer::PositionIn(end, kRedTank), redGoal), 6.0f) << end;
    EXPECT_LT(Distance(Peer::PositionIn(end, kBlueTank), blueGoal), 6.0f) << end;
    EXPECT_LT(Distance(Peer::PositionIn(end, kBlueSecondTank), second), 0.5f) << end;
    EXPECT_EQ(anna.Count("screen Bert loading finished\n"), 1u);
    EXPECT_EQ(bert.Count("screen Anna loading finished\n"), 1u);

    // A pause on one pauses both; a second, on the other, resumes both.
    bert.Steps("press " + std::to_string(kSpaceScan) + "\n");
    EXPECT_TRUE(anna.WaitFor("paused 1", kStep));
    EXPECT_TRUE(bert.WaitFor("paused 1", kStep));
    anna.Steps("press " + std::to_string(kSpaceScan) + "\n");
    EXPECT_TRUE(anna.WaitFor("paused 0", kStep, 2));
    EXPECT_TRUE(bert.WaitFor("paused 0", kStep, 2));
}

TEST_F(GamePeers, ThreePlayersOneByAddressPlayTwoAgainstOneAndAreToldWhoLeaves) {
    Peer& anna = Start("Anna");
    const int port = anna.HostDemo(kStep);
    ASSERT_GT(port, 0);
    Peer& bert = Start("Bert", {"--port", std::to_string(port)});
    bert.JoinFromList();
    // The third player's VHT.ini names the host: Join goes to the lobby at once.
    Peer& carl = Start("Carl", {"--port", std::to_string(port), "--host-addr", "127.0.0.1"});
    carl.Steps("click " + std::to_string(kNetworkButton) + "\nclick " + std::to_string(kJoinButton) + "\n");
    ASSERT_TRUE(bert.WaitFor("active lobby", kStep));
    ASSERT_TRUE(carl.WaitFor("active lobby", kStep));
    ASSERT_TRUE(anna.WaitFor(" Bert/0/0", kStep));
    ASSERT_TRUE(anna.WaitFor(" Carl/0/0", kStep));
    bert.Steps("colour " + std::to_string(kRed) + "\nready\n");
    carl.Steps("colour " + std::to_string(kGreen) + "\nready\n");
    ASSERT_TRUE(anna.WaitFor(" Bert/4/1", kStep));
    ASSERT_TRUE(anna.WaitFor(" Carl/2/1", kStep));
    anna.Steps("colour " + std::to_string(kBlue) + "\nready\nclick " + std::to_string(kLobbyStart) + "\n");
    for (Peer* peer : {&anna, &bert, &carl}) {
        ASSERT_TRUE(peer->WaitFor("running player=", kPlay)) << peer->Name();
        EXPECT_NE(peer->Line("running ").find("players=1:Anna:1,2:Carl:1,3:Bert:1"), std::string::npos)
            << peer->Line("running ");
    }

    // Two against one: each sends his tank towards the middle; 300 turns, the same on all three.
    for (Peer* peer : {&anna, &bert, &carl}) {
        peer->Steps("report 20 1 7 13\n");
        ASSERT_TRUE(peer->WaitFor("state turn=20 ", kPlay)) << peer->Name();
    }
    const std::string start = anna.Line("state turn=20 ");
    const auto toward = [&](Peer& peer, int tank) {
        const Point at = Peer::PositionIn(start, tank);
        peer.Steps("select " + std::to_string(tank) + "\nsend " + std::to_string(at.x * 0.8f - 14) + " " +
                   std::to_string(at.z * 0.8f + 6) + "\n");
    };
    toward(anna, kBlueTank);
    toward(carl, kGreenTank);
    toward(bert, kRedTank);
    for (Peer* peer : {&anna, &bert, &carl}) {
        peer->Steps("report 300 1 7 13\n");
    }
    for (Peer* peer : {&anna, &bert, &carl}) {
        ASSERT_TRUE(peer->WaitFor("state turn=300 ", kPlay)) << peer->Name();
    }
    const std::string at300 = anna.Line("state turn=300 ");
    EXPECT_EQ(bert.Line("state turn=300 "), at300);
    EXPECT_EQ(carl.Line("state turn=300 "), at300);
    EXPECT_NE(anna.Line("state turn=20 "), at300) << "the tanks went nowhere";

    // Carl's process dies: the others are told once and play on together.
    carl.Child().Signal(SIGKILL);
    const std::string left = "screen Player Carl left the game!";
    ASSERT_TRUE(anna.WaitFor(left, kPlay));
    ASSERT_TRUE(bert.WaitFor(left, kPlay));
    for (Peer* peer : {&anna, &bert}) {
        peer->Steps("report 340 1 7 13\n");
    }
    ASSERT_TRUE(anna.WaitFor("state turn=340 ", kPlay));
    ASSERT_TRUE(bert.WaitFor("state turn=340 ", kPlay));
    EXPECT_EQ(anna.Line("state turn=340 "), bert.Line("state turn=340 "));
    EXPECT_EQ(anna.Count(left), 1u);
    EXPECT_EQ(bert.Count(left), 1u);

    // The host leaves through the game menu: Bert hears "Server disconnected!" and is back on
    // the menu's game page without a session.
    anna.Steps("press " + std::to_string(kEscapeScan) + "\nclick " + std::to_string(kGameBackButton) + "\nanswer yes\n");
    ASSERT_TRUE(anna.WaitFor("active box Leave the game?", kStep));
    ASSERT_TRUE(anna.WaitFor("network 0", kStep, 2));
    ASSERT_TRUE(bert.WaitFor("active box Server disconnected!", kPlay));
    bert.Steps("answer ok\n");
    EXPECT_TRUE(bert.WaitFor("active menu page=1", kStep));
    EXPECT_TRUE(bert.WaitFor("network 0", kStep, 2));
}

}  // namespace
