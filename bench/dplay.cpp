// The peer layer on 127.0.0.1 against two raw ENet hosts doing the same work in the same run:
// a 64-byte message to the other player and its echo back (target: at most 1.5x the raw round
// trip), and 1 KB messages streamed to the other player (target: at least 1/1.3 of the raw rate).
// The raw baseline drives its sending host from the measuring thread, with no queue or thread
// between the caller and ENet; the echoing host has a thread of its own, as the layer's has.

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Platform/dplay/DPlay.h"
#include "Ratios.h"

namespace {

using namespace dplay;

const GUID kApp = {{0x42, 0x65, 0x6e, 0x63, 0x68}};
constexpr std::size_t kSmall = 64;
constexpr std::size_t kLarge = 1024;
// Messages per timed iteration of the streams: 1,000 of 1,024 bytes, about 1 MB.
constexpr int kBurst = 1000;

// ---- the layer ------------------------------------------------------------------------------

struct LayerPair {
    // One end of the session. Its address is the context handed to the peer, so it must stay where
    // it was built; the atomic counter already rules out copying it.
    struct Side {
        Peer peer;
        std::atomic<std::uint64_t> received{0};
        bool echo = false;
    };

    // Static, so that it can be passed as a plain function pointer; the context tells it which end
    // it serves. Messages other than received data are accepted and ignored, so the counter counts
    // data alone.
    static HRESULT Handle(void* context, DWORD type, void* message) {
        auto& side = *static_cast<Side*>(context);
        if (type == DPN_MSGID_RECEIVE) {
            const auto* m = static_cast<MsgReceive*>(message);
            if (side.echo) {
                side.peer.SendTo(m->dpnidSender, m->pReceiveData, m->dwReceiveDataSize,
                                 DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
            }
            // Raised before the notify, so a woken waiter sees the new value. The release pairs
            // with the acquire loads in WaitAtLeast.
            side.received.fetch_add(1, std::memory_order_release);
            side.received.notify_all();
        }
        return DPN_OK;
    }

    // The order matters: the host must be open before its port can be read, and the joiner needs
    // that port to connect. The connect is synchronous, so its result already says whether the
    // session stands.
    LayerPair() {
        host.echo = true;
        host.peer.Initialize(&host, &Handle, 0);
        joiner.peer.Initialize(&joiner, &Handle, 0);
        ApplicationDesc desc;
        desc.guidApplication = kApp;
        desc.pwszSessionName = L"Bench";
        host.peer.Host(desc, 0, 0);
        Address address;
        ResolveAddress(L"127.0.0.1", host.peer.GetLocalPort(), address);
        ok = joiner.peer.Connect(desc, address, DPNCONNECT_SYNC) == DPN_OK;
    }

    Side host;
    Side joiner;
    bool ok = false;
};

// Sleeps as the raw client does in its service call, instead of spinning against the threads
// it waits for.
void WaitAtLeast(const std::atomic<std::uint64_t>& counter, std::uint64_t value) {
    for (std::uint64_t now = counter.load(std::memory_order_acquire); now < value;
         now = counter.load(std::memory_order_acquire)) {
        counter.wait(now, std::memory_order_acquire);
    }
}

void BM_LayerRoundTrip64(benchmark::State& state) {
    LayerPair pair;
    if (!pair.ok) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<std::uint8_t> message(kSmall, 1);
    for (auto _ : state) {
        // Read before the send; read after it, the count could already include the echo, and the
        // wait would be for one that never comes.
        const std::uint64_t before = pair.joiner.received;
        // Without the no-loopback flag a send to the whole group would also come back to the
        // joiner itself and be counted as the echo.
        pair.joiner.peer.SendTo(DPNID_ALL_PLAYERS_GROUP, message.data(), message.size(),
                                DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        WaitAtLeast(pair.joiner.received, before + 1);
    }
}
BENCHMARK(BM_LayerRoundTrip64)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LayerStream1K(benchmark::State& state) {
    LayerPair pair;
    pair.host.echo = false;
    if (!pair.ok) {
        state.SkipWithError("no session");
        return;
    }
    std::vector<std::uint8_t> message(kLarge, 2);
    for (auto _ : state) {
        const std::uint64_t before = pair.host.received;
        for (int i = 0; i < kBurst; ++i) {
            pair.joiner.peer.SendTo(DPNID_ALL_PLAYERS_GROUP, message.data(), message.size(),
                                    DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK);
        }
        // Waiting for the host's count makes the figure the rate of delivery, not the rate at
        // which sends can be queued.
        WaitAtLeast(pair.host.received, before + kBurst);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_LayerStream1K)->Unit(benchmark::kMillisecond)->UseRealTime();

// ENet copies the bytes into the packet, so one message buffer serves every send. A packet that is
// sent successfully belongs to ENet and is not destroyed by the caller.
ENetPacket* Packet(const std::vector<std::uint8_t>& bytes) {
    return enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
}

// ---- raw ENet ---------------------------------------------------------------------------------

struct RawPair {
    // Port 0 lets the system pick a free port, which is then read back from the socket. The
    // connect call only starts the handshake, and both hosts must be serviced to finish it, so the
    // server's thread starts before the client waits, for at most 500 x 10 ms, or 5 seconds.
    RawPair() {
        enet_initialize();
        ENetAddress any;
        any.host = ENET_HOST_ANY;
        any.port = 0;
        // Two channels, numbered 0 and 1, are needed because the messages go out on channel 1.
        server = enet_host_create(&any, 4, 2, 0, 0);
        client = enet_host_create(nullptr, 4, 2, 0, 0);
        ENetAddress bound;
        enet_socket_get_address(server->socket, &bound);
        ENetAddress to;
        enet_address_set_host_ip(&to, "127.0.0.1");
        to.port = bound.port;
        link = enet_host_connect(client, &to, 2, 0);
        serverThread = std::thread([this] { Serve(); });
        ENetEvent event;
        for (int i = 0; i < 500 && !connected; ++i) {
            connected = enet_host_service(client, &event, 10) > 0 &&
                        event.type == ENET_EVENT_TYPE_CONNECT;
        }
    }
    ~RawPair() {
        // The thread must have ended before the hosts are destroyed, as it services the server
        // until it sees the flag. Its service call waits 1 ms at most, so the join is short.
        stop = true;
        serverThread.join();
        enet_host_destroy(client);
        enet_host_destroy(server);
    }

    // Once the thread runs, it alone services the server. An echo is built from the received
    // packet before that packet is destroyed, and flushed at once so it does not wait for the next
    // service call.
    void Serve() {
        ENetEvent event;
        while (!stop) {
            if (enet_host_service(server, &event, 1) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (echo) {
                    enet_peer_send(event.peer, 1,
                                   enet_packet_create(event.packet->data, event.packet->dataLength,
                                                      ENET_PACKET_FLAG_RELIABLE));
                    enet_host_flush(server);
                }
                enet_packet_destroy(event.packet);
                received.fetch_add(1, std::memory_order_release);
            }
        }
    }

    // Services the client until `count` messages came back to it.
    void ReceiveOnClient(int count) {
        ENetEvent event;
        while (count > 0) {
            if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
                --count;
            }
        }
    }

    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    // Owned by the client host and gone with it, so it is not released on its own.
    ENetPeer* link = nullptr;
    std::thread serverThread;
    std::atomic<bool> stop{false};
    // Atomic because the measuring thread changes it while the server's thread is already running.
    std::atomic<bool> echo{true};
    std::atomic<std::uint64_t> received{0};
    bool connected = false;
};

void BM_RawEnetRoundTrip64(benchmark::State& state) {
    RawPair pair;
    if (!pair.connected) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<std::uint8_t> message(kSmall, 1);
    for (auto _ : state) {
        enet_peer_send(pair.link, 1, Packet(message));
        // Sending only queues the packet; the flush puts it on the wire before the client starts
        // to wait.
        enet_host_flush(pair.client);
        pair.ReceiveOnClient(1);
    }
}
BENCHMARK(BM_RawEnetRoundTrip64)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawEnetStream1K(benchmark::State& state) {
    RawPair pair;
    pair.echo = false;
    if (!pair.connected) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<std::uint8_t> message(kLarge, 2);
    ENetEvent event;
    for (auto _ : state) {
        const std::uint64_t before = pair.received;
        for (int i = 0; i < kBurst; ++i) {
            enet_peer_send(pair.link, 1, Packet(message));
        }
        enet_host_flush(pair.client);
        // The client must be serviced while it waits: that handles the acknowledgements and sends
        // the rest of the reliable burst. Sleeping on the counter would stall it.
        while (pair.received.load(std::memory_order_acquire) < before + kBurst) {
            enet_host_service(pair.client, &event, 1);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_RawEnetStream1K)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// UseRealTime adds /real_time to the benchmarks' names, so it belongs here too. Both streams send
// 1,000 messages an iteration, so a time ratio of 1.3 equals a rate of 1/1.3, about 77% of raw.
int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_LayerRoundTrip64/real_time", "BM_RawEnetRoundTrip64/real_time", 1.5, true},
        {"BM_LayerStream1K/real_time", "BM_RawEnetStream1K/real_time", 1.3, true},
    });
}
