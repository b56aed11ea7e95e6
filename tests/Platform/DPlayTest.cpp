// The peer layer with real sessions on 127.0.0.1: several peers in this process, each with its
// own ENet host and thread, on free ports, with short time-outs.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dplay/DPlay.h"
#include "Platform/dplay/Tuning.h"
#include "Platform/dplay/Wire.h"
#include "WaitFor.h"

namespace {

using namespace dplay;
using std::chrono::milliseconds;

const GUID kApp = {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                    0xEE, 0xF0, 0x01}};
const GUID kOtherApp = {{0x01}};

struct Event {
    DWORD type;
    DPNID id;
    HRESULT code;
};

struct Message {
    DPNID sender;
    std::vector<std::uint8_t> bytes;
};

struct Answer {
    std::wstring sessionName;
    std::vector<std::uint8_t> reserved;
    GUID instance;
    DWORD maxPlayers;
    Address sender;
};

// One player: a peer whose handler records what reaches it.
class Node {
public:
    explicit Node(const std::wstring& name) {
        EXPECT_EQ(peer.Initialize(this, &Node::Handle, 0), DPN_OK);
        PlayerInfo info;
        info.dwInfoFlags = DPNINFO_NAME;
        info.pwszName = name.c_str();
        EXPECT_EQ(peer.SetPeerInfo(info, DPNSETPEERINFO_SYNC), DPN_OK);
    }

    HRESULT HostSession(DWORD maxPlayers, const std::wstring& name = L"Session",
                        const std::vector<std::uint8_t>& reserved = {}) {
        ApplicationDesc desc;
        desc.dwFlags = DPNSESSION_MIGRATE_HOST;
        desc.guidApplication = kApp;
        desc.dwMaxPlayers = maxPlayers;
        desc.pwszSessionName = name.c_str();
        desc.pvApplicationReservedData = reserved.empty() ? nullptr : reserved.data();
        desc.dwApplicationReservedDataSize = static_cast<DWORD>(reserved.size());
        return peer.Host(desc, 0, DPNHOST_OKTOQUERYFORADDRESSING);
    }

    HRESULT Join(std::uint16_t port, const GUID& application = kApp) {
        ApplicationDesc desc;
        desc.guidApplication = application;
        Address address;
        EXPECT_EQ(ResolveAddress(L"127.0.0.1", port, address), DPN_OK);
        return peer.Connect(desc, address, DPNCONNECT_SYNC);
    }

    std::uint16_t Port() const { return peer.GetLocalPort(); }

    std::vector<Event> Events() const {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<DPNID> Ids(DWORD type) const {
        std::vector<DPNID> ids;
        for (const Event& e : Events()) {
            if (e.type == type) {
                ids.push_back(e.id);
            }
        }
        return ids;
    }
    std::vector<DPNID> Created() const { return Ids(DPN_MSGID_CREATE_PLAYER); }
    std::size_t Count(DWORD type) const { return Ids(type).size(); }
    std::vector<Message> Received() const {
        std::lock_guard lock(mutex);
        return received;
    }
    std::size_t ReceivedCount() const {
        std::lock_guard lock(mutex);
        return received.size();
    }
    std::vector<Answer> Answers() const {
        std::lock_guard lock(mutex);
        return answers;
    }
    DPNID LocalId() const {
        for (const DPNID id : Created()) {
            if (Flags(id) & DPNPLAYER_LOCAL) {
                return id;
            }
        }
        return 0;
    }

    // Through the size protocol, as the game reads it.
    bool Info(DPNID id, std::wstring& name, DWORD& flags) const {
        std::size_t bytes = 0;
        if (peer.GetPeerInfo(id, nullptr, &bytes) != DPNERR_BUFFERTOOSMALL) {
            return false;
        }
        std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<PlayerInfo*>(buffer.data());
        if (peer.GetPeerInfo(id, info, &bytes) != DPN_OK) {
            return false;
        }
        name = info->pwszName;
        flags = info->dwPlayerFlags;
        return true;
    }
    std::wstring Name(DPNID id) const {
        std::wstring name;
        DWORD flags = 0;
        return Info(id, name, flags) ? name : L"?";
    }
    DWORD Flags(DPNID id) const {
        std::wstring name;
        DWORD flags = 0;
        Info(id, name, flags);
        return flags;
    }

    HRESULT Send(const void* data, std::size_t size,
                 DWORD flags = DPNSEND_GUARANTEED | DPNSEND_NOLOOPBACK) {
        return peer.SendTo(DPNID_ALL_PLAYERS_GROUP, data, size, flags);
    }

    std::atomic<HRESULT> admit{DPN_OK};
    // Runs on the layer's thread for each message received, after it is recorded.
    std::function<void(const MsgReceive&)> onReceive;

private:
    static HRESULT Handle(void* context, DWORD type, void* message) {
        Node& node = *static_cast<Node*>(context);
        std::lock_guard lock(node.mutex);
        switch (type) {
        case DPN_MSGID_CREATE_PLAYER:
            node.events.push_back({type, static_cast<MsgCreatePlayer*>(message)->dpnidPlayer, 0});
            break;
        case DPN_MSGID_DESTROY_PLAYER:
            node.events.push_back({type, static_cast<MsgDestroyPlayer*>(message)->dpnidPlayer, 0});
            break;
        case DPN_MSGID_HOST_MIGRATE:
            node.events.push_back({type, static_cast<MsgHostMigrate*>(message)->dpnidNewHost, 0});
            break;
        case DPN_MSGID_TERMINATE_SESSION:
            node.events.push_back(
                {type, 0, static_cast<MsgTerminateSession*>(message)->hResultCode});
            break;
        case DPN_MSGID_ASYNC_OP_COMPLETE:
            node.events.push_back({type, static_cast<MsgAsyncOpComplete*>(message)->hAsyncOp,
                                   static_cast<MsgAsyncOpComplete*>(message)->hResultCode});
            break;
        case DPN_MSGID_INDICATE_CONNECT:
            node.events.push_back({type, 0, 0});
            return node.admit;
        case DPN_MSGID_LINK_REFUSED:
            // The address for the id, the count left out for the code.
            node.events.push_back({type, static_cast<MsgLinkRefused*>(message)->address.host,
                                   static_cast<HRESULT>(static_cast<MsgLinkRefused*>(message)->count)});
            break;
        case DPN_MSGID_RECEIVE: {
            const auto* m = static_cast<MsgReceive*>(message);
            node.received.push_back(
                {m->dpnidSender, {m->pReceiveData, m->pReceiveData + m->dwReceiveDataSize}});
            if (node.onReceive) {
                node.onReceive(*m);
            }
            break;
        }
        case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
            const auto* m = static_cast<MsgEnumHostsResponse*>(message);
            const ApplicationDesc& d = *m->pApplicationDescription;
            const auto* reserved = static_cast<const std::uint8_t*>(d.pvApplicationReservedData);
            node.answers.push_back({d.pwszSessionName,
                                    {reserved, reserved + d.dwApplicationReservedDataSize},
                                    d.guidInstance, d.dwMaxPlayers, m->senderAddress});
            break;
        }
        default:
            break;
        }
        return DPN_OK;
    }

    mutable std::mutex mutex;
    std::vector<Event> events;
    std::vector<Message> received;
    std::vector<Answer> answers;

public:
    // Last: its thread stops before the records it writes go.
    Peer peer;
};

// A bare ENet client speaking whatever the test makes it say.
class RawClient {
public:
    // From a free port of `from` (any address unless given).
    explicit RawClient(std::size_t peers = 1, const char* from = nullptr) {
        enet_initialize();
        ENetAddress address{ENET_HOST_ANY, 0};
        if (from) {
            enet_address_set_host_ip(&address, from);
        }
        host = enet_host_create(from ? &address : nullptr, peers, 2, 0, 0);
    }
    ~RawClient() { enet_host_destroy(host); }

    ENetPeer* Connect(std::uint16_t port, bool waitForIt = true) {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        ENetPeer* peer = enet_host_connect(host, &address, 2, 0);
        if (waitForIt && !WaitFor(peer, ENET_EVENT_TYPE_CONNECT, milliseconds(3000))) {
            return nullptr;
        }
        return peer;
    }
    bool WaitFor(ENetPeer* peer, ENetEventType type, milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        ENetEvent event;
        while (std::chrono::steady_clock::now() < until) {
            if (enet_host_service(host, &event, 5) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    enet_packet_destroy(event.packet);
                } else if (event.type == type && event.peer == peer) {
                    return true;
                }
            }
        }
        return false;
    }
    void Send(ENetPeer* peer, enet_uint8 channel, const std::vector<std::uint8_t>& bytes) {
        enet_peer_send(peer, channel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    // Sends a datagram outside any connection.
    void SendDatagram(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        ENetBuffer buffer{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
        enet_socket_send(host->socket, &address, &buffer, 1);
    }
    // Datagrams that came back outside any connection, while servicing for `limit`.
    std::size_t CountAnswers(milliseconds limit) {
        std::size_t count = 0;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            ENetAddress from;
            std::uint8_t data[2048];
            ENetBuffer buffer{data, sizeof data};
            const int n = enet_socket_receive(host->socket, &from, &buffer, 1);
            if (n > 4 && std::memcmp(data, wire::kAnswerMagic, 4) == 0) {
                ++count;
            } else if (n <= 0) {
                std::this_thread::sleep_for(milliseconds(2));
            }
        }
        return count;
    }

    ENetHost* host;
};

std::vector<std::uint8_t> JoinBytes(const std::wstring& name, const GUID& application = kApp) {
    wire::Writer w;
    w.U8(wire::MsgJoin);
    w.U32(wire::kJoinMagic);
    w.U16(wire::kVersion);
    w.Guid(application);
    w.Text(name);
    return w.Bytes();
}

// A bare connection says `bytes` and is cut within `limit`.
void SendAndExpectDrop(std::uint16_t port, enet_uint8 channel,
                       const std::vector<std::uint8_t>& bytes, milliseconds limit) {
    RawClient raw;
    ENetPeer* peer = raw.Connect(port);
    ASSERT_NE(peer, nullptr);
    raw.Send(peer, channel, bytes);
    EXPECT_TRUE(raw.WaitFor(peer, ENET_EVENT_TYPE_DISCONNECT, limit));
}

std::vector<std::uint8_t> Query(const GUID& application = kApp) {
    std::vector<std::uint8_t> q(wire::kQueryMagic, wire::kQueryMagic + 4);
    q.push_back(wire::kVersion & 0xFF);
    q.push_back(wire::kVersion >> 8);
    q.insert(q.end(), application.bytes, application.bytes + 16);
    return q;
}

std::vector<std::uint8_t> Counter(std::uint32_t i) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &i, 4);
    return bytes;
}

class DPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tuning& tuning = GetTuning();
        tuning = Tuning{};
        tuning.enumerationTargets = {"127.0.0.1"};
        tuning.joinTimeoutMs = 300;
        tuning.silentTimeoutMs = 1500;
        tuning.connectTimeoutMs = 5000;
    }

    // A message from `from` reaches `to` (and the sender is the link it came on).
    static bool Reaches(Node& from, Node& to) {
        static std::uint32_t serial = 0x5EED0000;
        const std::vector<std::uint8_t> bytes = Counter(++serial);
        const DPNID sender = from.LocalId();
        if (from.Send(bytes.data(), bytes.size()) != DPN_OK) {
            return false;
        }
        return WaitFor([&] {
            const auto got = to.Received();
            return std::any_of(got.begin(), got.end(), [&](const Message& m) {
                return m.sender == sender && m.bytes == bytes;
            });
        });
    }
};

TEST_F(DPlayTest, JoinersShareIdsNamesAndCreationOrder) {
    Node host(L"Host"), ann(L"Ann"), twin(L"Ann");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_NE(host.Port(), 0);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    // Connect returns once its creations have been handled, its own last.
    ASSERT_EQ(ann.Created().size(), 2u);
    EXPECT_EQ(ann.Flags(ann.Created()[1]) & DPNPLAYER_LOCAL, DPNPLAYER_LOCAL);
    ASSERT_EQ(twin.Join(host.Port()), DPN_OK);
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3 && ann.Created().size() == 3; }));

    const std::vector<DPNID> ids = host.Created();
    EXPECT_EQ(ann.Created(), ids);
    EXPECT_EQ(twin.Created(), ids);
    EXPECT_NE(ids[0], 0u);
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);
    const std::vector<std::wstring> names = {L"Host", L"Ann", L"Ann"};
    Node* nodes[] = {&host, &ann, &twin};
    for (std::size_t n = 0; n < 3; ++n) {
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(nodes[n]->Name(ids[i]), names[i]);
            EXPECT_EQ((nodes[n]->Flags(ids[i]) & DPNPLAYER_LOCAL) != 0, n == i);
            EXPECT_EQ((nodes[n]->Flags(ids[i]) & DPNPLAYER_HOST) != 0, i == 0);
        }
    }
}

TEST_F(DPlayTest, NamesAreCutAtACharacterBoundary) {
    // 258 units and then a pair: the pair would make 260.
    std::wstring name(258, L'n');
    name += L'\U0001F600';
    Node host(name);
    ASSERT_EQ(host.HostSession(2, std::wstring(400, L's')), DPN_OK);
    Node ann(L"Ann");
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    EXPECT_EQ(ann.Name(ann.Created()[0]), std::wstring(258, L'n'));
    std::size_t bytes = 0;
    ASSERT_EQ(ann.peer.GetApplicationDesc(nullptr, &bytes), DPNERR_BUFFERTOOSMALL);
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* desc = reinterpret_cast<ApplicationDesc*>(buffer.data());
    ASSERT_EQ(ann.peer.GetApplicationDesc(desc, &bytes), DPN_OK);
    EXPECT_EQ(std::wstring(desc->pwszSessionName), std::wstring(kMaxNameUnits, L's'));
}

TEST(DPlayWireTest, ReceivedTextIsBoundedByItsBytesAndBadUnitsAreReplaced) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::wstring text;
    };
    const Case cases[] = {
        {"a pair", {2, 0, 0x3D, 0xD8, 0x00, 0xDE}, true, L"\U0001F600"},
        {"a lone high unit", {2, 0, 0x3D, 0xD8, 'a', 0}, true, L"\uFFFDa"},
        {"a lone low unit", {1, 0, 0x00, 0xDE}, true, L"\uFFFD"},
        {"a 0 unit ends it", {3, 0, 'a', 0, 0, 0, 'b', 0}, true, L"a"},
        {"more units than bytes", {3, 0, 'a', 0}, false, L""},
        {"a count of 260", {4, 1}, false, L""},
        {"no count", {1}, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wire::Reader r(c.bytes.data(), c.bytes.size());
        std::wstring text;
        EXPECT_EQ(r.Text(text), c.ok);
        if (c.ok) {
            EXPECT_EQ(text, c.text);
            EXPECT_TRUE(r.AtEnd());
        }
    }
}

TEST_F(DPlayTest, HostRefusesWhatItMustNotAdmit) {
    struct Case {
        const char* what;
        DWORD maxPlayers;
        HRESULT admit;
        GUID application;
        HRESULT expected;
    };
    const Case cases[] = {
        {"refused by the handler", 4, DPNERR_GENERIC, kApp, DPNERR_HOSTREJECTEDCONNECTION},
        {"full", 1, DPN_OK, kApp, DPNERR_SESSIONFULL},
        {"another game", 4, DPN_OK, kOtherApp, DPNERR_INVALIDAPPLICATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node host(L"Host");
        host.admit = c.admit;
        ASSERT_EQ(host.HostSession(c.maxPlayers), DPN_OK);
        Node refused(L"Refused");
        EXPECT_EQ(refused.Join(host.Port(), c.application), c.expected);
        EXPECT_TRUE(refused.Created().empty());
        EXPECT_EQ(host.Created().size(), 1u);
        EXPECT_EQ(refused.Send("x", 1), DPNERR_NOCONNECTION);
        if (c.maxPlayers > 1) {
            // The session goes on: a join it admits succeeds.
            host.admit = DPN_OK;
            Node later(L"Later");
            EXPECT_EQ(later.Join(host.Port()), DPN_OK);
            EXPECT_TRUE(WaitFor([&] { return host.Created().size() == 2; }));
        }
    }
}

TEST_F(DPlayTest, MessagesReachEveryOtherPlayerInOrder) {
    Node host(L"Host"), ann(L"Ann"), bob(L"Bob");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    ASSERT_EQ(bob.Join(host.Port()), DPN_OK);
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3 && ann.Created().size() == 3; }));

    const DPNID annId = ann.LocalId();
    constexpr std::uint32_t kCount = 10000;
    std::uint8_t buffer[16];
    for (std::uint32_t i = 0; i < kCount; ++i) {
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, &i, 4);
        ASSERT_EQ(ann.Send(buffer, sizeof buffer), DPN_OK);
        // The layer copied it: the buffer is the caller's again at once.
        std::memset(buffer, 0xFF, sizeof buffer);
    }
    for (Node* node : {&host, &bob}) {
        ASSERT_TRUE(WaitFor([&] { return node->ReceivedCount() >= kCount; }));
        const std::vector<Message> got = node->Received();
        ASSERT_EQ(got.size(), kCount);
        for (std::uint32_t i = 0; i < kCount; ++i) {
            std::uint32_t value;
            std::memcpy(&value, got[i].bytes.data(), 4);
            ASSERT_EQ(value, i);
            ASSERT_EQ(got[i].sender, annId);
            ASSERT_EQ(got[i].bytes.size(), sizeof buffer);
        }
    }
    EXPECT_EQ(ann.ReceivedCount(), 0u);
    EXPECT_TRUE(Reaches(bob, host));
    EXPECT_TRUE(Reaches(bob, ann));

    // Loop-back only when asked for; sizes and flags the layer does not take.
    ASSERT_EQ(host.Send("me", 2, DPNSEND_GUARANTEED), DPN_OK);
    // Bob's last message to every player may still reach the host after its own.
    EXPECT_TRUE(WaitFor([&] {
        const auto got = host.Received();
        return std::any_of(got.begin(), got.end(), [&](const Message& m) {
            return m.sender == host.LocalId() && m.bytes.size() == 2;
        });
    }));
    const std::vector<std::uint8_t> largest(kMaxMessageSize, 7);
    EXPECT_EQ(host.Send(largest.data(), largest.size()), DPN_OK);
    EXPECT_EQ(host.Send(largest.data(), largest.size() + 1), DPNERR_SENDTOOLARGE);
    EXPECT_EQ(host.Send("x", 1, DPNSEND_NOLOOPBACK), DPNERR_INVALIDFLAGS);
    EXPECT_TRUE(WaitFor([&] {
        const auto got = ann.Received();
        return std::any_of(got.begin(), got.end(), [](const Message& m) { return m.bytes.size() == kMaxMessageSize; });
    }));
}

// Sends from several threads of the caller (which go out on the host themselves while the layer's
// thread waits) and from the handler (which the thread sends) keep each one's order, and sending
// while the peer closes is refused or dropped, never more.
TEST_F(DPlayTest, SendsOfCallerThreadsAndOfTheHandlerKeepEachOnesOrder) {
    Node host(L"Host"), ann(L"Ann"), bob(L"Bob");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    ASSERT_EQ(bob.Join(host.Port()), DPN_OK);
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3 && ann.Created().size() == 3; }));
    const DPNID annId = ann.LocalId(), bobId = bob.LocalId();
    constexpr std::uint32_t kEach = 2000;
    constexpr std::uint8_t kAnswer = 2;
    const auto tagged = [](std::uint8_t tag, std::uint32_t i) {
        std::vector<std::uint8_t> bytes = Counter(i);
        bytes.insert(bytes.begin(), tag);
        return bytes;
    };
    // Ann answers each of Bob's messages from her handler, to every player.
    ann.onReceive = [&](const MsgReceive& m) {
        if (m.dpnidSender == bobId) {
            std::vector<std::uint8_t> answer(m.pReceiveData, m.pReceiveData + m.dwReceiveDataSize);
            answer[0] = kAnswer;
            EXPECT_EQ(ann.Send(answer.data(), answer.size()), DPN_OK);
        }
    };
    std::atomic<bool> closing{false};
    std::atomic<int> badResults{0};
    std::vector<std::thread> senders;
    for (std::uint8_t tag : {0, 1}) {
        senders.emplace_back([&, tag] {
            for (std::uint32_t i = 0; i < kEach; ++i) {
                const auto bytes = tagged(tag, i);
                ASSERT_EQ(ann.Send(bytes.data(), bytes.size()), DPN_OK);
            }
            // While the peer closes: each send is taken or refused for want of a session.
            while (!closing) {
                std::this_thread::yield();
            }
            for (std::uint32_t i = kEach; i < kEach + 500; ++i) {
                const auto bytes = tagged(tag, i);
                const HRESULT hr = ann.Send(bytes.data(), bytes.size());
                badResults += hr != DPN_OK && hr != DPNERR_NOCONNECTION;
            }
        });
    }
    for (std::uint32_t i = 0; i < kEach; ++i) {
        const auto bytes = tagged(9, i);
        ASSERT_EQ(bob.Send(bytes.data(), bytes.size()), DPN_OK);
    }
    // The host hears each of Ann's three streams whole and in order.
    const auto stream = [&](std::uint8_t tag) {
        std::vector<std::uint32_t> counters;
        for (const Message& m : host.Received()) {
            if (m.sender == annId && m.bytes.size() == 5 && m.bytes[0] == tag) {
                std::uint32_t value;
                std::memcpy(&value, m.bytes.data() + 1, 4);
                counters.push_back(value);
            }
        }
        return counters;
    };
    for (std::uint8_t tag : {0, 1, 2}) {
        ASSERT_TRUE(WaitFor([&] { return stream(tag).size() >= kEach; }, milliseconds(20000))) << int(tag);
        const std::vector<std::uint32_t> got = stream(tag);
        for (std::uint32_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i], i) << "stream " << int(tag);
        }
    }
    closing = true;
    EXPECT_EQ(ann.peer.Close(0), DPN_OK);
    for (std::thread& t : senders) {
        t.join();
    }
    EXPECT_EQ(badResults, 0);
    EXPECT_TRUE(WaitFor([&] { return host.Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{annId}; }));
    EXPECT_TRUE(Reaches(bob, host));
}

TEST_F(DPlayTest, RemovedAndClosingPlayersLeaveTheOthers) {
    Node host(L"Host"), ann(L"Ann"), bob(L"Bob");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    ASSERT_EQ(bob.Join(host.Port()), DPN_OK);
    const DPNID annId = ann.LocalId(), bobId = bob.LocalId();

    EXPECT_EQ(ann.peer.DestroyPeer(bobId), DPNERR_NOTHOST);
    ASSERT_EQ(host.peer.DestroyPeer(bobId), DPN_OK);
    EXPECT_TRUE(WaitFor([&] { return bob.Count(DPN_MSGID_TERMINATE_SESSION) == 1; }));
    EXPECT_TRUE(WaitFor([&] {
        return host.Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{bobId} &&
               ann.Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{bobId};
    }));
    EXPECT_EQ(bob.Count(DPN_MSGID_DESTROY_PLAYER), 0u);
    EXPECT_TRUE(Reaches(ann, host));

    ASSERT_EQ(ann.peer.Close(0), DPN_OK);
    EXPECT_TRUE(WaitFor([&] {
        return host.Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{bobId, annId};
    }));
    EXPECT_EQ(host.Count(DPN_MSGID_HOST_MIGRATE), 0u);
}

TEST_F(DPlayTest, HostLeavingHandsTheSessionToTheLowestId) {
    Node host(L"Host"), ann(L"Ann"), bob(L"Bob");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    ASSERT_EQ(bob.Join(host.Port()), DPN_OK);
    const DPNID hostId = host.LocalId(), annId = ann.LocalId(), bobId = bob.LocalId();
    ASSERT_LT(annId, bobId);

    ASSERT_EQ(host.peer.Close(0), DPN_OK);
    for (Node* node : {&ann, &bob}) {
        EXPECT_TRUE(WaitFor([&] {
            return node->Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{hostId} &&
                   node->Ids(DPN_MSGID_HOST_MIGRATE) == std::vector<DPNID>{annId};
        }));
    }
    EXPECT_NE(ann.Flags(annId) & DPNPLAYER_HOST, 0u);
    EXPECT_TRUE(Reaches(ann, bob));
    EXPECT_TRUE(Reaches(bob, ann));

    // The new host admits joins with fresh ids, but a migrated session is not offered.
    Node late(L"Late");
    ASSERT_EQ(late.Join(ann.Port()), DPN_OK);
    ASSERT_EQ(late.Created().size(), 3u);
    EXPECT_GT(late.LocalId(), bobId);
    EXPECT_TRUE(WaitFor([&] { return bob.Created().size() == 4; }));
    EXPECT_TRUE(Reaches(late, bob));
    RawClient probe;
    probe.SendDatagram(ann.Port(), Query());
    EXPECT_EQ(probe.CountAnswers(milliseconds(300)), 0u);
}

TEST_F(DPlayTest, TerminatedSessionEndsEverywhere) {
    Node host(L"Host"), ann(L"Ann");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    EXPECT_EQ(ann.peer.TerminateSession(), DPNERR_NOTHOST);
    ASSERT_EQ(host.peer.TerminateSession(), DPN_OK);
    for (Node* node : {&host, &ann}) {
        EXPECT_TRUE(WaitFor([&] { return node->Count(DPN_MSGID_TERMINATE_SESSION) == 1; }));
        EXPECT_EQ(node->Count(DPN_MSGID_DESTROY_PLAYER), 0u);
        EXPECT_EQ(node->Send("x", 1), DPNERR_NOCONNECTION);
    }
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(ann.Count(DPN_MSGID_HOST_MIGRATE), 0u);
}

TEST_F(DPlayTest, EnumerationFindsTheSessionAndAnswersExactQueriesOnly) {
    Node host(L"Host");
    const std::vector<std::uint8_t> reserved = {'D', 0, 'e', 0, 0, 0};
    ASSERT_EQ(host.HostSession(6, L"Lobby", reserved), DPN_OK);

    Node seeker(L"Seeker");
    DPNHANDLE handle = 0;
    ApplicationDesc desc;
    desc.guidApplication = kApp;
    ASSERT_EQ(seeker.peer.EnumHosts(desc, host.Port(), 3, 100, 200, &handle), DPN_OK);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(WaitFor([&] { return seeker.Ids(DPN_MSGID_ASYNC_OP_COMPLETE).size() == 1; }));
    EXPECT_EQ(seeker.Ids(DPN_MSGID_ASYNC_OP_COMPLETE)[0], handle);
    const std::vector<Answer> answers = seeker.Answers();
    ASSERT_EQ(answers.size(), 3u);  // one per try
    EXPECT_EQ(answers[0].sessionName, L"Lobby");
    EXPECT_EQ(answers[0].reserved, reserved);
    EXPECT_EQ(answers[0].maxPlayers, 6u);
    EXPECT_EQ(answers[0].sender.port, host.Port());
    EXPECT_EQ(answers[0].instance, answers[2].instance);
    // The listed session can be joined at the address that answered.
    ApplicationDesc join;
    join.guidApplication = kApp;
    EXPECT_EQ(seeker.peer.Connect(join, answers[0].sender, DPNCONNECT_SYNC), DPN_OK);

    RawClient probe;
    std::vector<std::uint8_t> longer = Query();
    longer.push_back(0);
    std::vector<std::uint8_t> shorter = Query();
    shorter.pop_back();
    for (const auto& wrong : {Query(kOtherApp), longer, shorter}) {
        probe.SendDatagram(host.Port(), wrong);
    }
    EXPECT_EQ(probe.CountAnswers(milliseconds(300)), 0u);
    // A flood of exact queries gets at most ten answers a second.
    for (int i = 0; i < 40; ++i) {
        probe.SendDatagram(host.Port(), Query());
    }
    const std::size_t answered = probe.CountAnswers(milliseconds(400));
    EXPECT_GE(answered, 1u);
    EXPECT_LE(answered, GetTuning().enumerationAnswersPerSecond);
}

TEST_F(DPlayTest, HostileTrafficCostsOnlyItsOwnLink) {
    Node host(L"Host"), ann(L"Ann");
    ASSERT_EQ(host.HostSession(3), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    const milliseconds dropped(4000);

    struct Case {
        const char* what;
        std::function<void()> attack;
    };
    const Case cases[] = {
        {"garbage datagrams",
         [&] {
             RawClient raw;
             std::mt19937 random(7);
             for (int i = 0; i < 300; ++i) {
                 std::vector<std::uint8_t> bytes(1 + random() % 1200);
                 for (auto& b : bytes) {
                     b = static_cast<std::uint8_t>(random());
                 }
                 if (i % 3 == 0 && bytes.size() >= 4) {
                     std::memcpy(bytes.data(), wire::kQueryMagic, i % 2 ? 4 : 2);
                 }
                 raw.SendDatagram(host.Port(), bytes);
             }
         }},
        {"a connection that never joins",
         [&] {
             RawClient raw;
             ENetPeer* peer = raw.Connect(host.Port());
             ASSERT_NE(peer, nullptr);
             EXPECT_TRUE(raw.WaitFor(peer, ENET_EVENT_TYPE_DISCONNECT, dropped));
         }},
        {"fifty half-open connections",
         [&] {
             RawClient raw(50);
             for (int i = 0; i < 50; ++i) {
                 raw.Connect(host.Port(), false);
             }
             raw.WaitFor(nullptr, ENET_EVENT_TYPE_CONNECT, milliseconds(200));
         }},
        {"a 1 MB name",
         [&] {
             std::vector<std::uint8_t> join = JoinBytes(L"");
             join.resize(join.size() - 2);
             join.push_back(0xFF);
             join.push_back(0xFF);
             join.resize(join.size() + 1024 * 1024, 'A');
             SendAndExpectDrop(host.Port(), 0, join, dropped);
         }},
        {"a join one byte too long",
         [&] {
             std::vector<std::uint8_t> join = JoinBytes(L"Eve");
             join.push_back(0);
             SendAndExpectDrop(host.Port(), 0, join, milliseconds(400));
         }},
        {"a join one byte short",
         [&] {
             std::vector<std::uint8_t> join = JoinBytes(L"Eve");
             join.pop_back();
             SendAndExpectDrop(host.Port(), 0, join, milliseconds(400));
         }},
        {"a link with a wrong token",
         [&] {
             wire::Writer link;
             link.U8(wire::MsgLink);
             link.U32(host.LocalId() + 10);
             link.Guid(kApp);
             SendAndExpectDrop(ann.Port(), 0, link.Bytes(), dropped);
         }},
        {"a 70 KB message",
         [&] {
             SendAndExpectDrop(host.Port(), 1, std::vector<std::uint8_t>(70 * 1024, 1), dropped);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.attack();
        // A flood holds the places of unfinished joins until they time out; then one is free.
        Node late(L"Late");
        EXPECT_TRUE(WaitFor([&] { return late.Join(host.Port()) == DPN_OK; }));
        EXPECT_TRUE(Reaches(ann, host));
        EXPECT_TRUE(Reaches(host, ann));
        ASSERT_EQ(late.peer.Close(0), DPN_OK);
        EXPECT_TRUE(WaitFor([&] { return host.Count(DPN_MSGID_DESTROY_PLAYER) ==
                                         ann.Count(DPN_MSGID_DESTROY_PLAYER) &&
                                         host.Created().size() ==
                                             host.Count(DPN_MSGID_DESTROY_PLAYER) + 2; }));
    }
    EXPECT_EQ(host.Count(DPN_MSGID_DESTROY_PLAYER), std::size(cases));
}

TEST_F(DPlayTest, AJoinFloodFromOneAddressHoldsNoOtherJoinBack) {
    // Unfinished joins are held longer than a join may take, so that one held behind them fails.
    GetTuning().joinTimeoutMs = 20000;
    Node host(L"Host");
    ASSERT_EQ(host.HostSession(8), DPN_OK);
    // From another address of this machine: 30 connections that join and never finish it, and 50
    // that say nothing, all kept alive by the attacker's servicing.
    RawClient raw(80, "127.0.0.2");
    ASSERT_NE(raw.host, nullptr);
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < 80; ++i) {
        peers.push_back(raw.Connect(host.Port(), false));
    }
    std::atomic<bool> attacking{true};
    std::atomic<int> ended{0};
    std::thread attacker([&] {
        int joins = 0;
        ENetEvent event;
        while (attacking) {
            if (enet_host_service(raw.host, &event, 5) <= 0) {
                continue;
            }
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                const auto at = std::find(peers.begin(), peers.end(), event.peer) - peers.begin();
                if (at < 30 && joins++ < 30) {
                    const std::vector<std::uint8_t> join = JoinBytes(L"Eve");
                    enet_peer_send(event.peer, 0, enet_packet_create(join.data(), join.size(), ENET_PACKET_FLAG_RELIABLE));
                }
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++ended;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    });
    // Beyond the few of one address, the flood is cut at once.
    EXPECT_TRUE(WaitFor([&] { return ended >= 70; }, milliseconds(20000)));
    Node late(L"Late"), later(L"Later");
    // Two real joins at once proceed side by side, and everyone lists everyone.
    HRESULT second = DPNERR_GENERIC;
    std::thread other([&] { second = later.Join(host.Port()); });
    EXPECT_EQ(late.Join(host.Port()), DPN_OK);
    other.join();
    EXPECT_EQ(second, DPN_OK);
    EXPECT_TRUE(WaitFor([&] { return host.Created().size() == 3 && late.Created().size() == 3 &&
                                     later.Created().size() == 3; }));
    EXPECT_EQ(late.Created(), host.Created());
    EXPECT_EQ(later.Created(), host.Created());
    EXPECT_TRUE(Reaches(late, later));
    EXPECT_TRUE(Reaches(later, late));
    attacking = false;
    attacker.join();

    // The refused address is logged, not every refusal; no real joiner is.
    Address attackerAddress, local;
    ASSERT_EQ(ResolveAddress(L"127.0.0.2", 0, attackerAddress), DPN_OK);
    ASSERT_EQ(ResolveAddress(L"127.0.0.1", 0, local), DPN_OK);
    const std::vector<DPNID> refused = host.Ids(DPN_MSGID_LINK_REFUSED);
    const auto from = [&](const Address& a) { return std::count(refused.begin(), refused.end(), a.host); };
    EXPECT_GE(from(attackerAddress), 1);
    EXPECT_LE(from(attackerAddress), 3);
    EXPECT_EQ(from(local), 0);
}

TEST_F(DPlayTest, SilentPlayerIsDroppedAndTheRestGoOn) {
    Node host(L"Host"), ann(L"Ann"), bob(L"Bob");
    ASSERT_EQ(host.HostSession(4), DPN_OK);
    ASSERT_EQ(ann.Join(host.Port()), DPN_OK);
    ASSERT_EQ(bob.Join(host.Port()), DPN_OK);
    const DPNID bobId = bob.LocalId();
    SetSuspendedForTest(bob.peer, true);
    for (Node* node : {&host, &ann}) {
        EXPECT_TRUE(WaitFor([&] {
            return node->Ids(DPN_MSGID_DESTROY_PLAYER) == std::vector<DPNID>{bobId};
        }, milliseconds(15000)));
    }
    EXPECT_TRUE(Reaches(ann, host));
    Node late(L"Late");
    EXPECT_EQ(late.Join(host.Port()), DPN_OK);
    EXPECT_EQ(late.Created().size(), 3u);
    SetSuspendedForTest(bob.peer, false);
}

TEST_F(DPlayTest, HostingOnATakenPortIsAConflict) {
    Node first(L"First"), second(L"Second");
    ASSERT_EQ(first.HostSession(2), DPN_OK);
    ApplicationDesc desc;
    desc.guidApplication = kApp;
    desc.pwszSessionName = L"Again";
    EXPECT_EQ(second.peer.Host(desc, first.Port(), 0), DPNERR_HOSTPORTCONFLICT);
    EXPECT_EQ(second.peer.Host(desc, 0, 0), DPN_OK);
}

}  // namespace
