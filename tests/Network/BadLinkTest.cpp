// Two game processes, each in a network namespace of its own, on a link that loses and delays
// packets: each namespace has a tap device on a switch of its own, and a filter between the two
// switches delays each packet by 80 ms +- 20 ms each way; nftables in each namespace drops 5 % of
// what arrives (the filter drops them when nftables cannot run there). Cutting the link is
// stopping the filter: the switches then have nowhere to send. Only root can build this; without
// root, the tools or namespaces the tests skip.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "WaitFor.h"

namespace {

using std::chrono::milliseconds;
using testsupport::Args;
using testsupport::Number;
using testsupport::OnPath;
using testsupport::Process;
using testsupport::Result;
using testsupport::RunToEnd;

constexpr char kHostAddress[] = "10.77.0.1";
constexpr char kGuestAddress[] = "10.77.0.2";
constexpr char kPort[] = "14816";

class BadLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to make network namespaces";
        }
        for (const char* tool : {"ip", "vde_switch", "wirefilter"}) {
            if (!OnPath(tool)) {
                GTEST_SKIP() << tool << " is not installed";
            }
        }
        SweepKilledRuns();
        // Names of this run's own, so that runs side by side do not meet.
        const std::string id = std::to_string(getpid());
        for (int side = 0; side < 2; ++side) {
            const char letter = side == 0 ? 'a' : 'b';
            m_namespace[side] = "vhtlink" + id + letter;
            m_tap[side] = "vt" + id + letter;
            m_switch[side] = (m_dir / (std::string("switch-") + letter)).string();
        }
        if (RunToEnd({"ip", "netns", "add", m_namespace[0]}) != 0) {
            GTEST_SKIP() << "network namespaces cannot be made here";
        }
        m_made[0] = true;
        ASSERT_EQ(RunToEnd({"ip", "netns", "add", m_namespace[1]}), 0);
        m_made[1] = true;
        const char* addresses[] = {kHostAddress, kGuestAddress};
        for (int side = 0; side < 2; ++side) {
            m_switches[side] = std::make_unique<Process>(
                Args{"ip", "netns", "exec", m_namespace[side], "vde_switch", "-s", m_switch[side], "-t", m_tap[side]});
            ASSERT_TRUE(WaitFor([&] { return RunToEnd(InSide(side, {"ip", "link", "show", m_tap[side]})) == 0; }))
                << m_switches[side]->Output();
            ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(m_switch[side] + "/ctl"); }));
            ASSERT_EQ(RunToEnd(InSide(side, {"ip", "addr", "add", std::string(addresses[side]) + "/24", "dev", m_tap[side]})), 0);
            ASSERT_EQ(RunToEnd(InSide(side, {"ip", "link", "set", m_tap[side], "up"})), 0);
            ASSERT_EQ(RunToEnd(InSide(side, {"ip", "link", "set", "lo", "up"})), 0);
        }
        m_nftablesLoss = m_lossy && OnPath("nft");
        for (int side = 0; side < 2 && m_nftablesLoss; ++side) {
            const std::string rules = "table inet vhtlink { chain in { type filter hook input priority 0; iifname \"" +
                                      m_tap[side] + "\" numgen random mod 100 < 5 drop; }; }";
            m_nftablesLoss = RunToEnd(InSide(side, {"nft", rules})) == 0;
        }
        RecordProperty("loss", !m_lossy ? "none" : m_nftablesLoss ? "nftables" : "wirefilter");
        ASSERT_TRUE(JoinSwitches());
    }

    void TearDown() override {
        m_peers.clear();
        m_filter.reset();
        for (auto& s : m_switches) {
            s.reset();
        }
        for (int side = 0; side < 2; ++side) {
            if (m_made[side]) {
                RunToEnd({"ip", "netns", "del", m_namespace[side]});
            }
        }
    }

    // A run that was killed (a time-out of the test runner) leaves its namespaces behind; its
    // switches and filter end with it, at the end of their input. Those of live runs stay.
    static void SweepKilledRuns() {
        std::string list;
        RunToEnd({"ip", "netns", "list"}, &list);
        std::istringstream lines(list);
        std::string name;
        while (lines >> name) {
            if (name.rfind("vhtlink", 0) == 0 && name.size() > 8) {
                const long pid = std::strtol(name.c_str() + 7, nullptr, 10);
                if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                    RunToEnd({"ip", "netns", "del", name});
                }
            }
            lines.ignore(1 << 20, '\n');
        }
    }

    Args InSide(int side, Args command) const {
        command.insert(command.begin(), {"ip", "netns", "exec", m_namespace[side]});
        return command;
    }

    // The filter between the two switches; true once it has plugged into both.
    bool JoinSwitches() {
        Args filter{"wirefilter", "-v", m_switch[0] + ":" + m_switch[1], "-d", "80+20"};
        if (m_lossy && !m_nftablesLoss) {
            filter.insert(filter.end(), {"-l", "5"});
        }
        m_filter = std::make_unique<Process>(filter);
        return WaitFor([&] { return m_filter->Printed("starting"); }) && !m_filter->Exited();
    }

    // Starts the host, then the guest once the host listens.
    void StartPeers(int turns) {
        m_peers.push_back(std::make_unique<Process>(
            InSide(0, {VHT_LINK_PEER, "host", kPort, std::to_string(turns)})));
        ASSERT_TRUE(WaitFor([&] { return m_peers[0]->Printed("hosting"); })) << m_peers[0]->Output();
        m_peers.push_back(std::make_unique<Process>(
            InSide(1, {VHT_LINK_PEER, "join", kHostAddress, kPort, std::to_string(turns)})));
    }

    bool BothAt(int turn) {
        const std::string line = "turn " + std::to_string(turn) + "\n";
        return WaitFor([&] { return m_peers[0]->Printed(line) && m_peers[1]->Printed(line); }, milliseconds(60000));
    }

    // Both peers' results once both have ended with status 0.
    void Finish(milliseconds limit, std::map<std::string, std::string> (&results)[2]) {
        ASSERT_TRUE(WaitFor([&] { return m_peers[0]->Exited() && m_peers[1]->Exited(); }, limit));
        // Their last lines are there once their output has ended.
        WaitFor([&] { return m_peers[0]->Drained() && m_peers[1]->Drained(); }, milliseconds(2000));
        for (int side = 0; side < 2; ++side) {
            ASSERT_EQ(m_peers[side]->Status(), 0) << m_peers[side]->Output();
            results[side] = Result(m_peers[side]->Output());
            const std::string output = m_peers[side]->Output();
            const auto at = output.find("result ");
            std::printf("%s %s", side == 0 ? "host: " : "guest:", output.substr(at == std::string::npos ? 0 : at).c_str());
        }
    }

    testsupport::TempDir m_dir;
    std::string m_namespace[2];
    std::string m_tap[2];
    std::string m_switch[2];
    bool m_made[2] = {false, false};
    bool m_lossy = true;
    bool m_nftablesLoss = false;
    std::unique_ptr<Process> m_switches[2];
    std::unique_ptr<Process> m_filter;
    std::vector<std::unique_ptr<Process>> m_peers;
};

TEST_F(BadLinkTest, AThousandTurnsEndInSyncAndKeepThePace) {
    StartPeers(1000);
    std::map<std::string, std::string> results[2];
    Finish(milliseconds(170000), results);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* key : {"turns", "peers", "sync", "digest", "ran"}) {
        EXPECT_EQ(results[0][key], results[1][key]) << key;
    }
    EXPECT_EQ(Number(results[0], "peers"), 2);
    // Each side's order of a turn runs at the next: all but the last turn's from both.
    EXPECT_EQ(Number(results[0], "ran"), 2 * 999);
    // A turn waits at most for a lost packet's few resends (each waits twice as long as the one
    // before, from a round trip that a loaded machine stretches), far short of the silence
    // time-out. The pair can run only two turns a round trip (160 ms on average) against the
    // schedule's 200 ms, so those waits are made good slowly: lateness builds to a few seconds
    // and stays there instead of growing with the game.
    for (auto& r : results) {
        EXPECT_LE(Number(r, "maxgap"), 6000);
        EXPECT_LE(Number(r, "maxlate"), 10000);
        EXPECT_LE(Number(r, "elapsed"), 1000 * 100 + 10000) << "the game fell behind its pace";
    }
}

TEST_F(BadLinkTest, ACutOfThreeSecondsStallsBothThenPlayGoesOn) {
    StartPeers(150);
    ASSERT_TRUE(BothAt(50));
    m_filter.reset();
    // The cut's length is the case itself, not a wait for anything.
    std::this_thread::sleep_for(milliseconds(3000));
    ASSERT_TRUE(JoinSwitches());
    std::map<std::string, std::string> results[2];
    Finish(milliseconds(60000), results);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* key : {"peers", "sync", "digest", "ran"}) {
        EXPECT_EQ(results[0][key], results[1][key]) << key;
    }
    EXPECT_EQ(Number(results[0], "peers"), 2);
    for (auto& r : results) {
        EXPECT_GE(Number(r, "maxgap"), 2500) << "a player went on without the other's turns";
    }
}

TEST_F(BadLinkTest, ACutForGoodDropsTheSilentPlayerAndTheOtherGoesOn) {
    StartPeers(200);
    ASSERT_TRUE(BothAt(50));
    m_filter.reset();
    std::map<std::string, std::string> results[2];
    Finish(milliseconds(90000), results);
    ASSERT_FALSE(HasFatalFailure());
    // Each side hears the other fall silent and drops it after the layer's silence time-out.
    for (auto& r : results) {
        EXPECT_EQ(Number(r, "peers"), 1);
        EXPECT_EQ(Number(r, "turns"), 200);
        EXPECT_GE(Number(r, "maxgap"), 9000);
        EXPECT_LE(Number(r, "maxgap"), 20000);
    }
}

// The same link without the loss: nothing is ever resent.
class DelayOnlyLinkTest : public BadLinkTest {
protected:
    DelayOnlyLinkTest() { m_lossy = false; }
};

TEST_F(DelayOnlyLinkTest, TurnsAreLateByTheDelayOnly) {
    StartPeers(300);
    std::map<std::string, std::string> results[2];
    Finish(milliseconds(90000), results);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(results[0]["digest"], results[1]["digest"]);
    // The guest starts a one-way delay after the host and runs each turn that much behind it;
    // neither waits longer than a packet's way (at most 100 ms) past its place in the schedule.
    for (auto& r : results) {
        EXPECT_LE(Number(r, "meanlate"), 150);
        EXPECT_LE(Number(r, "maxlate"), 250);
    }
}

}  // namespace
