// Games of three player processes (LinkPeer) on 127.0.0.1 that lose or keep out players: one
// that comes late, one that dies at a turn drawn from a seed. The survivors must run the same
// records, in the same order, to the end.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "WaitFor.h"

namespace {

using std::chrono::milliseconds;
using testsupport::Process;

// A UDP port nobody uses now on 127.0.0.1.
std::string FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the port is 0, which asks the system to pick a free one when the socket is bound.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    // Reads back the port the system picked. The size goes in as the room available and comes out
    // as the length written.
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    // Closed before the number is returned, since the host process has to bind the same port
    // itself.
    close(s);
    return std::to_string(ntohs(address.sin_port));
}

// A game of three LinkPeers: the host first, then the two joiners once it listens.
class Game {
public:
    // The extra arguments are indexed by player, so there must be three lists, empty ones
    // included. The port is drawn before the first process starts, because all three get it on
    // their command lines.
    Game(int turns, const std::vector<std::vector<std::string>>& extra, const std::string& silentMs = "3000")
        : m_port(FreePort()) {
        const std::vector<std::string> common = {"--players", "3", "--pace", "20", "--silent", silentMs};
        for (int i = 0; i < 3; ++i) {
            testsupport::Args args = {VHT_LINK_PEER};
            if (i == 0) {
                // The host takes its port and the number of turns; a joiner also needs the address
                // before them.
                args.insert(args.end(), {"host", m_port, std::to_string(turns)});
            } else {
                args.insert(args.end(), {"join", "127.0.0.1", m_port, std::to_string(turns)});
            }
            args.insert(args.end(), common.begin(), common.end());
            args.insert(args.end(), {"--name", "Player" + std::to_string(i)});
            args.insert(args.end(), extra[i].begin(), extra[i].end());
            m_players.push_back(std::make_unique<Process>(args));
            // A joiner has nothing to connect to before the host listens, so the loop stops here
            // after the first player until the host says so.
            if (i == 0 && !WaitFor([&] { return m_players[0]->Printed("hosting"); }, milliseconds(30000))) {
                ADD_FAILURE() << "no session: " << m_players[0]->Output();
                return;
            }
        }
    }

    const std::string& Port() const { return m_port; }
    Process& Player(int i) { return *m_players[static_cast<std::size_t>(i)]; }

    // Exited and drained are two steps: a process can be gone while its last output is still to be
    // read, and the results are taken from that output. The limit given is for the game; the
    // output then gets five seconds.
    bool Ended(milliseconds limit) {
        return WaitFor([&] { return Player(0).Exited() && Player(1).Exited() && Player(2).Exited(); }, limit) &&
               WaitFor([&] { return Player(0).Drained() && Player(1).Drained() && Player(2).Drained(); },
                       milliseconds(5000));
    }

private:
    std::string m_port;
    std::vector<std::unique_ptr<Process>> m_players;
};

// The fields of a result that must agree among players that stayed to the end.
std::string Outcome(Process& p) {
    // Joined into one string, so a single comparison covers all five fields and a failure prints
    // them side by side.
    auto r = testsupport::Result(p.Output());
    return r["turns"] + " " + r["peers"] + " " + r["sync"] + " " + r["digest"] + " " + r["ran"];
}

TEST(PlayersTest, APeerConnectingToARunningGameIsRefusedAndTheGameGoesOn) {
    // 300 turns, so that the late player, who starts at turn 100, comes while the game is still
    // going.
    Game game(300, {{}, {}, {}});
    // The line break is part of the text looked for, so a longer number that starts with the same
    // digits does not match.
    ASSERT_TRUE(WaitFor([&] { return game.Player(0).Printed("turn 100\n"); }, milliseconds(60000)))
        << game.Player(0).Output();
    // The late player must end by itself with status 2. It is given four players, one more than
    // the running game has.
    Process late({VHT_LINK_PEER, "join", "127.0.0.1", game.Port(), "10", "--players", "4"});
    ASSERT_TRUE(WaitFor([&] { return late.Exited(); }, milliseconds(30000)));
    EXPECT_EQ(late.Status(), 2) << late.Output();
    ASSERT_TRUE(game.Ended(milliseconds(90000)));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(game.Player(i).Status(), 0) << game.Player(i).Output();
    }
    // The host still counts three players, so the refused one was not taken in even for a time
    // that shows in its result.
    EXPECT_EQ(testsupport::Number(testsupport::Result(game.Player(0).Output()), "peers"), 3);
    EXPECT_EQ(Outcome(game.Player(0)), Outcome(game.Player(1)));
    EXPECT_EQ(Outcome(game.Player(0)), Outcome(game.Player(2)));
}

TEST(PlayersTest, APlayerKilledAtAnyTurnLeavesTheSurvivorsIdentical) {
    struct Case {
        int victim;  // 0 the host, 1 and 2 the joiners
        int turn;
        const char* how;  // "" a plain kill, "--split" or "--split-high": its turn reaches one other
    };
    // Cases of their own, then kills drawn from seeds.
    std::vector<Case> cases = {
        {0, 12, "--split"}, {0, 17, "--split-high"}, {1, 9, "--split"}, {2, 23, "--split"}, {1, 30, "--split-high"},
    };
    const char* const hows[] = {"", "--split", "--split-high"};
    for (unsigned seed = 1; seed <= 5; ++seed) {
        // A generator for each seed, so the kill of one seed stays the same when seeds are added
        // or removed.
        std::mt19937 draw(seed);
        // The draws stand in a braced list, which C++ evaluates from left to right, so a seed
        // always gives the same victim, turn and way. The turn lies between 2 and 41, well before
        // the game's last at 60.
        cases.push_back({static_cast<int>(draw() % 3), static_cast<int>(2 + draw() % 40), hows[draw() % 3]});
    }
    // Four games at a time.
    for (std::size_t first = 0; first < cases.size(); first += 4) {
        std::vector<std::unique_ptr<Game>> games;
        // The second condition cuts the last group short: ten cases run as four, four and two.
        for (std::size_t i = first; i < cases.size() && i < first + 4; ++i) {
            std::vector<std::vector<std::string>> extra(3);
            extra[static_cast<std::size_t>(cases[i].victim)] = {"--die-at", std::to_string(cases[i].turn)};
            // A plain kill adds nothing. An empty string would be passed on as an argument of its
            // own.
            if (*cases[i].how) {
                extra[static_cast<std::size_t>(cases[i].victim)].push_back(cases[i].how);
            }
            games.push_back(std::make_unique<Game>(60, extra));
        }
        // All games of the group are already running when the first is checked, so the waits
        // overlap.
        for (std::size_t g = 0; g < games.size(); ++g) {
            const Case& c = cases[first + g];
            SCOPED_TRACE("player " + std::to_string(c.victim) + " killed at turn " + std::to_string(c.turn) + " " +
                         c.how);
            Game& game = *games[g];
            ASSERT_TRUE(game.Ended(milliseconds(120000)));
            std::vector<int> survivors;
            for (int i = 0; i < 3; ++i) {
                if (i == c.victim) {
                    // 128 plus the signal number is how a killed process is reported, 137 here. It
                    // proves that the victim really died of the kill and did not finish its game.
                    EXPECT_EQ(game.Player(i).Status(), 128 + SIGKILL) << game.Player(i).Output();
                } else {
                    EXPECT_EQ(game.Player(i).Status(), 0) << game.Player(i).Output();
                    survivors.push_back(i);
                }
            }
            // One survivor is enough here, as the turns are part of the outcome compared next. The
            // number itself is needed, since two survivors that both stopped early would also be
            // equal.
            EXPECT_EQ(testsupport::Number(testsupport::Result(game.Player(survivors[0]).Output()), "turns"), 60);
            EXPECT_EQ(Outcome(game.Player(survivors[0])), Outcome(game.Player(survivors[1])))
                << game.Player(survivors[0]).Output() << game.Player(survivors[1]).Output();
        }
    }
}

TEST(PlayersTest, AStoppedPlayerIsNamedByTheOthersAndTheGameResumesAlike) {
    // The layer's own time-out of a silent link, longer than the stop.
    Game game(200, {{}, {}, {}}, "20000");
    ASSERT_TRUE(WaitFor([&] { return game.Player(2).Printed("turn 30\n"); }, milliseconds(60000)))
        << game.Player(2).Output();
    // A stopped process keeps its socket open, so to the others it is silent and not gone.
    game.Player(2).Signal(SIGSTOP);
    // The player is resumed only after both others have named it, so the stop lasts as long as
    // they need to notice.
    for (int i : {0, 1}) {
        EXPECT_TRUE(WaitFor([&] { return game.Player(i).Printed("waiting for Player2\n"); }, milliseconds(30000)))
            << game.Player(i).Output();
    }
    game.Player(2).Signal(SIGCONT);
    ASSERT_TRUE(game.Ended(milliseconds(90000)));
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(game.Player(i).Status(), 0) << game.Player(i).Output();
        // Nobody may report waiting for itself.
        EXPECT_FALSE(game.Player(i).Printed("waiting for Player" + std::to_string(i)));
    }
    EXPECT_EQ(Outcome(game.Player(0)), Outcome(game.Player(1)));
    EXPECT_EQ(Outcome(game.Player(0)), Outcome(game.Player(2)));
}

}  // namespace
