// Network games played from the menu by whole players, each a GamePeer process (the application
// in a working folder of its own, on a fixed-step clock) on 127.0.0.1: hosting and joining from
// the server list or by address, the lobby's chat, colours and ready boxes, the loading wait, each
// player's own orders, the lockstep checks after 300 turns, the pause, players who go.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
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

// The menu's and the dialogs' control ids.
constexpr int kNetworkButton = 1096;
constexpr int kHostButton = 1106;
constexpr int kJoinButton = 1107;
constexpr int kGameBackButton = 1102;
constexpr int kSelectorHost = 1126;
constexpr int kSelectorJoin = 1124;
constexpr int kServerName = 1119;
constexpr int kChatInput = 1188;
constexpr int kLobbyStart = 1145;
constexpr int kEnter = 28;
constexpr int kEscapeScan = 1;
constexpr int kSpaceScan = 57;

// A machine shared by many builds: every wait is long, and each ends early when it is met.
constexpr seconds kStep{120};
constexpr seconds kPlay{400};

struct Point {
    float x = 0;
    float z = 0;
};

class Peer {
public:
    Peer(const testsupport::TempDir& dir, const std::string& name, const std::vector<std::string>& options)
        : m_name(name) {
        testsupport::Args args{VHT_GAME_PEER, (dir / name).string(), name};
        args.insert(args.end(), options.begin(), options.end());
        m_process = std::make_unique<testsupport::Process>(args);
    }

    const std::string& Name() const { return m_name; }
    void Steps(const std::string& lines) { m_process->Write(lines); }
    std::string Output() { return m_process->Output(); }
    testsupport::Process& Process() { return *m_process; }

    // Until a line holds `text` (its count reaches `times`), or the player has gone.
    bool WaitFor(const std::string& text, seconds limit = kStep, std::size_t times = 1) {
        const bool met = ::WaitFor(
            [&] { return Count(text) >= times || m_process->Exited(); }, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
        return met && Count(text) >= times;
    }
    std::size_t Count(const std::string& text) {
        const std::string output = Output();
        std::size_t n = 0;
        for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) {
            ++n;
        }
        return n;
    }
    // The first whole line that starts with `prefix`, without its end.
    std::string Line(const std::string& prefix) {
        const std::string output = Output();
        const std::string start = "\n" + prefix;
        const auto at = ("\n" + output).find(start);
        if (at == std::string::npos) {
            return std::string();
        }
        const auto end = output.find('\n', at);
        return output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // The position of `id` in its state line of that turn.
    Point PositionIn(const std::string& state, int id) {
        const std::string key = (state.find("units=" + std::to_string(id) + ":") != std::string::npos ? "units=" : ",") +
                                std::to_string(id) + ":";
        const auto at = state.find(key);
        Point p;
        if (at != std::string::npos) {
            std::istringstream in(state.substr(at + key.size()));
            char colon = 0;
            in >> p.x >> colon >> p.z;
        }
        return p;
    }

private:
    std::string m_name;
    std::unique_ptr<testsupport::Process> m_process;
};

float Distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class GamePeers : public ::testing::Test {
protected:
    void SetUp() override { signal(SIGPIPE, SIG_IGN); }
    void TearDown() override {
        // Their output tells what a failure met.
        if (HasFailure()) {
            for (const auto& peer : peers) {
                const std::string output = peer->Output();
                std::printf("---- %s ----\n%s\n", peer->Name().c_str(),
                            output.substr(output.size() > 6000 ? output.size() - 6000 : 0).c_str());
            }
        }
        peers.clear();
    }

    Peer& Start(const std::string& name, const std::vector<std::string>& options = {}) {
        peers.push_back(std::make_unique<Peer>(dir, name, options));
        return *peers.back();
    }

    // Network, Host, the demo as "LAN": the host's port, 0 when it did not host.
    int Host(Peer& host) {
        host.Steps("click " + std::to_string(kNetworkButton) + "\nclick " + std::to_string(kHostButton) +
                   "\nrow Demo\nerase " + std::to_string(kServerName) + "\ntype LAN\nclick " + std::to_string(kSelectorHost) + "\n");
        if (!host.WaitFor("hosting port=")) {
            return 0;
        }
        return std::atoi(host.Line("hosting port=").substr(13).c_str());
    }
    // Network, Join, the server "LAN" from the list.
    static void JoinFromList(Peer& client) {
        client.Steps("click " + std::to_string(kNetworkButton) + "\nclick " + std::to_string(kJoinButton) +
                     "\nrow LAN\nclick " + std::to_string(kSelectorJoin) + "\n");
    }
    // The lines of a chat line typed in the lobby.
    static std::string LobbyChat(const std::string& text) {
        return "click " + std::to_string(kChatInput) + "\ntype " + text + "\nkey " + std::to_string(kEnter) + "\n";
    }

    testsupport::TempDir dir;
    std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(GamePeers, TwoPlayersHostAndJoinFromTheListChatPlayInLockstepAndPauseTogether) {
    Peer& anna = Start("Anna");
    const int port = Host(anna);
    ASSERT_GT(port, 0);
    Peer& bert = Start("Bert", {"--port", std::to_string(port)});
    JoinFromList(bert);
    ASSERT_TRUE(bert.WaitFor("active lobby"));
    ASSERT_TRUE(anna.WaitFor(" Bert/0/0"));

    // Chat both ways, each line under its sender's name.
    anna.Steps(LobbyChat("hello Bert"));
    ASSERT_TRUE(bert.WaitFor("chat Anna: hello Bert"));
    bert.Steps(LobbyChat("hi Anna"));
    ASSERT_TRUE(anna.WaitFor("chat Bert: hi Anna"));

    // Bert takes Red and is ready; the host closes the open position, is ready and starts.
    bert.Steps("colour " + std::to_string(kRed) + "\nready\n");
    ASSERT_TRUE(anna.WaitFor(" Bert/4/1"));
    anna.Steps("close\ncolour " + std::to_string(kBlue) + "\nready\nclick " + std::to_string(kLobbyStart) + "\n");
    ASSERT_TRUE(anna.WaitFor("running player="));
    ASSERT_TRUE(bert.WaitFor("running player="));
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
    const Point blue = anna.PositionIn(start, kBlueTank);
    const Point second = anna.PositionIn(start, kBlueSecondTank);
    const Point red = anna.PositionIn(start, kRedTank);
    const Point blueGoal{blue.x + 30, blue.z};
    const Point redGoal{red.x - 30, red.z};
    const auto order = [](int tank, const Point& goal) {
        return "select " + std::to_string(tank) + "\nsend " + std::to_string(goal.x) + " " + std::to_string(goal.z) + "\n";
    };
    anna.Steps(order(kBlueTank, blueGoal));
    bert.Steps(order(kRedTank, redGoal) + "forge " + std::to_string(kBlueSecondTank) + " " +
               std::to_string(second.x) + " " + std::to_string(second.z + 40) + "\n");

    // After 300 turns both agree on everything: draws, checks and every object's position.
    for (Peer* peer : {&anna, &bert}) {
        peer->Steps("report 300 1 4 13\n");
    }
    ASSERT_TRUE(anna.WaitFor("state turn=300 ", kPlay));
    ASSERT_TRUE(bert.WaitFor("state turn=300 ", kPlay));
    const std::string end = anna.Line("state turn=300 ");
    EXPECT_EQ(end, bert.Line("state turn=300 "));
    // The host's game shows Bert's tank where Bert sent it, its own where it went, and the
    // forged order ran on neither.
    EXPECT_LT(Distance(anna.PositionIn(end, kRedTank), redGoal), 6.0f) << end;
    EXPECT_LT(Distance(anna.PositionIn(end, kBlueTank), blueGoal), 6.0f) << end;
    EXPECT_LT(Distance(anna.PositionIn(end, kBlueSecondTank), second), 0.5f) << end;
    EXPECT_EQ(anna.Count("screen Bert loading finished\n"), 1u);
    EXPECT_EQ(bert.Count("screen Anna loading finished\n"), 1u);

    // A pause on one pauses both; a second, on the other, resumes both.
    bert.Steps("press " + std::to_string(kSpaceScan) + "\n");
    EXPECT_TRUE(anna.WaitFor("paused 1"));
    EXPECT_TRUE(bert.WaitFor("paused 1"));
    anna.Steps("press " + std::to_string(kSpaceScan) + "\n");
    EXPECT_TRUE(anna.WaitFor("paused 0", kStep, 2));
    EXPECT_TRUE(bert.WaitFor("paused 0", kStep, 2));
}

TEST_F(GamePeers, ThreePlayersOneByAddressPlayTwoAgainstOneAndAreToldWhoLeaves) {
    Peer& anna = Start("Anna");
    const int port = Host(anna);
    ASSERT_GT(port, 0);
    Peer& bert = Start("Bert", {"--port", std::to_string(port)});
    JoinFromList(bert);
    // The third player's VHT.ini names the host: Join goes to the lobby at once.
    Peer& carl = Start("Carl", {"--port", std::to_string(port), "--host-addr", "127.0.0.1"});
    carl.Steps("click " + std::to_string(kNetworkButton) + "\nclick " + std::to_string(kJoinButton) + "\n");
    ASSERT_TRUE(bert.WaitFor("active lobby"));
    ASSERT_TRUE(carl.WaitFor("active lobby"));
    ASSERT_TRUE(anna.WaitFor(" Bert/0/0"));
    ASSERT_TRUE(anna.WaitFor(" Carl/0/0"));
    bert.Steps("colour " + std::to_string(kRed) + "\nready\n");
    carl.Steps("colour " + std::to_string(kGreen) + "\nready\n");
    ASSERT_TRUE(anna.WaitFor(" Bert/4/1"));
    ASSERT_TRUE(anna.WaitFor(" Carl/2/1"));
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
        const Point at = anna.PositionIn(start, tank);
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
    carl.Process().Signal(SIGKILL);
    const std::string left = "screen Player Carl left the game!";
    ASSERT_TRUE(anna.WaitFor(left, kPlay));
    ASSERT_TRUE(bert.WaitFor(left, kPlay));
    for (Peer* peer : {&anna, &bert}) {
        peer->Steps("report 420 1 7 13\n");
    }
    ASSERT_TRUE(anna.WaitFor("state turn=420 ", kPlay));
    ASSERT_TRUE(bert.WaitFor("state turn=420 ", kPlay));
    EXPECT_EQ(anna.Line("state turn=420 "), bert.Line("state turn=420 "));
    EXPECT_EQ(anna.Count(left), 1u);
    EXPECT_EQ(bert.Count(left), 1u);

    // The host leaves through the game menu: Bert hears "Server disconnected!" and is back on
    // the menu's game page without a session.
    anna.Steps("press " + std::to_string(kEscapeScan) + "\nclick " + std::to_string(kGameBackButton) + "\nanswer yes\n");
    ASSERT_TRUE(anna.WaitFor("active box Leave the game?"));
    ASSERT_TRUE(anna.WaitFor("network 0", kStep, 2));
    ASSERT_TRUE(bert.WaitFor("active box Server disconnected!", kPlay));
    bert.Steps("answer ok\n");
    EXPECT_TRUE(bert.WaitFor("active menu page=1"));
    EXPECT_TRUE(bert.WaitFor("network 0", kStep, 2));
}

}  // namespace
