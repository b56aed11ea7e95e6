// The peer session over ENet. One thread per Peer services its ENet host; the callers' threads
// only queue requests and sends under the lock and wake it.
//
// Joining: the joiner's link to the host sends JOIN (GUID, name); the host asks INDICATE_CONNECT,
// then ACCEPTs with an id, a token, the description and the players (id, address, name), and
// tells each player to EXPECT the joiner. The joiner LINKs to each with the token; once every
// link is acknowledged it is READY, and the host announces it: ADDED to the others, WELCOME to
// the joiner. Game messages that arrive on a link before its player is announced are held.

#include <enet/enet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "Platform/dplay/DPlay.h"
#include "Platform/dplay/Tuning.h"
#include "Platform/dplay/Wire.h"
#include "Platform/win32/Utf8.h"

namespace dplay {

const GUID CLSID_DP8SP_TCPIP = {
    {0x5c, 0x1d, 0x42, 0x7e, 0x93, 0x0b, 0x4a, 0x61, 0x8e, 0x27, 0xd4, 0x16, 0x3f, 0xa9, 0x50, 0xc2}};

Tuning& GetTuning() {
    static Tuning tuning;
    return tuning;
}

namespace {

using namespace wire;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr enet_uint8 kLayerChannel = 0;
constexpr enet_uint8 kGameChannel = 1;
constexpr std::size_t kChannels = 2;
constexpr std::size_t kPlayerCap = 64;
// Unfinished joins beyond the player limit.
constexpr std::size_t kExtraJoins = 4;
constexpr std::size_t kMaxHeldBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxWaitingData = 4 * 1024 * 1024;
constexpr milliseconds kLinger(250);

GUID RandomGuid() {
    std::random_device device;
    GUID g;
    for (std::size_t i = 0; i < sizeof g.bytes; i += 4) {
        const std::uint32_t r = device();
        std::memcpy(g.bytes + i, &r, 4);
    }
    return g;
}

std::wstring CutName(const std::wstring& name) {
    const std::u16string units = win32::WideToUtf16(name, kMaxNameUnits);
    std::vector<unsigned char> bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<unsigned char>(u & 0xFF));
        bytes.push_back(static_cast<unsigned char>(u >> 8));
    }
    return win32::Utf16LeToWide(bytes.data(), units.size());
}

void EnsureEnet() {
    static const int result = enet_initialize();
    (void)result;
}

struct Player {
    DPNID id = 0;
    std::wstring name;
    Address address;
    bool local = false;
};

struct Session {
    DWORD flags = 0;
    GUID instance;
    GUID application;
    DWORD maxPlayers = 0;
    std::wstring name;
    std::vector<std::uint8_t> reserved;
};

enum class Role { None, Host, Joining, Member };

struct Link {
    enum class State { Incoming, Queued, Joining, Awaiting, Player, ToHost, ToPeer, Closing };
    ENetPeer* peer = nullptr;
    State state = State::Incoming;
    DPNID id = 0;
    std::wstring name;
    Clock::time_point deadline;
    std::vector<ENetPacket*> held;
    std::size_t heldBytes = 0;
    bool acked = false;
    // An incoming LINK that came before the host's EXPECT.
    bool linkWaiting = false;
    GUID token;
    bool disconnectSent = false;
    bool dead = false;
};

struct Expectation {
    GUID token;
    std::wstring name;
    Clock::time_point deadline;
};

// One message for the handler, delivered after the thread's work of one turn.
struct Outgoing {
    DWORD type = 0;
    DPNID id = 0;
    HRESULT code = DPN_OK;
    DPNHANDLE handle = 0;
    ENetPacket* packet = nullptr;
    std::vector<std::uint8_t> bytes;
    Session answer;
    DWORD currentPlayers = 0;
    Address sender;
    DWORD latency = 0;
};

struct SendItem {
    DPNID to = 0;
    bool loopback = false;
    std::vector<std::uint8_t> data;
};

struct Request {
    enum class Kind { Connect, Enumerate, Destroy, Terminate };
    explicit Request(Kind k) : kind(k) {}
    Kind kind;
    GUID application;
    Address address;
    DPNID player = 0;
    std::uint16_t port = 0;
    DWORD tries = 0, retryMs = 0, timeoutMs = 0;
    DPNHANDLE handle = 0;
};

struct Enumeration {
    bool active = false;
    DPNHANDLE handle = 0;
    GUID application;
    std::vector<ENetAddress> targets;
    DWORD triesLeft = 0;
    milliseconds retry{0}, timeout{0};
    Clock::time_point next, end, lastSent;
};

struct RateWindow {
    Clock::time_point start;
    unsigned count = 0;
};

thread_local Peer::Impl* t_current = nullptr;

}  // namespace

struct Peer::Impl {
    // ---- shared with the callers, under `mutex` -----------------------------------------------
    mutable std::mutex mutex;
    std::condition_variable done;
    void* context = nullptr;
    PFNDPNMESSAGEHANDLER handler = nullptr;
    bool initialized = false;
    std::wstring localName;
    std::vector<Player> players;
    Session session;
    Role role = Role::None;
    DPNID localId = 0;
    DPNID hostId = 0;
    std::vector<SendItem> sends;
    std::deque<Request> requests;
    std::uint64_t requestsTaken = 0, requestsDone = 0;
    bool connectDone = false;
    HRESULT connectResult = DPN_OK;
    DPNHANDLE lastHandle = 0;

    std::atomic<bool> stop{false};
    std::atomic<bool> suspended{false};
    std::atomic<bool> wakePending{false};
    std::atomic<std::uint16_t> localPort{0};
    std::thread thread;
    int wakeFd = -1;
    ENetHost* host = nullptr;

    // ---- the thread's own ------------------------------------------------------------------------
    std::list<Link> links;
    std::vector<Outgoing> out;
    std::map<DPNID, Expectation> expectations;
    std::vector<Clock::time_point> halfOpenSince;
    std::map<std::uint32_t, RateWindow> answerRates;
    std::deque<Link*> joinQueue;
    Link* currentJoin = nullptr;
    Link* hostLink = nullptr;
    std::vector<Player> offered;
    GUID token;
    DPNID nextId = 1;
    DPNID maxIdSeen = 0;
    std::size_t playerLimit = kPlayerCap;
    bool migrated = false;
    Clock::time_point connectDeadline;
    std::optional<HRESULT> connectOutcome;
    Enumeration enumeration;
    Tuning tuning;

    Impl() { wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
    ~Impl() {
        if (wakeFd >= 0) {
            ::close(wakeFd);
        }
    }

    // ---- callers' side -------------------------------------------------------------------------

    void Wake() {
        if (!wakePending.exchange(true)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
        }
    }

    HRESULT CreateHost(std::uint16_t port, std::size_t peerCount) {
        EnsureEnet();
        ENetAddress address;
        address.host = ENET_HOST_ANY;
        address.port = port;
        host = enet_host_create(&address, peerCount, kChannels, 0, 0);
        if (!host) {
            return port != 0 ? DPNERR_HOSTPORTCONFLICT : DPNERR_GENERIC;
        }
        host->intercept = &Impl::Intercept;
        host->maximumPacketSize = kMaxMessageSize;
        host->maximumWaitingData = kMaxWaitingData;
        enet_socket_set_option(host->socket, ENET_SOCKOPT_BROADCAST, 1);
        ENetAddress bound;
        if (enet_socket_get_address(host->socket, &bound) == 0) {
            localPort = bound.port;
        }
        halfOpenSince.assign(host->peerCount, Clock::time_point{});
        return DPN_OK;
    }

    void StartThread() {
        stop = false;
        tuning = GetTuning();
        thread = std::thread([this] { Run(); });
    }

    // Joins the thread and releases the ENet host; the session is gone afterwards.
    void StopThread() {
        if (thread.joinable()) {
            stop = true;
            Wake();
            thread.join();
        }
        for (Link& link : links) {
            ReleaseHeld(link);
        }
        links.clear();
        for (Outgoing& o : out) {
            if (o.packet) {
                enet_packet_destroy(o.packet);
            }
        }
        out.clear();
        expectations.clear();
        joinQueue.clear();
        currentJoin = hostLink = nullptr;
        offered.clear();
        enumeration = Enumeration{};
        connectOutcome.reset();
        if (host) {
            enet_host_destroy(host);
            host = nullptr;
        }
        localPort = 0;
        std::lock_guard lock(mutex);
        role = Role::None;
        players.clear();
        sends.clear();
        requests.clear();
        requestsDone = requestsTaken;
        localId = hostId = 0;
        done.notify_all();
    }

    // Queues a request and waits until the thread has taken it up to `wait` (0: no wait).
    void Post(Request request, bool wait) {
        std::unique_lock lock(mutex);
        requests.push_back(request);
        const std::uint64_t ticket = requestsTaken + requests.size();
        Wake();
        if (wait) {
            done.wait_for(lock, milliseconds(2000), [&] { return requestsDone >= ticket; });
        }
    }

    // ---- the thread ----------------------------------------------------------------------------

    void Run() {
        t_current = this;
        bool active = false;
        while (!stop) {
            WaitForWork(active);
            active = false;
            if (stop) {
                break;
            }
            if (suspended) {
                continue;
            }
            TakeRequests();
            // What the callers queued goes out first; what the handler sends in answer to a
            // message goes out right after it ran, not a turn later.
            SendQueued();
            ENetEvent event;
            while (enet_host_service(host, &event, 0) > 0) {
                HandleEvent(event);
                active = true;
            }
            RunTimers();
            SendQueued();
            Sweep();
            active = active || !out.empty();
            Deliver();
            SendQueued();
        }
        Shutdown();
        t_current = nullptr;
    }

    // Right after traffic the answer usually follows within microseconds: the thread looks
    // for it a little while before it sleeps, which saves a wake-up on each exchange.
    void WaitForWork(bool afterTraffic) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {host->socket, POLLIN, 0}};
        const nfds_t count = suspended ? 1 : 2;
        bool ready = false;
        if (afterTraffic) {
            const auto until = Clock::now() + std::chrono::microseconds(200);
            while (!ready && Clock::now() < until) {
                ready = ::poll(fds, count, 0) > 0;
            }
        }
        if (!ready) {
            ::poll(fds, count, 10);
        }
        wakePending = false;
        std::uint64_t wakes;
        [[maybe_unused]] const auto n = ::read(wakeFd, &wakes, sizeof wakes);
    }

    // Says goodbye on every link, so that the others see this player leave at once, not when
    // its silence times out.
    void Shutdown() {
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer& peer = host->peers[i];
            // Later: after what is queued, such as the end of the session.
            if (peer.state == ENET_PEER_STATE_CONNECTED) {
                enet_peer_disconnect_later(&peer, 0);
            }
        }
        const auto busy = [this] {
            for (std::size_t i = 0; i < host->peerCount; ++i) {
                if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
                    return true;
                }
            }
            return false;
        };
        const auto until = Clock::now() + milliseconds(300);
        ENetEvent event;
        while (busy() && Clock::now() < until) {
            if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    }

    void TakeRequests() {
        std::deque<Request> taken;
        {
            std::lock_guard lock(mutex);
            taken.swap(requests);
        }
        for (const Request& request : taken) {
            switch (request.kind) {
            case Request::Kind::Connect:
                StartConnect(request);
                break;
            case Request::Kind::Enumerate:
                StartEnumeration(request);
                break;
            case Request::Kind::Destroy:
                RemoveByHost(request.player);
                break;
            case Request::Kind::Terminate:
                TerminateByHost();
                break;
            }
        }
        if (!taken.empty()) {
            std::lock_guard lock(mutex);
            requestsTaken += taken.size();
            requestsDone = requestsTaken;
            done.notify_all();
        }
    }

    void SendQueued() {
        FlushSends();
        enet_host_flush(host);
    }

    void FlushSends() {
        std::vector<SendItem> items;
        {
            std::lock_guard lock(mutex);
            if (sends.empty()) {
                return;
            }
            items.swap(sends);
        }
        for (SendItem& item : items) {
            ENetPacket* packet = nullptr;
            for (Link& link : links) {
                if (link.dead || link.state != Link::State::Player ||
                    (item.to != DPNID_ALL_PLAYERS_GROUP && item.to != link.id)) {
                    continue;
                }
                if (!packet) {
                    packet = enet_packet_create(item.data.data(), item.data.size(),
                                                ENET_PACKET_FLAG_RELIABLE);
                }
                enet_peer_send(link.peer, kGameChannel, packet);
            }
            if (packet && packet->referenceCount == 0) {
                enet_packet_destroy(packet);
            }
            if (item.loopback) {
                Outgoing o;
                o.type = DPN_MSGID_RECEIVE;
                {
                    std::lock_guard lock(mutex);
                    o.id = localId;
                }
                o.bytes = std::move(item.data);
                out.push_back(std::move(o));
            }
        }
    }

    void Deliver() {
        std::vector<Outgoing> batch;
        batch.swap(out);
        void* ctx;
        PFNDPNMESSAGEHANDLER fn;
        {
            std::lock_guard lock(mutex);
            ctx = context;
            fn = handler;
        }
        for (Outgoing& o : batch) {
            if (fn) {
                Dispatch(fn, ctx, o);
            }
            if (o.packet) {
                enet_packet_destroy(o.packet);
            }
        }
        if (connectOutcome) {
            std::lock_guard lock(mutex);
            connectDone = true;
            connectResult = *connectOutcome;
            connectOutcome.reset();
            done.notify_all();
        }
    }

    static void Dispatch(PFNDPNMESSAGEHANDLER fn, void* ctx, Outgoing& o) {
        switch (o.type) {
        case DPN_MSGID_CREATE_PLAYER: {
            MsgCreatePlayer m{o.id};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_DESTROY_PLAYER: {
            MsgDestroyPlayer m{o.id, 0};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_HOST_MIGRATE: {
            MsgHostMigrate m{o.id};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_TERMINATE_SESSION: {
            MsgTerminateSession m{o.code};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_ASYNC_OP_COMPLETE: {
            MsgAsyncOpComplete m{o.handle, o.code};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_RECEIVE: {
            MsgReceive m{o.id, o.packet ? o.packet->data : o.bytes.data(),
                         static_cast<DWORD>(o.packet ? o.packet->dataLength : o.bytes.size())};
            fn(ctx, o.type, &m);
            break;
        }
        case DPN_MSGID_ENUM_HOSTS_RESPONSE: {
            ApplicationDesc desc;
            desc.dwFlags = o.answer.flags;
            desc.guidInstance = o.answer.instance;
            desc.guidApplication = o.answer.application;
            desc.dwMaxPlayers = o.answer.maxPlayers;
            desc.dwCurrentPlayers = o.currentPlayers;
            desc.pwszSessionName = o.answer.name.c_str();
            desc.pvApplicationReservedData =
                o.answer.reserved.empty() ? nullptr : o.answer.reserved.data();
            desc.dwApplicationReservedDataSize = static_cast<DWORD>(o.answer.reserved.size());
            MsgEnumHostsResponse m{&desc, o.sender, o.latency};
            fn(ctx, o.type, &m);
            break;
        }
        default:
            break;
        }
    }

    void Emit(DWORD type, DPNID id, HRESULT code = DPN_OK) {
        Outgoing o;
        o.type = type;
        o.id = id;
        o.code = code;
        out.push_back(std::move(o));
    }

    // ---- links ---------------------------------------------------------------------------------

    Link& AddLink(ENetPeer* peer, Link::State state) {
        Link& link = links.emplace_back();
        link.peer = peer;
        link.state = state;
        link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
        peer->data = &link;
        enet_peer_timeout(peer, 0, tuning.silentTimeoutMs, tuning.silentTimeoutMs);
        return link;
    }

    static void ReleaseHeld(Link& link) {
        for (ENetPacket* packet : link.held) {
            enet_packet_destroy(packet);
        }
        link.held.clear();
        link.heldBytes = 0;
    }

    void Send(Link& link, const wire::Writer& w) {
        const auto& bytes = w.Bytes();
        enet_peer_send(link.peer, kLayerChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    static wire::Writer Message(LayerMessage type) {
        wire::Writer w;
        w.U8(type);
        return w;
    }

    // Cuts a link at once; what it meant for the session follows from its state.
    void DropLink(Link& link) {
        if (link.dead) {
            return;
        }
        link.peer->data = nullptr;
        enet_peer_disconnect_now(link.peer, 0);
        LinkLost(link);
    }

    // Ignores a link from now on and cuts it shortly.
    void Linger(Link& link) {
        ReleaseHeld(link);
        link.state = Link::State::Closing;
        link.deadline = Clock::now() + kLinger;
    }

    // Ends a link after what was queued on it has gone out.
    void CloseLink(Link& link) {
        link.state = Link::State::Closing;
        link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
        link.disconnectSent = true;
        enet_peer_disconnect_later(link.peer, 0);
    }

    void LinkLost(Link& link) {
        link.dead = true;
        ReleaseHeld(link);
        std::erase(joinQueue, &link);
        switch (link.state) {
        case Link::State::Joining:
            currentJoin = nullptr;
            StartNextJoin();
            break;
        case Link::State::Player:
            if (RemovePlayer(link.id) && link.id == HostId()) {
                Migrate();
            }
            break;
        case Link::State::ToHost:
        case Link::State::ToPeer:
            if (CurrentRole() == Role::Joining) {
                FailConnect(DPNERR_NOCONNECTION);
            }
            break;
        default:
            break;
        }
        if (hostLink == &link) {
            hostLink = nullptr;
        }
    }

    void Sweep() {
        for (auto it = links.begin(); it != links.end();) {
            it = it->dead ? links.erase(it) : std::next(it);
        }
    }

    Role CurrentRole() {
        std::lock_guard lock(mutex);
        return role;
    }
    DPNID HostId() {
        std::lock_guard lock(mutex);
        return hostId;
    }
    Link* PlayerLink(DPNID id) {
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Player && link.id == id) {
                return &link;
            }
        }
        return nullptr;
    }

    // Removes a player; DESTROY_PLAYER when it was one.
    bool RemovePlayer(DPNID id) {
        {
            std::lock_guard lock(mutex);
            const auto n = std::erase_if(players, [id](const Player& p) { return p.id == id; });
            if (n == 0) {
                return false;
            }
        }
        Emit(DPN_MSGID_DESTROY_PLAYER, id);
        return true;
    }

    void AddPlayer(const Player& player) {
        maxIdSeen = std::max(maxIdSeen, player.id);
        {
            std::lock_guard lock(mutex);
            players.push_back(player);
        }
        Emit(DPN_MSGID_CREATE_PLAYER, player.id);
    }

    // The lowest id left takes over.
    void Migrate() {
        DPNID newHost = 0;
        bool self = false;
        {
            std::lock_guard lock(mutex);
            if (role != Role::Member && role != Role::Host) {
                return;
            }
            for (const Player& p : players) {
                if (newHost == 0 || p.id < newHost) {
                    newHost = p.id;
                }
            }
            hostId = newHost;
            self = newHost == localId;
            if (self) {
                role = Role::Host;
            }
        }
        if (self) {
            migrated = true;
            nextId = maxIdSeen + 1;
        }
        Emit(DPN_MSGID_HOST_MIGRATE, newHost);
    }

    void EndSession(HRESULT code) {
        // The links go a little later, so that what the host sent reaches every player before
        // another's leaving does, and no one sees players go before the session ends.
        for (Link& link : links) {
            if (!link.dead && link.state != Link::State::Closing) {
                Linger(link);
            }
        }
        joinQueue.clear();
        currentJoin = hostLink = nullptr;
        expectations.clear();
        migrated = false;
        {
            std::lock_guard lock(mutex);
            players.clear();
            role = Role::None;
            localId = hostId = 0;
        }
        Emit(DPN_MSGID_TERMINATE_SESSION, 0, code);
    }

    // ---- ENet events ---------------------------------------------------------------------------

    void HandleEvent(ENetEvent& event) {
        auto* link = static_cast<Link*>(event.peer->data);
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (link) {
                OutgoingConnected(*link);
            } else {
                IncomingConnected(event.peer);
            }
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (link) {
                event.peer->data = nullptr;
                LinkLost(*link);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (!link || link->dead) {
                enet_packet_destroy(event.packet);
            } else if (event.channelID == kGameChannel) {
                GameMessage(*link, event.packet);
            } else {
                LayerMessageOn(*link, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            break;
        default:
            break;
        }
    }

    void IncomingConnected(ENetPeer* peer) {
        const Role r = CurrentRole();
        std::size_t unfinished = 0;
        for (const Link& link : links) {
            unfinished += !link.dead && (link.state == Link::State::Incoming ||
                                         link.state == Link::State::Queued ||
                                         link.state == Link::State::Joining ||
                                         link.state == Link::State::Awaiting);
        }
        if ((r != Role::Host && r != Role::Member) || unfinished >= playerLimit + kExtraJoins) {
            enet_peer_disconnect_now(peer, 0);
            return;
        }
        AddLink(peer, Link::State::Incoming);
    }

    void GameMessage(Link& link, ENetPacket* packet) {
        switch (link.state) {
        case Link::State::Player: {
            Outgoing o;
            o.type = DPN_MSGID_RECEIVE;
            o.id = link.id;
            o.packet = packet;
            out.push_back(std::move(o));
            return;
        }
        case Link::State::Closing:
            enet_packet_destroy(packet);
            return;
        case Link::State::Awaiting:
        case Link::State::ToHost:
        case Link::State::ToPeer:
            if (link.heldBytes + packet->dataLength <= kMaxHeldBytes) {
                link.held.push_back(packet);
                link.heldBytes += packet->dataLength;
                return;
            }
            break;
        default:
            break;
        }
        enet_packet_destroy(packet);
        DropLink(link);
    }

    void ReleaseHeldAsReceived(Link& link) {
        for (ENetPacket* packet : link.held) {
            Outgoing o;
            o.type = DPN_MSGID_RECEIVE;
            o.id = link.id;
            o.packet = packet;
            out.push_back(std::move(o));
        }
        link.held.clear();
        link.heldBytes = 0;
    }

    void LayerMessageOn(Link& link, const std::uint8_t* data, std::size_t size) {
        wire::Reader r(data, size);
        std::uint8_t type = 0;
        r.U8(type);
        bool ok = false;
        switch (link.state) {
        case Link::State::Incoming:
            ok = type == MsgJoin ? Join(link, r) : type == MsgLink && Linked(link, r);
            break;
        case Link::State::Joining:
            ok = type == MsgReady && Ready(link, r);
            break;
        case Link::State::Player:
            ok = link.id == HostId() && FromHost(static_cast<LayerMessage>(type), r);
            break;
        case Link::State::ToHost:
            ok = type == MsgReject   ? Rejected(r)
                 : type == MsgAccept ? Accepted(r)
                                     : type == MsgWelcome && Welcomed(r);
            break;
        case Link::State::ToPeer:
            ok = type == MsgLinkAck && r.AtEnd() && LinkAcknowledged(link);
            break;
        case Link::State::Closing:
            ok = true;
            break;
        default:
            break;
        }
        if (!ok && !link.dead) {
            DropLink(link);
        }
    }

    // ---- the host's side of a join --------------------------------------------------------------

    bool Join(Link& link, wire::Reader& r) {
        std::uint32_t magic = 0;
        std::uint16_t version = 0;
        GUID application;
        std::wstring name;
        if (!r.U32(magic) || !r.U16(version) || !r.Guid(application) || !r.Text(name) ||
            !r.AtEnd() || magic != kJoinMagic || version != kVersion) {
            return false;
        }
        GUID ours;
        {
            std::lock_guard lock(mutex);
            if (role != Role::Host) {
                return false;
            }
            ours = session.application;
        }
        if (application != ours) {
            Reject(link, DPNERR_INVALIDAPPLICATION);
            return true;
        }
        link.name = name;
        link.state = Link::State::Queued;
        joinQueue.push_back(&link);
        StartNextJoin();
        return true;
    }

    void Reject(Link& link, HRESULT code) {
        wire::Writer w = Message(MsgReject);
        w.U32(static_cast<std::uint32_t>(code));
        Send(link, w);
        CloseLink(link);
    }

    void StartNextJoin() {
        while (!currentJoin && !joinQueue.empty()) {
            Link& link = *joinQueue.front();
            joinQueue.pop_front();
            std::size_t count;
            DWORD limit;
            {
                std::lock_guard lock(mutex);
                count = players.size();
                limit = session.maxPlayers;
            }
            if (limit != 0 && count >= limit) {
                Reject(link, DPNERR_SESSIONFULL);
                continue;
            }
            if (AskToAdmit(link) != DPN_OK) {
                Reject(link, DPNERR_HOSTREJECTEDCONNECTION);
                continue;
            }
            Admit(link);
        }
    }

    HRESULT AskToAdmit(Link& link) {
        Deliver();
        void* ctx;
        PFNDPNMESSAGEHANDLER fn;
        {
            std::lock_guard lock(mutex);
            ctx = context;
            fn = handler;
        }
        if (!fn) {
            return DPN_OK;
        }
        MsgIndicateConnect m{link.name.c_str(), {link.peer->address.host, link.peer->address.port}};
        return fn(ctx, DPN_MSGID_INDICATE_CONNECT, &m);
    }

    void Admit(Link& link) {
        const DPNID id = nextId++;
        maxIdSeen = std::max(maxIdSeen, id);
        const GUID linkToken = RandomGuid();
        link.state = Link::State::Joining;
        link.id = id;
        link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
        currentJoin = &link;

        wire::Writer accept = Message(MsgAccept);
        {
            std::lock_guard lock(mutex);
            accept.U32(id);
            accept.U32(hostId);
            accept.Guid(linkToken);
            accept.U32(session.flags);
            accept.Guid(session.instance);
            accept.U32(session.maxPlayers);
            accept.Text(session.name);
            accept.Block(session.reserved.data(), session.reserved.size());
            accept.U16(static_cast<std::uint16_t>(players.size()));
            for (const Player& p : players) {
                accept.U32(p.id);
                accept.U32(p.address.host);
                accept.U16(p.address.port);
                accept.Text(p.name);
            }
        }
        Send(link, accept);
        wire::Writer expect = Message(MsgExpect);
        expect.U32(id);
        expect.Guid(linkToken);
        expect.Text(link.name);
        for (Link& other : links) {
            if (!other.dead && other.state == Link::State::Player) {
                Send(other, expect);
            }
        }
    }

    bool Ready(Link& link, wire::Reader& r) {
        if (!r.AtEnd() || &link != currentJoin) {
            return false;
        }
        currentJoin = nullptr;
        link.state = Link::State::Player;
        wire::Writer added = Message(MsgAdded);
        added.U32(link.id);
        for (Link& other : links) {
            if (!other.dead && other.state == Link::State::Player && &other != &link) {
                Send(other, added);
            }
        }
        AddPlayer({link.id, link.name, {link.peer->address.host, link.peer->address.port}, false});
        wire::Writer welcome = Message(MsgWelcome);
        {
            std::lock_guard lock(mutex);
            welcome.U16(static_cast<std::uint16_t>(players.size()));
            for (const Player& p : players) {
                welcome.U32(p.id);
            }
        }
        Send(link, welcome);
        StartNextJoin();
        return true;
    }

    // ---- an existing player's side -------------------------------------------------------------

    bool Linked(Link& link, wire::Reader& r) {
        std::uint32_t id = 0;
        GUID presented;
        if (!r.U32(id) || !r.Guid(presented) || !r.AtEnd() || id == 0 || link.linkWaiting) {
            return false;
        }
        link.id = id;
        link.token = presented;
        link.linkWaiting = true;
        // The host's word may still be on its way: the link waits for it until its deadline.
        return expectations.count(id) == 0 || CompleteLink(link);
    }

    bool CompleteLink(Link& link) {
        const auto it = expectations.find(link.id);
        if (it->second.token != link.token) {
            return false;
        }
        link.state = Link::State::Awaiting;
        link.linkWaiting = false;
        link.name = it->second.name;
        link.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
        expectations.erase(it);
        Send(link, Message(MsgLinkAck));
        return true;
    }

    bool FromHost(LayerMessage type, wire::Reader& r) {
        std::uint32_t id = 0;
        switch (type) {
        case MsgExpect: {
            Expectation e;
            if (!r.U32(id) || !r.Guid(e.token) || !r.Text(e.name) || !r.AtEnd() || id == 0) {
                return false;
            }
            e.deadline = Clock::now() + milliseconds(tuning.joinTimeoutMs);
            maxIdSeen = std::max(maxIdSeen, id);
            expectations[id] = std::move(e);
            for (Link& link : links) {
                if (!link.dead && link.linkWaiting && link.id == id && !CompleteLink(link)) {
                    DropLink(link);
                }
            }
            return true;
        }
        case MsgAdded:
            if (!r.U32(id) || !r.AtEnd()) {
                return false;
            }
            for (Link& link : links) {
                if (!link.dead && link.state == Link::State::Awaiting && link.id == id) {
                    link.state = Link::State::Player;
                    AddPlayer({id, link.name, {link.peer->address.host, link.peer->address.port},
                               false});
                    ReleaseHeldAsReceived(link);
                }
            }
            return true;
        case MsgRemove: {
            if (!r.U32(id) || !r.AtEnd()) {
                return false;
            }
            DPNID self;
            {
                std::lock_guard lock(mutex);
                self = localId;
            }
            if (id == self) {
                EndSession(DPNERR_HOSTREJECTEDCONNECTION);
            } else if (RemovePlayer(id)) {
                if (Link* gone = PlayerLink(id)) {
                    Linger(*gone);
                }
            }
            return true;
        }
        case MsgTerminate:
            if (!r.AtEnd()) {
                return false;
            }
            EndSession(DPN_OK);
            return true;
        default:
            return false;
        }
    }

    void RemoveByHost(DPNID id) {
        if (CurrentRole() != Role::Host) {
            return;
        }
        wire::Writer remove = Message(MsgRemove);
        remove.U32(id);
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Player) {
                Send(link, remove);
            }
        }
        if (RemovePlayer(id)) {
            if (Link* gone = PlayerLink(id)) {
                CloseLink(*gone);
            }
        }
    }

    void TerminateByHost() {
        if (CurrentRole() != Role::Host) {
            return;
        }
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Player) {
                Send(link, Message(MsgTerminate));
            }
        }
        EndSession(DPN_OK);
    }

    // ---- the joiner's side ---------------------------------------------------------------------

    void StartConnect(const Request& request) {
        {
            std::lock_guard lock(mutex);
            if (role != Role::None) {
                connectOutcome = DPNERR_ALREADYCONNECTED;
                return;
            }
            role = Role::Joining;
            session = Session{};
            session.application = request.application;
        }
        ENetAddress address;
        address.host = request.address.host;
        address.port = request.address.port;
        ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
        if (!peer) {
            FailConnect(DPNERR_NOCONNECTION);
            return;
        }
        hostLink = &AddLink(peer, Link::State::ToHost);
        connectDeadline = Clock::now() + milliseconds(tuning.connectTimeoutMs);
    }

    void FailConnect(HRESULT code) {
        for (Link& link : links) {
            if (!link.dead && (link.state == Link::State::ToHost ||
                               link.state == Link::State::ToPeer)) {
                link.peer->data = nullptr;
                enet_peer_disconnect_now(link.peer, 0);
                link.dead = true;
                ReleaseHeld(link);
            }
        }
        hostLink = nullptr;
        offered.clear();
        {
            std::lock_guard lock(mutex);
            role = Role::None;
            players.clear();
            localId = hostId = 0;
        }
        connectOutcome = code;
    }

    void OutgoingConnected(Link& link) {
        if (link.state == Link::State::ToHost) {
            wire::Writer join = Message(MsgJoin);
            std::wstring name;
            GUID application;
            {
                std::lock_guard lock(mutex);
                name = localName;
                application = session.application;
            }
            join.U32(kJoinMagic);
            join.U16(kVersion);
            join.Guid(application);
            join.Text(name);
            Send(link, join);
        } else if (link.state == Link::State::ToPeer) {
            wire::Writer w = Message(MsgLink);
            {
                std::lock_guard lock(mutex);
                w.U32(localId);
            }
            w.Guid(token);
            Send(link, w);
        }
    }

    bool Rejected(wire::Reader& r) {
        std::uint32_t code = 0;
        if (!r.U32(code) || !r.AtEnd()) {
            return false;
        }
        FailConnect(static_cast<HRESULT>(code) == DPN_OK ? DPNERR_HOSTREJECTEDCONNECTION
                                                         : static_cast<HRESULT>(code));
        return true;
    }

    bool Accepted(wire::Reader& r) {
        std::uint32_t id = 0, host = 0;
        Session s;
        std::uint16_t count = 0;
        GUID linkToken;
        if (!offered.empty() || !r.U32(id) || !r.U32(host) || !r.Guid(linkToken) ||
            !r.U32(s.flags) || !r.Guid(s.instance) || !r.U32(s.maxPlayers) || !r.Text(s.name) ||
            !r.Block(s.reserved, kMaxReservedData) || !r.U16(count) || count == 0 ||
            count > kPlayerCap || id == 0 || host == 0) {
            return false;
        }
        std::vector<Player> list(count);
        for (Player& p : list) {
            if (!r.U32(p.id) || !r.U32(p.address.host) || !r.U16(p.address.port) ||
                !r.Text(p.name) || p.id == 0 || p.id == id) {
                return false;
            }
        }
        if (!r.AtEnd()) {
            return false;
        }
        token = linkToken;
        for (Player& p : list) {
            maxIdSeen = std::max(maxIdSeen, p.id);
            if (p.id == host) {
                p.address = {hostLink->peer->address.host, hostLink->peer->address.port};
            }
        }
        maxIdSeen = std::max(maxIdSeen, id);
        {
            std::lock_guard lock(mutex);
            s.application = session.application;
            session = s;
            localId = id;
            hostId = host;
        }
        hostLink->id = host;
        offered = list;
        for (const Player& p : offered) {
            if (p.id == host) {
                continue;
            }
            ENetAddress address;
            address.host = p.address.host;
            address.port = p.address.port;
            ENetPeer* peer = enet_host_connect(this->host, &address, kChannels, 0);
            if (!peer) {
                FailConnect(DPNERR_NOCONNECTION);
                return true;
            }
            AddLink(peer, Link::State::ToPeer).id = p.id;
        }
        SendReadyWhenLinked();
        return true;
    }

    bool LinkAcknowledged(Link& link) {
        if (link.acked) {
            return false;
        }
        link.acked = true;
        SendReadyWhenLinked();
        return true;
    }

    void SendReadyWhenLinked() {
        for (const Link& link : links) {
            if (!link.dead && link.state == Link::State::ToPeer && !link.acked) {
                return;
            }
        }
        if (hostLink) {
            Send(*hostLink, Message(MsgReady));
        }
    }

    bool Welcomed(wire::Reader& r) {
        std::uint16_t count = 0;
        if (offered.empty() || !r.U16(count) || count > kPlayerCap + 1) {
            return false;
        }
        std::vector<DPNID> order(count);
        for (DPNID& id : order) {
            if (!r.U32(id)) {
                return false;
            }
        }
        if (!r.AtEnd()) {
            return false;
        }
        DPNID self;
        std::wstring name;
        {
            std::lock_guard lock(mutex);
            self = localId;
            name = localName;
            role = Role::Member;
        }
        for (Link& link : links) {
            if (!link.dead && (link.state == Link::State::ToHost ||
                               link.state == Link::State::ToPeer)) {
                link.state = Link::State::Player;
            }
        }
        for (const DPNID id : order) {
            if (id == self) {
                AddPlayer({id, name, {}, true});
                continue;
            }
            const auto it = std::find_if(offered.begin(), offered.end(),
                                         [id](const Player& p) { return p.id == id; });
            if (it != offered.end() && PlayerLink(id)) {
                AddPlayer(*it);
            }
        }
        // Links to players the host no longer lists are of no use.
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Player &&
                std::find(order.begin(), order.end(), link.id) == order.end()) {
                link.state = Link::State::Closing;
                DropLink(link);
            }
        }
        for (Link& link : links) {
            if (!link.dead && link.state == Link::State::Player) {
                ReleaseHeldAsReceived(link);
            }
        }
        offered.clear();
        connectOutcome = DPN_OK;
        return true;
    }

    // ---- timers --------------------------------------------------------------------------------

    void RunTimers() {
        const auto now = Clock::now();
        for (Link& link : links) {
            if (link.dead) {
                continue;
            }
            switch (link.state) {
            case Link::State::Closing:
                if (now > link.deadline && !link.disconnectSent) {
                    CloseLink(link);
                } else if (now > link.deadline) {
                    DropLink(link);
                }
                break;
            case Link::State::Incoming:
            case Link::State::Queued:
            case Link::State::Joining:
            case Link::State::Awaiting:
                if (now > link.deadline) {
                    DropLink(link);
                }
                break;
            default:
                break;
            }
        }
        std::erase_if(expectations, [now](const auto& e) { return now > e.second.deadline; });
        if (CurrentRole() == Role::Joining && now > connectDeadline) {
            FailConnect(DPNERR_TIMEDOUT);
        }
        DropHalfOpen(now);
        RunEnumeration(now);
    }

    // ENet keeps a connection that never finished its handshake for its own long time-out; one
    // that has not become a link within the join time-out is reset.
    void DropHalfOpen(Clock::time_point now) {
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            ENetPeer& peer = host->peers[i];
            const bool halfOpen = peer.data == nullptr &&
                                  (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
                                   peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
                                   peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED);
            if (!halfOpen) {
                halfOpenSince[i] = {};
            } else if (halfOpenSince[i] == Clock::time_point{}) {
                halfOpenSince[i] = now;
            } else if (now - halfOpenSince[i] > milliseconds(tuning.joinTimeoutMs)) {
                enet_peer_reset(&peer);
                halfOpenSince[i] = {};
            }
        }
    }

    // ---- enumeration ---------------------------------------------------------------------------

    void StartEnumeration(const Request& request) {
        if (enumeration.active) {
            Outgoing o;
            o.type = DPN_MSGID_ASYNC_OP_COMPLETE;
            o.handle = enumeration.handle;
            o.code = DPNERR_USERCANCEL;
            out.push_back(std::move(o));
        }
        enumeration = Enumeration{};
        enumeration.active = true;
        enumeration.handle = request.handle;
        enumeration.application = request.application;
        for (const std::string& target : tuning.enumerationTargets) {
            ENetAddress address;
            if (enet_address_set_host_ip(&address, target.c_str()) == 0) {
                address.port = request.port;
                enumeration.targets.push_back(address);
            }
        }
        enumeration.triesLeft = std::max<DWORD>(request.tries, 1);
        enumeration.retry = milliseconds(request.retryMs);
        enumeration.timeout = milliseconds(request.timeoutMs);
        enumeration.next = Clock::now();
    }

    void RunEnumeration(Clock::time_point now) {
        Enumeration& e = enumeration;
        if (!e.active) {
            return;
        }
        if (e.triesLeft > 0 && now >= e.next) {
            std::uint8_t query[kQuerySize];
            std::memcpy(query, kQueryMagic, 4);
            std::memcpy(query + 4, &kVersion, 2);
            std::memcpy(query + 6, e.application.bytes, 16);
            ENetBuffer buffer{query, sizeof query};
            for (const ENetAddress& target : e.targets) {
                enet_socket_send(host->socket, &target, &buffer, 1);
            }
            e.lastSent = now;
            --e.triesLeft;
            e.next = now + e.retry;
            e.end = now + e.timeout;
        }
        if (e.triesLeft == 0 && now >= e.end) {
            e.active = false;
            Outgoing o;
            o.type = DPN_MSGID_ASYNC_OP_COMPLETE;
            o.handle = e.handle;
            out.push_back(std::move(o));
        }
    }

    static int Intercept(ENetHost* host, ENetEvent*) {
        const std::uint8_t* data = host->receivedData;
        const std::size_t size = host->receivedDataLength;
        if (size < 4 || data[0] != kQueryMagic[0] || data[1] != kQueryMagic[1] || !t_current) {
            return 0;
        }
        if (std::memcmp(data, kQueryMagic, 4) == 0) {
            t_current->Query(data, size, host->receivedAddress);
        } else if (std::memcmp(data, kAnswerMagic, 4) == 0) {
            t_current->Answer(data, size, host->receivedAddress);
        }
        return 1;
    }

    bool AnswerAllowed(std::uint32_t source, Clock::time_point now) {
        if (answerRates.size() > 256) {
            std::erase_if(answerRates,
                          [now](const auto& r) { return now - r.second.start > milliseconds(1000); });
        }
        RateWindow& w = answerRates[source];
        if (now - w.start > milliseconds(1000)) {
            w = {now, 0};
        }
        return w.count++ < tuning.enumerationAnswersPerSecond;
    }

    void Query(const std::uint8_t* data, std::size_t size, const ENetAddress& from) {
        std::uint16_t version;
        GUID application;
        if (size != kQuerySize) {
            return;
        }
        std::memcpy(&version, data + 4, 2);
        std::memcpy(application.bytes, data + 6, 16);
        wire::Writer w;
        {
            std::lock_guard lock(mutex);
            if (version != kVersion || role != Role::Host || migrated ||
                application != session.application) {
                return;
            }
            if (!AnswerAllowed(from.host, Clock::now())) {
                return;
            }
            w.Raw(kAnswerMagic, 4);
            w.U16(kVersion);
            w.Guid(session.application);
            w.Guid(session.instance);
            w.U32(session.flags);
            w.U32(session.maxPlayers);
            w.U32(static_cast<std::uint32_t>(players.size()));
            w.Text(session.name);
            w.Block(session.reserved.data(), session.reserved.size());
        }
        ENetBuffer buffer{const_cast<std::uint8_t*>(w.Bytes().data()), w.Bytes().size()};
        enet_socket_send(host->socket, &from, &buffer, 1);
    }

    void Answer(const std::uint8_t* data, std::size_t size, const ENetAddress& from) {
        if (!enumeration.active) {
            return;
        }
        wire::Reader r(data + 4, size - 4);
        std::uint16_t version = 0;
        Outgoing o;
        if (!r.U16(version) || !r.Guid(o.answer.application) || !r.Guid(o.answer.instance) ||
            !r.U32(o.answer.flags) || !r.U32(o.answer.maxPlayers) || !r.U32(o.currentPlayers) ||
            !r.Text(o.answer.name) || !r.Block(o.answer.reserved, kMaxReservedData) ||
            !r.AtEnd() || version != kVersion ||
            o.answer.application != enumeration.application) {
            return;
        }
        o.type = DPN_MSGID_ENUM_HOSTS_RESPONSE;
        o.sender = {from.host, from.port};
        o.latency = static_cast<DWORD>(
            std::chrono::duration_cast<milliseconds>(Clock::now() - enumeration.lastSent).count());
        out.push_back(std::move(o));
    }
};

// ---- Peer --------------------------------------------------------------------------------------

HRESULT ResolveAddress(const std::wstring& hostName, std::uint16_t port, Address& out) {
    EnsureEnet();
    const std::string name = win32::WideToUtf8Lossy(hostName);
    ENetAddress address;
    if (name.empty() || enet_address_set_host(&address, name.c_str()) != 0) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    out = {address.host, port};
    return DPN_OK;
}

Peer::Peer() : m_impl(std::make_unique<Impl>()) {}

Peer::~Peer() { m_impl->StopThread(); }

HRESULT Peer::Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD /*flags*/) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->initialized) {
        return DPNERR_ALREADYINITIALIZED;
    }
    if (!handler) {
        return DPNERR_INVALIDPARAM;
    }
    m_impl->context = context;
    m_impl->handler = handler;
    m_impl->initialized = true;
    return DPN_OK;
}

HRESULT Peer::EnumServiceProviders(ServiceProviderInfo* buffer, std::size_t* bufferBytes,
                                   DWORD* count) const {
    static const wchar_t kName[] = L"UDP/IPv4";
    const std::size_t needed = sizeof(ServiceProviderInfo) + sizeof kName;
    if (!bufferBytes || !count) {
        return DPNERR_INVALIDPARAM;
    }
    if (!buffer || *bufferBytes < needed) {
        *bufferBytes = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    auto* name = reinterpret_cast<wchar_t*>(buffer + 1);
    std::memcpy(name, kName, sizeof kName);
    *buffer = ServiceProviderInfo{0, CLSID_DP8SP_TCPIP, name};
    *count = 1;
    return DPN_OK;
}

HRESULT Peer::SetPeerInfo(const PlayerInfo& info, DWORD /*flags*/) {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->initialized) {
        return DPNERR_UNINITIALIZED;
    }
    if ((info.dwInfoFlags & DPNINFO_NAME) != 0) {
        m_impl->localName = CutName(info.pwszName ? info.pwszName : L"");
        for (Player& p : m_impl->players) {
            if (p.local) {
                p.name = m_impl->localName;
            }
        }
    }
    return DPN_OK;
}

HRESULT Peer::GetPeerInfo(DPNID player, PlayerInfo* buffer, std::size_t* bufferBytes) const {
    std::lock_guard lock(m_impl->mutex);
    if (!bufferBytes) {
        return DPNERR_INVALIDPARAM;
    }
    const auto it = std::find_if(m_impl->players.begin(), m_impl->players.end(),
                                 [player](const Player& p) { return p.id == player; });
    if (it == m_impl->players.end()) {
        return DPNERR_INVALIDPLAYER;
    }
    const std::size_t needed = sizeof(PlayerInfo) + (it->name.size() + 1) * sizeof(wchar_t);
    if (!buffer || *bufferBytes < needed) {
        *bufferBytes = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    auto* name = reinterpret_cast<wchar_t*>(buffer + 1);
    std::copy(it->name.begin(), it->name.end(), name);
    name[it->name.size()] = L'\0';
    PlayerInfo info;
    info.dwInfoFlags = DPNINFO_NAME;
    info.pwszName = name;
    info.dwPlayerFlags = (it->local ? DPNPLAYER_LOCAL : 0) |
                         (it->id == m_impl->hostId ? DPNPLAYER_HOST : 0);
    *buffer = info;
    return DPN_OK;
}

HRESULT Peer::GetApplicationDesc(ApplicationDesc* buffer, std::size_t* bufferBytes) const {
    std::lock_guard lock(m_impl->mutex);
    if (!bufferBytes) {
        return DPNERR_INVALIDPARAM;
    }
    if (m_impl->role != Role::Host && m_impl->role != Role::Member) {
        return DPNERR_NODESCRIPTION;
    }
    const Session& s = m_impl->session;
    const std::size_t nameBytes = (s.name.size() + 1) * sizeof(wchar_t);
    const std::size_t needed = sizeof(ApplicationDesc) + nameBytes + s.reserved.size();
    if (!buffer || *bufferBytes < needed) {
        *bufferBytes = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    auto* name = reinterpret_cast<wchar_t*>(buffer + 1);
    std::copy(s.name.begin(), s.name.end(), name);
    name[s.name.size()] = L'\0';
    auto* reserved = reinterpret_cast<std::uint8_t*>(name) + nameBytes;
    std::copy(s.reserved.begin(), s.reserved.end(), reserved);
    ApplicationDesc desc;
    desc.dwFlags = s.flags;
    desc.guidInstance = s.instance;
    desc.guidApplication = s.application;
    desc.dwMaxPlayers = s.maxPlayers;
    desc.dwCurrentPlayers = static_cast<DWORD>(m_impl->players.size());
    desc.pwszSessionName = name;
    desc.pvApplicationReservedData = s.reserved.empty() ? nullptr : reserved;
    desc.dwApplicationReservedDataSize = static_cast<DWORD>(s.reserved.size());
    *buffer = desc;
    return DPN_OK;
}

HRESULT Peer::Host(const ApplicationDesc& description, std::uint16_t port, DWORD /*flags*/) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (!m.initialized) {
            return DPNERR_UNINITIALIZED;
        }
        if (m.role != Role::None) {
            return DPNERR_ALREADYCONNECTED;
        }
    }
    if (description.dwApplicationReservedDataSize > kMaxReservedData ||
        (description.dwApplicationReservedDataSize != 0 && !description.pvApplicationReservedData)) {
        return DPNERR_INVALIDPARAM;
    }
    // A running enumeration's host sits on a free port; the session needs its own.
    m.StopThread();
    const std::size_t limit = description.dwMaxPlayers == 0
                                  ? kPlayerCap
                                  : std::min<std::size_t>(description.dwMaxPlayers, kPlayerCap);
    if (const HRESULT hr = m.CreateHost(port, 2 * limit + kExtraJoins - 1); hr != DPN_OK) {
        return hr;
    }
    m.playerLimit = limit;
    m.nextId = 2;
    m.maxIdSeen = 1;
    m.migrated = false;
    {
        std::lock_guard lock(m.mutex);
        m.session = Session{};
        m.session.flags = description.dwFlags;
        m.session.instance = RandomGuid();
        m.session.application = description.guidApplication;
        m.session.maxPlayers = description.dwMaxPlayers;
        m.session.name = CutName(description.pwszSessionName ? description.pwszSessionName : L"");
        const auto* reserved = static_cast<const std::uint8_t*>(description.pvApplicationReservedData);
        m.session.reserved.assign(reserved, reserved + description.dwApplicationReservedDataSize);
        m.role = Role::Host;
        m.localId = m.hostId = 1;
        m.players = {{1, m.localName, {}, true}};
    }
    m.Emit(DPN_MSGID_CREATE_PLAYER, 1);
    m.StartThread();
    return DPN_OK;
}

HRESULT Peer::Connect(const ApplicationDesc& description, const Address& host, DWORD flags) {
    Impl& m = *m_impl;
    if ((flags & DPNCONNECT_SYNC) == 0) {
        return DPNERR_INVALIDFLAGS;
    }
    {
        std::lock_guard lock(m.mutex);
        if (!m.initialized) {
            return DPNERR_UNINITIALIZED;
        }
        if (m.role != Role::None) {
            return DPNERR_ALREADYCONNECTED;
        }
    }
    if (!m.thread.joinable()) {
        if (const HRESULT hr = m.CreateHost(0, 2 * kPlayerCap + kExtraJoins - 1); hr != DPN_OK) {
            return hr;
        }
        m.playerLimit = kPlayerCap;
        m.StartThread();
    }
    Request request{Request::Kind::Connect};
    request.application = description.guidApplication;
    request.address = host;
    std::unique_lock lock(m.mutex);
    m.connectDone = false;
    m.requests.push_back(request);
    m.Wake();
    const auto limit = milliseconds(m.tuning.connectTimeoutMs + 2000);
    if (!m.done.wait_for(lock, limit, [&] { return m.connectDone; })) {
        return DPNERR_TIMEDOUT;
    }
    return m.connectResult;
}

HRESULT Peer::EnumHosts(const ApplicationDesc& description, std::uint16_t port, DWORD tries,
                        DWORD retryMs, DWORD timeoutMs, DPNHANDLE* handle) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (!m.initialized) {
            return DPNERR_UNINITIALIZED;
        }
    }
    if (!m.thread.joinable()) {
        if (const HRESULT hr = m.CreateHost(0, 2 * kPlayerCap + kExtraJoins - 1); hr != DPN_OK) {
            return hr;
        }
        m.StartThread();
    }
    Request request{Request::Kind::Enumerate};
    request.application = description.guidApplication;
    request.port = port;
    request.tries = tries;
    request.retryMs = retryMs;
    request.timeoutMs = timeoutMs;
    {
        std::lock_guard lock(m.mutex);
        request.handle = ++m.lastHandle;
    }
    if (handle) {
        *handle = request.handle;
    }
    m.Post(request, false);
    return DPN_OK;
}

HRESULT Peer::SendTo(DPNID to, const void* data, std::size_t size, DWORD flags) {
    Impl& m = *m_impl;
    if ((flags & DPNSEND_GUARANTEED) == 0 || (flags & DPNSEND_NOCOPY) != 0) {
        return DPNERR_INVALIDFLAGS;
    }
    if (size > kMaxMessageSize) {
        return DPNERR_SENDTOOLARGE;
    }
    if (size != 0 && !data) {
        return DPNERR_INVALIDPARAM;
    }
    std::lock_guard lock(m.mutex);
    if (m.role != Role::Host && m.role != Role::Member) {
        return DPNERR_NOCONNECTION;
    }
    if (to != DPNID_ALL_PLAYERS_GROUP &&
        std::none_of(m.players.begin(), m.players.end(),
                     [to](const Player& p) { return p.id == to; })) {
        return DPNERR_INVALIDPLAYER;
    }
    const bool toSelf = to == m.localId || to == DPNID_ALL_PLAYERS_GROUP;
    SendItem& item = m.sends.emplace_back();
    item.to = to == m.localId ? DPNID{0xFFFFFFFF} : to;
    item.loopback = toSelf && (flags & DPNSEND_NOLOOPBACK) == 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    item.data.assign(bytes, bytes + size);
    m.Wake();
    return DPN_OK;
}

HRESULT Peer::DestroyPeer(DPNID player) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (m.role != Role::Host) {
            return DPNERR_NOTHOST;
        }
        if (player == m.localId ||
            std::none_of(m.players.begin(), m.players.end(),
                         [player](const Player& p) { return p.id == player; })) {
            return DPNERR_INVALIDPLAYER;
        }
    }
    Request request{Request::Kind::Destroy};
    request.player = player;
    m.Post(request, true);
    return DPN_OK;
}

HRESULT Peer::TerminateSession() {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (m.role != Role::Host) {
            return DPNERR_NOTHOST;
        }
    }
    m.Post(Request{Request::Kind::Terminate}, true);
    return DPN_OK;
}

HRESULT Peer::Close(DWORD /*flags*/) {
    Impl& m = *m_impl;
    if (m.thread.joinable() && m.thread.get_id() == std::this_thread::get_id()) {
        return DPNERR_INVALIDPARAM;
    }
    m.StopThread();
    std::lock_guard lock(m.mutex);
    m.initialized = false;
    m.handler = nullptr;
    m.context = nullptr;
    m.session = Session{};
    return DPN_OK;
}

std::uint16_t Peer::GetLocalPort() const { return m_impl->localPort; }

void SetSuspendedForTest(Peer& peer, bool suspended) {
    peer.m_impl->suspended = suspended;
    peer.m_impl->Wake();
}

}  // namespace dplay
