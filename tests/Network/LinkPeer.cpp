// One player of a network game, as its own process, for tests that put real links between
// players. It hosts or joins by address, waits until the game's players are all listed, runs
// the turns at the game's pace of ten a second with an order from its side each turn through a
// recording adapter, and prints a line every ten turns ("turn N"), then one result line:
//   result turns=N peers=P sync=S digest=D ran=R maxgap=MS meanlate=MS maxlate=MS elapsed=MS
// (peers: the players listed after the last turn; maxgap: the longest time between two turns;
// late: how long after its place in the ten-a-second schedule each turn ran, a late turn's
// followers running as soon as they can until the schedule is met again; elapsed: from the
// first turn to the last). Exit status 0 when
// every turn ran, 2 without a session, 3 when a turn waited longer than the stall limit, 4 on a
// failure of the layer (an out-of-sync check among them).
//
//   LinkPeer host <port> <turns> [stall-ms] [options]
//   LinkPeer join <address> <port> <turns> [stall-ms] [options]
// Options: --players N (the game's players, 2 unless given), --pace MS (the turn's length),
// --silent MS (the layer's time-out of a silent link), --die-at T (the process kills itself
// with SIGKILL right after its turn T+1 went out), --split (at T its turn goes to one other
// player only: the lowest id of the others unless --split-high), --name NAME (the player's name,
// "Host" or "Guest" unless given). While a turn waits, it prints "waiting for NAME" once for each
// player the turn has waited for two seconds.
// A joiner that is refused exits with status 2.

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "Network/Network.h"
#include "Network/PacketLayout.h"
#include "Platform/dplay/Tuning.h"
#include "support/TestGameAdapter.h"
#include "WaitFor.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The text each player sends once its last turn has run: the others' arrive behind all of their
// turn packets, so after them nobody waits on this player any more.
constexpr wchar_t kDoneText[] = L"done";
std::atomic<int> g_othersDone{0};

void OnText(std::int32_t, const std::wstring& text, std::uint8_t) {
    if (text == kDoneText) {
        ++g_othersDone;
    }
}

struct Options {
    int players = 2;
    milliseconds pace{100};
    long silentMs = 0;
    int dieAt = -1;
    bool split = false;
    bool splitHigh = false;
    std::wstring name;
};

// The turn packet EndTurn would send for `order`, to one other player only.
void SendTurnToOne(network::Network& net, math::RandomNG& random, const network::NetCommand& order, bool high) {
    std::vector<network::NetPeer> peers;
    net.GetPeers(peers);
    std::int32_t to = -1;
    for (const network::NetPeer& p : peers) {
        if (p.Id != net.LocalId && (to == -1 || (high ? p.Id > to : p.Id < to))) {
            to = p.Id;
        }
    }
    std::vector<std::uint8_t> packet(network::kTurnHeaderBytes + network::kCommandBytes);
    const std::int32_t fields[] = {net.LocalId, net.Turn, random.Next(32767), 1};
    packet[0] = network::kTurnPacket;
    std::memcpy(packet.data() + 1, fields, sizeof fields);
    std::memcpy(packet.data() + network::kTurnHeaderBytes, &order, sizeof order);
    net.Interface().SendTo(to, packet.data(), packet.size());
}

std::int32_t OtherPlayers(network::Network& net) {
    std::vector<network::NetPeer> peers;
    net.GetPeers(peers);
    return static_cast<std::int32_t>(peers.size()) - 1;
}

// FNV-1a over the records that ran, with their senders, in the order they ran.
std::uint64_t Digest(const std::vector<testsupport::RanCommand>& ran) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (const testsupport::RanCommand& r : ran) {
        mix(&r.Command, sizeof r.Command);
        mix(&r.Sender, sizeof r.Sender);
    }
    return hash;
}

int Usage() {
    std::fprintf(stderr, "usage: LinkPeer host <port> <turns> [stall-ms] [options] | join <address> <port> <turns> [stall-ms] [options]\n");
    return 1;
}

// The options after the positional arguments; false on one it does not know.
bool ReadOptions(int argc, char** argv, int from, Options& o) {
    for (int i = from; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = a == "--players" || a == "--pace" || a == "--silent" || a == "--die-at" || a == "--name";
        if (valued && i + 1 >= argc) {
            return false;
        }
        if (a == "--players") {
            o.players = std::stoi(argv[++i]);
        } else if (a == "--pace") {
            o.pace = milliseconds(std::stol(argv[++i]));
        } else if (a == "--silent") {
            o.silentMs = std::stol(argv[++i]);
        } else if (a == "--die-at") {
            o.dieAt = std::stoi(argv[++i]);
        } else if (a == "--name") {
            const std::string name = argv[++i];
            o.name.assign(name.begin(), name.end());
        } else if (a == "--split") {
            o.split = true;
        } else if (a == "--split-high") {
            o.split = o.splitHigh = true;
        } else {
            return false;
        }
    }
    return true;
}

int Run(int argc, char** argv) {
    if (argc < 4) {
        return Usage();
    }
    const bool hosting = std::strcmp(argv[1], "host") == 0;
    if (!hosting && (std::strcmp(argv[1], "join") != 0 || argc < 5)) {
        return Usage();
    }
    const int first = hosting ? 2 : 3;
    const std::string address = hosting ? "" : argv[2];
    const auto port = static_cast<std::uint32_t>(std::stoul(argv[first]));
    const int turns = std::stoi(argv[first + 1]);
    const bool stallGiven = argc > first + 2 && argv[first + 2][0] != '-';
    const milliseconds stallLimit{stallGiven ? std::stol(argv[first + 2]) : 30000};
    Options options;
    if (!ReadOptions(argc, argv, first + 2 + (stallGiven ? 1 : 0), options)) {
        return Usage();
    }

    // The game's own time-outs; the LAN query only at the other player's address.
    dplay::Tuning& tuning = dplay::GetTuning();
    tuning = dplay::Tuning{};
    tuning.enumerationTargets = {hosting ? std::string("127.0.0.1") : address};
    if (options.silentMs > 0) {
        tuning.silentTimeoutMs = static_cast<dplay::DWORD>(options.silentMs);
    }

    testsupport::TestGameAdapter adapter;
    math::RandomNG random{1};
    auto net = std::make_unique<network::Network>();
    net->InitSession();
    net->Interface().SetPort(port);
    net->Interface().SetPlayerName(!options.name.empty() ? options.name : hosting ? L"Host" : L"Guest");
    net->UseAdapter(&adapter);
    net->UseGenerator(&random);
    net->OnText = OnText;
    if (hosting) {
        net->Interface().SetSessionName(L"Battle");
        net->Interface().SetSessionMission(L"Demo");
        // A place more than the game has, so that a late joiner is refused by the game, not the
        // session's size.
        net->Interface().Host(options.players + 1);
        std::printf("hosting\n");
        std::fflush(stdout);
    } else if (!net->Interface().Connect(std::wstring(address.begin(), address.end()))) {
        std::fprintf(stderr, "no session at %s\n", address.c_str());
        return 2;
    }
    const auto serviced = [&](auto condition, milliseconds limit) {
        return WaitFor(
            [&] {
                net->DeliverEvents();
                return condition();
            },
            limit);
    };
    if (!serviced([&] { return OtherPlayers(*net) == options.players - 1 && net->LocalId != -1; },
                  milliseconds(30000))) {
        std::fprintf(stderr, "nobody joined\n");
        return 2;
    }
    net->StartGame();
    if (!serviced([&] { return net->AllPeersReady(); }, milliseconds(30000))) {
        std::fprintf(stderr, "the other player never started\n");
        return 2;
    }

    std::vector<network::NetCommand> pending;
    std::set<std::wstring> reported;
    const auto start = Clock::now();
    auto last = start;
    milliseconds maxGap{0};
    milliseconds maxLate{0};
    milliseconds totalLate{0};
    for (std::int32_t epoch = 0; epoch < turns; ++epoch) {
        const auto due = start + epoch * options.pace;
        std::this_thread::sleep_until(due);
        const auto step = [&] {
            if (net->TurnStep(epoch)) {
                return true;
            }
            for (const network::WaitingPeer& w : net->WaitingFor()) {
                if (Clock::now() - w.Since >= milliseconds(2000) && reported.insert(w.Name).second) {
                    std::printf("waiting for %ls\n", w.Name.c_str());
                    std::fflush(stdout);
                }
            }
            return false;
        };
        if (!serviced(step, stallLimit)) {
            std::fprintf(stderr, "turn %d waited over %lld ms\n", epoch, static_cast<long long>(stallLimit.count()));
            return 3;
        }
        const auto now = Clock::now();
        const auto late = std::chrono::duration_cast<milliseconds>(now - due);
        maxLate = std::max(maxLate, late);
        totalLate += late;
        maxGap = std::max(maxGap, std::chrono::duration_cast<milliseconds>(now - last));
        last = now;
        // What the mission does in a turn: a draw of the simulation and an order of this side.
        random.Next(100);
        network::NetCommand order;
        order.Type = 7 + epoch % 30;
        order.ObjectId = (hosting ? 100 : 200) + epoch % 7;
        order.Argument = epoch;
        order.X = static_cast<float>(epoch);
        if (epoch == options.dieAt && options.split) {
            SendTurnToOne(*net, random, order, options.splitHigh);
            // Long enough for the layer's thread to put it on the wire.
            std::this_thread::sleep_for(milliseconds(300));
            raise(SIGKILL);
        }
        pending.push_back(order);
        net->EndTurn(pending);
        if (epoch == options.dieAt) {
            std::this_thread::sleep_for(milliseconds(50));
            raise(SIGKILL);
        }
        if ((epoch + 1) % 10 == 0) {
            std::printf("turn %d\n", epoch + 1);
            std::fflush(stdout);
        }
    }
    const std::int32_t others = OtherPlayers(*net);
    std::printf("result turns=%d peers=%d sync=%d digest=%016llx ran=%zu maxgap=%lld meanlate=%lld maxlate=%lld elapsed=%lld\n",
                turns, others + 1, net->LastSyncRand, static_cast<unsigned long long>(Digest(adapter.ran)),
                adapter.ran.size(), static_cast<long long>(maxGap.count()),
                static_cast<long long>(turns > 0 ? totalLate.count() / turns : 0),
                static_cast<long long>(maxLate.count()),
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(last - start).count()));
    std::fflush(stdout);
    net->SendText(kDoneText, 0);
    serviced([&] { return g_othersDone >= OtherPlayers(*net); }, milliseconds(30000));
    net->Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failure: %s\n", e.what());
        return 4;
    }
}
