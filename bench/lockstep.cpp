// The lockstep on 127.0.0.1 against raw ENet doing the same work in the same run: two players run
// 1,000 turns of 10 commands each flat out (target: at most 1.2x the raw time), each turn a packet
// of the same bytes each way and a wait for the other's; and the wire bytes a player costs per
// second in an idle game at 10 turns a second (target: under 1 KB/s), counted by a relay on the
// one link between the two.

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "Network/Network.h"
#include "Ratios.h"
#include "support/NetSessions.h"
#include "support/TestGameAdapter.h"

namespace {

// Drives two lockstep players from one thread and compares the cost with bare ENet hosts
// exchanging reliable packets of the same size. A Player is attached, started and then led by its
// epoch: TurnStep tells whether the turn can run, EndTurn closes it, and the epoch moves on. Match
// joins two players directly; the idle benchmark puts a CountingRelay between them, whose own
// thread forwards datagrams and adds up their sizes in an atomic counter.
constexpr int kTurns = 1000;
constexpr int kCommands = 10;
constexpr std::size_t kTurnBytes = network::kTurnHeaderBytes + kCommands * network::kCommandBytes;

struct Player {
    std::unique_ptr<network::Network> net;
    testsupport::TestGameAdapter adapter;
    math::RandomNG random{1};
    std::vector<network::NetCommand> pending;
    std::int32_t epoch = 0;

    // Hands over the addresses of this object's own members, so net must be set first and the
    // Player must stay in place from here on.
    void Attach() {
        net->UseAdapter(&adapter);
        net->UseGenerator(&random);
    }
    // Runs one turn if the network lets it. On false the Player's own fields are unchanged, so the
    // caller can ask again with the same epoch.
    bool Step() {
        if (!net->TurnStep(epoch)) {
            return false;
        }
        adapter.ran.clear();
        for (int i = 0; i < kCommands; ++i) {
            // Commands carry the epoch of the turn being closed, so they are built before the
            // increment: in turn 4 all ten are stamped 4, with first fields 7 to 16.
            pending.push_back({7 + i, epoch, i, 0, 1.0f, 2.0f, 3.0f});
        }
        net->EndTurn(pending);
        ++epoch;
        return true;
    }
};

// A host and a joiner, ready to play.
struct Match {
    Match() {
        testsupport::UseLoopbackSessions();
        host.net = testsupport::HostSession();
        ann.net = testsupport::JoinSession(*host.net, L"Ann");
        ok = ann.net->IsNetworkGame && testsupport::AllListed({host.net.get(), ann.net.get()});
        host.Attach();
        ann.Attach();
        host.net->StartGame();
        ann.net->StartGame();
        while (ok && !(host.net->AllPeersReady() && ann.net->AllPeersReady())) {
            std::this_thread::yield();
        }
    }
    Player host, ann;
    bool ok = false;
};

void BM_LockstepTurns(benchmark::State& state) {
    Match match;
    if (!match.ok) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state) {
        // Epochs run on between iterations, so the goal is relative: the second pass goes from
        // 1000 to 2000. Both players stop exactly there and start the next pass level.
        const std::int32_t until = match.host.epoch + kTurns;
        while (match.host.epoch < until || match.ann.epoch < until) {
            // The single | evaluates both sides, so the second player gets its try even when the
            // first has moved; || would skip it.
            const bool moved = (match.host.epoch < until && match.host.Step()) |
                               (match.ann.epoch < until && match.ann.Step());
            if (!moved) {
                std::this_thread::yield();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTurns);
}
BENCHMARK(BM_LockstepTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two raw ENet hosts in lockstep: each turn each sends its turn's bytes and waits for the other's.
void BM_RawEnetTurns(benchmark::State& state) {
    enet_initialize();
    ENetAddress any{ENET_HOST_ANY, 0};
    ENetHost* a = enet_host_create(&any, 2, 1, 0, 0);
    ENetHost* b = enet_host_create(nullptr, 2, 1, 0, 0);
    ENetAddress bound;
    enet_socket_get_address(a->socket, &bound);
    ENetAddress to;
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = bound.port;
    ENetPeer* fromB = enet_host_connect(b, &to, 1, 0);
    ENetPeer* fromA = nullptr;
    ENetEvent event;
    // Both ends are serviced in turn on this thread. Each round waits at most 1 ms, so the attempt
    // gives up after about 5 seconds.
    for (int i = 0; i < 5000 && (!fromA || fromB->state != ENET_PEER_STATE_CONNECTED); ++i) {
        if (enet_host_service(a, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
            fromA = event.peer;
        }
        enet_host_service(b, &event, 0);
    }
    if (!fromA) {
        state.SkipWithError("no connection");
        return;
    }
    const std::vector<std::uint8_t> turn(kTurnBytes, 7);
    // Polls without waiting and passes over other events until a packet arrives; the receiver owns
    // that packet and has to free it.
    const auto receiveOne = [&](ENetHost* host) {
        while (true) {
            if (enet_host_service(host, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                return;
            }
        }
    };
    for (auto _ : state) {
        for (int t = 0; t < kTurns; ++t) {
            enet_peer_send(fromA, 0, enet_packet_create(turn.data(), turn.size(), ENET_PACKET_FLAG_RELIABLE));
            enet_peer_send(fromB, 0, enet_packet_create(turn.data(), turn.size(), ENET_PACKET_FLAG_RELIABLE));
            // Both sends go out before either receive: receiveOne services a single host, so
            // waiting on a for a packet still queued in b would never end.
            enet_host_flush(a);
            enet_host_flush(b);
            receiveOne(a);
            receiveOne(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTurns);
    enet_host_destroy(b);
    enet_host_destroy(a);
}
BENCHMARK(BM_RawEnetTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

// A relay between the joiner and the host that counts the datagrams' bytes, with the 28 bytes of
// IPv4 and UDP headers each carries on the wire.
struct CountingRelay {
    explicit CountingRelay(std::uint16_t hostPort) {
        enet_initialize();
        outside = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        inside = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        ENetAddress local{0, 0};
        enet_address_set_host_ip(&local, "127.0.0.1");
        for (ENetSocket socket : {outside, inside}) {
            enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
            enet_socket_bind(socket, &local);
        }
        ENetAddress bound;
        enet_socket_get_address(outside, &bound);
        port = bound.port;
        enet_address_set_host_ip(&host, "127.0.0.1");
        host.port = hostPort;
        worker = std::thread([this] { Run(); });
    }
    ~CountingRelay() {
        // The thread has to end before the sockets it uses are destroyed.
        stop = true;
        worker.join();
        enet_socket_destroy(outside);
        enet_socket_destroy(inside);
    }

    void Run() {
        std::vector<std::uint8_t> bytes(65536);
        ENetAddress joiner{0, 0};
        while (!stop) {
            enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
            bool moved = false;
            for (ENetSocket from : {outside, inside}) {
                ENetBuffer buffer{bytes.data(), bytes.size()};
                ENetAddress sender;
                const int n = enet_socket_receive(from, &sender, &buffer, 1);
                if (n <= 0) {
                    continue;
                }
                moved = true;
                // Counted once, on arrival and in either direction: a datagram of 100 bytes adds
                // 128.
                wire += static_cast<std::uint64_t>(n) + 28;
                buffer.dataLength = static_cast<std::size_t>(n);
                if (from == outside) {
                    // The joiner's address is learned from its datagrams. Until one has come its
                    // port is 0, and anything from the host is counted but not passed on.
                    joiner = sender;
                    enet_socket_send(inside, &host, &buffer, 1);
                } else if (joiner.port != 0) {
                    enet_socket_send(outside, &joiner, &buffer, 1);
                }
            }
            if (!moved) {
                // Only outside is waited on, so a datagram from the host can sit for about 1 ms;
                // the short limit also lets the loop notice stop.
                enet_socket_wait(outside, &wait, 1);
            }
        }
    }

    // outside faces the joiner and inside faces the host, which sees the inside socket's address
    // as its peer.
    ENetSocket outside, inside;
    ENetAddress host;
    std::uint16_t port = 0;
    std::atomic<std::uint64_t> wire{0};
    std::atomic<bool> stop{false};
    std::thread worker;
};

void BM_IdleWireBytes(benchmark::State& state) {
    testsupport::UseLoopbackSessions();
    Player host, ann;
    host.net = testsupport::HostSession();
    CountingRelay relay(host.net->Interface().GetLocalPort());
    ann.net = testsupport::MakePlayer(L"Ann");
    ann.net->Interface().SetPort(relay.port);
    if (!ann.net->Interface().Connect(L"127.0.0.1") || !testsupport::AllListed({host.net.get(), ann.net.get()})) {
        state.SkipWithError("no session through the relay");
        return;
    }
    host.Attach();
    ann.Attach();
    host.net->StartGame();
    ann.net->StartGame();
    using Clock = std::chrono::steady_clock;
    constexpr int kIdleTurns = 30;
    for (auto _ : state) {
        const std::uint64_t before = relay.wire;
        const auto start = Clock::now();
        for (int t = 0; t < kIdleTurns; ++t) {
            for (Player* p : {&host, &ann}) {
                while (!p->net->TurnStep(p->epoch)) {
                    std::this_thread::yield();
                }
                // pending is never filled in this benchmark, so these turns are closed without
                // commands.
                p->net->EndTurn(p->pending);
                ++p->epoch;
            }
            // Deadlines count from the start and not from the last turn, so lateness does not add
            // up: turn 0 ends at 100 ms and turn 29 at 3 seconds.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * (t + 1)));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["wire_bytes_per_player_per_s"] = static_cast<double>(relay.wire - before) / 2.0 / seconds;
    }
}
BENCHMARK(BM_IdleWireBytes)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // UseRealTime adds /real_time to a benchmark's name, so the names here need it too.
    return benchratios::Main(argc, argv, {
        {"BM_LockstepTurns/real_time", "BM_RawEnetTurns/real_time", 1.2, true},
    });
}
