#pragma once
// The peer layer's readers of outside input as the fuzz programs drive them, over real sockets on
// 127.0.0.1: what any host may send to a session's links, and the LAN query and its answer.
//
// Layer messages: the first byte picks the side, the rest is a sequence of messages, each a
// 16-bit little-endian length and that many bytes (the last one cut where the input ends).
//   even: a bare connection to a hosting peer says them (a join, a link, a ready...), then leaves;
//   odd:  a bare host answers a peer's join with them (an accept, a welcome, more players...),
//         then leaves, and the peer's join ends one way or the other.
// LAN datagrams: the first byte picks the side, the rest follows the magic of a query (even:
// to a hosting peer) or of an answer (odd: to a peer that searches for sessions).
// Each input is followed by a datagram or a departure the peer answers, so that the input has
// been read before the next one comes.

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dplay/DPlay.h"
#include "Platform/dplay/Tuning.h"
#include "Platform/dplay/Wire.h"
#include "LoopbackTuning.h"
#include "WaitFor.h"

namespace fuzz {

namespace peer {

using std::chrono::milliseconds;

inline const dplay::GUID kFuzzApplication = {{0x46, 0x55, 0x5A, 0x5A}};

// The layer's time-outs short enough for many inputs a second, answers without a rate bound.
inline void Tune() {
    testsupport::UseLoopbackSessions();
    dplay::Tuning& tuning = dplay::GetTuning();
    tuning.joinTimeoutMs = 200;
    tuning.silentTimeoutMs = 1000;
    tuning.connectTimeoutMs = 200;
    tuning.enumerationAnswersPerSecond = 1000000;
}

// A peer whose handler counts the answers to its search and admits every join.
struct Listener {
    static dplay::HRESULT Handle(void* context, dplay::DWORD type, void*) {
        if (type == dplay::DPN_MSGID_ENUM_HOSTS_RESPONSE) {
            ++static_cast<Listener*>(context)->answers;
        }
        return dplay::DPN_OK;
    }
    std::atomic<int> answers{0};
    dplay::Peer peer;
};

inline bool HostSession(dplay::Peer& peer) {
    dplay::ApplicationDesc desc;
    desc.dwFlags = dplay::DPNSESSION_MIGRATE_HOST;
    desc.guidApplication = kFuzzApplication;
    desc.dwMaxPlayers = 8;
    desc.pwszSessionName = L"Fuzz";
    return peer.Host(desc, 0, dplay::DPNHOST_OKTOQUERYFORADDRESSING) == dplay::DPN_OK;
}

inline std::vector<std::vector<std::uint8_t>> Messages(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<std::uint8_t>> messages;
    for (std::size_t at = 0; at + 2 <= size;) {
        const std::size_t length = std::min<std::size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        messages.emplace_back(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    return messages;
}

// An ENet host of the fuzz program's own on 127.0.0.1.
inline ENetHost* BareHost(std::size_t peers, bool listening) {
    enet_initialize();
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    return enet_host_create(listening ? &address : nullptr, peers, 2, 0, 0);
}

inline std::uint16_t PortOf(ENetHost* host) {
    ENetAddress address;
    enet_socket_get_address(host->socket, &address);
    return address.port;
}

// Services `host` until `done` says so or the time is up; received packets go.
template <class Done>
void Service(ENetHost* host, milliseconds limit, Done done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    ENetEvent event;
    while (std::chrono::steady_clock::now() < until) {
        if (enet_host_service(host, &event, 2) > 0) {
            const bool stop = done(event);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
            if (stop) {
                return;
            }
        }
    }
}

inline void Say(ENetPeer* to, const std::vector<std::vector<std::uint8_t>>& messages) {
    for (const auto& m : messages) {
        enet_peer_send(to, 0, enet_packet_create(m.data(), m.size(), ENET_PACKET_FLAG_RELIABLE));
    }
}

// A bare connection says the messages to the hosting peer, then leaves.
inline void ToHost(const std::vector<std::vector<std::uint8_t>>& messages) {
    static Listener* const host = [] {
        Tune();
        auto* l = new Listener;
        l->peer.Initialize(l, &Listener::Handle, 0);
        HostSession(l->peer);
        return l;
    }();
    static ENetHost* const client = BareHost(1, false);
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = host->peer.GetLocalPort();
    ENetPeer* link = enet_host_connect(client, &address, 2, 0);
    if (!link) {
        return;
    }
    bool connected = false;
    Service(client, milliseconds(2000), [&](const ENetEvent& e) {
        connected = e.type == ENET_EVENT_TYPE_CONNECT;
        return connected || e.type == ENET_EVENT_TYPE_DISCONNECT;
    });
    if (connected) {
        Say(link, messages);
        enet_peer_disconnect_later(link, 0);
        Service(client, milliseconds(2000), [](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_DISCONNECT; });
    }
    enet_peer_reset(link);
}

// A bare host answers a peer's join with the messages, then leaves; the join ends.
inline void ToJoiner(const std::vector<std::vector<std::uint8_t>>& messages) {
    static ENetHost* const bare = [] {
        Tune();
        return BareHost(4, true);
    }();
    Listener joiner;
    joiner.peer.Initialize(&joiner, &Listener::Handle, 0);
    dplay::ApplicationDesc desc;
    desc.guidApplication = kFuzzApplication;
    dplay::Address address;
    dplay::ResolveAddress(L"127.0.0.1", PortOf(bare), address);
    std::atomic<bool> ended{false};
    std::thread join([&] {
        joiner.peer.Connect(desc, address, dplay::DPNCONNECT_SYNC);
        ended = true;
    });
    ENetPeer* link = nullptr;
    Service(bare, milliseconds(2000), [&](const ENetEvent& e) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            link = e.peer;
        }
        // The join's first message: the answers follow it.
        return e.type == ENET_EVENT_TYPE_RECEIVE || ended;
    });
    if (link) {
        Say(link, messages);
        enet_host_flush(bare);
        Service(bare, milliseconds(50), [&](const ENetEvent&) { return false; });
        enet_peer_disconnect_now(link, 0);
    }
    join.join();
    joiner.peer.Close(0);
    // Whatever else the peer still had under way with this host.
    for (std::size_t i = 0; i < bare->peerCount; ++i) {
        if (bare->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
            enet_peer_reset(&bare->peers[i]);
        }
    }
}

inline std::vector<std::uint8_t> Query() {
    std::vector<std::uint8_t> q(dplay::wire::kQueryMagic, dplay::wire::kQueryMagic + 4);
    q.push_back(dplay::wire::kVersion & 0xFF);
    q.push_back(dplay::wire::kVersion >> 8);
    q.insert(q.end(), kFuzzApplication.bytes, kFuzzApplication.bytes + 16);
    return q;
}

inline void SendDatagram(ENetSocket socket, std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    ENetBuffer buffer{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    enet_socket_send(socket, &address, &buffer, 1);
}

// Datagrams that came to `socket` within `limit`, until one starting with `magic` did.
inline std::vector<std::uint8_t> AwaitDatagram(ENetSocket socket, const std::uint8_t* magic, milliseconds limit) {
    std::vector<std::uint8_t> data(2048);
    std::vector<std::uint8_t> got;
    WaitFor([&] {
        ENetAddress from;
        ENetBuffer buffer{data.data(), data.size()};
        enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
        const int n = enet_socket_receive(socket, &from, &buffer, 1);
        if (n >= 4 && std::memcmp(data.data(), magic, 4) == 0) {
            got.assign(data.begin(), data.begin() + n);
            return true;
        }
        return false;
    }, limit);
    return got;
}

}  // namespace peer

inline void ReadLayerMessages(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const auto messages = peer::Messages(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        peer::ToHost(messages);
    } else {
        peer::ToJoiner(messages);
    }
}

inline void ReadLanDatagram(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    struct Sides {
        peer::Listener host;
        peer::Listener searcher;
        ENetHost* bare = nullptr;
        std::vector<std::uint8_t> answer;  // the host's own, which the searcher takes
    };
    static Sides* const sides = [] {
        peer::Tune();
        auto* s = new Sides;
        s->host.peer.Initialize(&s->host, &peer::Listener::Handle, 0);
        peer::HostSession(s->host.peer);
        s->bare = peer::BareHost(1, true);
        peer::SendDatagram(s->bare->socket, s->host.peer.GetLocalPort(), peer::Query());
        s->answer = peer::AwaitDatagram(s->bare->socket, dplay::wire::kAnswerMagic, 2000ms);
        // The searcher looks for sessions at the bare host's port for as long as the program runs.
        s->searcher.peer.Initialize(&s->searcher, &peer::Listener::Handle, 0);
        dplay::ApplicationDesc desc;
        desc.guidApplication = peer::kFuzzApplication;
        s->searcher.peer.EnumHosts(desc, peer::PortOf(s->bare), 1000000, 1000, 0xFFFFFFF, nullptr);
        return s;
    }();
    if (size == 0 || sides->answer.empty()) {
        return;
    }
    const bool query = data[0] % 2 == 0;
    std::vector<std::uint8_t> datagram(query ? dplay::wire::kQueryMagic : dplay::wire::kAnswerMagic,
                                       (query ? dplay::wire::kQueryMagic : dplay::wire::kAnswerMagic) + 4);
    datagram.insert(datagram.end(), data + 1, data + size);
    if (query) {
        // Its answer, if any, then that of a good query: the input has been read.
        peer::SendDatagram(sides->bare->socket, sides->host.peer.GetLocalPort(), datagram);
        peer::SendDatagram(sides->bare->socket, sides->host.peer.GetLocalPort(), peer::Query());
        peer::AwaitDatagram(sides->bare->socket, dplay::wire::kAnswerMagic, 1000ms);
        peer::AwaitDatagram(sides->bare->socket, dplay::wire::kAnswerMagic, 1ms);
    } else {
        const std::uint16_t searcher = sides->searcher.peer.GetLocalPort();
        const int before = sides->searcher.answers;
        peer::SendDatagram(sides->bare->socket, searcher, datagram);
        peer::SendDatagram(sides->bare->socket, searcher, sides->answer);
        WaitFor([&] { return sides->searcher.answers > before; }, 1000ms);
    }
}

}  // namespace fuzz
