// The peer's thread and the callers' side of it. One thread per Peer services its ENet host;
// the callers' threads queue requests and sends under the lock and wake it, except that a
// caller's message goes out on the host at once while the thread waits (under the service lock),
// which spares the hand-over to the thread and its wake-up on every message.

#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "Platform/dplay/PeerImpl.h"
#include "Platform/win32/Utf8.h"

namespace dplay {

const GUID CLSID_DP8SP_TCPIP = {
    {0x5c, 0x1d, 0x42, 0x7e, 0x93, 0x0b, 0x4a, 0x61,
     0x8e, 0x27, 0xd4, 0x16, 0x3f, 0xa9, 0x50, 0xc2}};

// StartThread copies these settings into the peer, so a change takes effect when a thread is next
// started.
Tuning& GetTuning() {
    static Tuning tuning;
    return tuning;
}

// The peer whose thread this is, null on other threads. Intercept finds its peer by it, and SendTo
// recognises a call made from the handler.
thread_local Peer::Impl* t_current = nullptr;

// Four draws of 4 bytes fill the 16; the bytes are plain random, with no version marks set.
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
    return win32::CutToUtf16Units(name, kMaxNameUnits);
}

// The static initialiser runs once even when several threads arrive together. A failed start shows
// up later, when a host cannot be created.
void EnsureEnet() {
    static const int result = enet_initialize();
    (void)result;
}

Peer::Impl::Impl() { wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

// Closes just the wake descriptor. The thread uses it, so it must have been stopped before; Peer's
// destructor does that.
Peer::Impl::~Impl() {
    if (wakeFd >= 0) {
        ::close(wakeFd);
    }
}

// Ends the thread's poll. While a wake is pending, further calls skip the write, so a burst of
// requests costs one system call.
void Peer::Impl::Wake() {
    if (!wakePending.exchange(true)) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }
}

// Creates the ENet host and sets it up before any thread uses it. Callers must have no host at
// this point, as the pointer is overwritten.
HRESULT Peer::Impl::CreateHost(std::uint16_t port, std::size_t peerCount) {
    EnsureEnet();
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    host = enet_host_create(&address, peerCount, kChannels, 0, 0);
    if (!host) {
        // For a port the caller chose, failure is reported as a conflict; with port 0 the system
        // picks, so no conflict can be meant.
        return port != 0 ? DPNERR_HOSTPORTCONFLICT : DPNERR_GENERIC;
    }
    // Lets the LAN query share the session's port: Intercept sees the datagrams before ENet does.
    host->intercept = &Impl::Intercept;
    host->maximumPacketSize = kMaxMessageSize;
    host->maximumWaitingData = kMaxWaitingData;
    // Without this option the system refuses to send the query to a broadcast address.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_BROADCAST, 1);
    ENetAddress bound;
    // Asks for the port really bound, which matters when 0 was passed.
    if (enet_socket_get_address(host->socket, &bound) == 0) {
        localPort = bound.port;
    }
    // One entry for each of ENet's peer slots, indexed alike.
    halfOpenSince.assign(host->peerCount, Clock::time_point{});
    return DPN_OK;
}

// Needs the host from CreateHost. The settings are copied before the thread exists, so the thread
// can read them without a lock.
void Peer::Impl::StartThread() {
    stop = false;
    tuning = GetTuning();
    {
        std::lock_guard service(serviceMutex);
        // From here on SendAtOnce may use the host from a caller's thread.
        serving = true;
    }
    thread = std::thread([this] { Run(); });
}

// Ends the thread and puts the peer back into its unconnected state. It also works when no thread
// ever ran, which the destructor and Host rely on.
void Peer::Impl::StopThread() {
    if (thread.joinable()) {
        stop = true;
        Wake();
        thread.join();
    }
    // The thread is gone, but a caller may still be inside SendAtOnce; the lock keeps it off the
    // links and the host while they are torn down. The service lock is taken before `mutex`, as in
    // Run, so the two cannot deadlock.
    std::lock_guard service(serviceMutex);
    serving = false;
    for (Link& link : links) {
        ReleaseHeld(link);
    }
    links.clear();
    for (Outgoing& o : out) {
        // A message still in `out` owns its packet; those never delivered are freed here.
        if (o.packet) {
            enet_packet_destroy(o.packet);
        }
    }
    out.clear();
    expectations.clear();
    refusals.clear();
    hostLink = nullptr;
    offered.clear();
    moreTaken = 0;
    readySent.reset();
    enumeration = Enumeration{};
    connectOutcome.reset();
    if (host) {
        // The links refer to ENet peers inside the host, so the host goes after them.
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

// Queues a request for the thread and, with `wait`, blocks until it was carried out or two seconds
// have passed. The caller is not told which of the two happened.
void Peer::Impl::Post(Request request, bool wait) {
    std::unique_lock lock(mutex);
    requests.push_back(request);
    const std::uint64_t ticket = requestsTaken + requests.size();
    Wake();
    if (wait) {
        done.wait_for(lock, milliseconds(2000), [&] { return requestsDone >= ticket; });
    }
}

// The thread's loop. Each turn waits, does the network work under the service lock, and then runs
// the handler without it. Everything the network work wants to tell the game is gathered in `out`
// and handed over as one batch.
void Peer::Impl::Run() {
    t_current = this;
    bool active = false;
    Clock::time_point timersDue;
    while (!stop) {
        // Datagrams in, even bare acknowledgements, mean an exchange under way.
        active = WaitForWork(active);
        if (stop) {
            break;
        }
        // A suspended peer leaves the host alone altogether: no receiving, no acknowledging, no
        // timers.
        if (suspended) {
            continue;
        }
        std::vector<Outgoing> batch;
        {
            // ENet's host is not made for several threads; this lock is what lets SendAtOnce use
            // it from callers' threads.
            const auto service = LockService();
            TakeRequests();
            // What the callers queued goes out first; what the handler sends in answer to a
            // message goes out right after it ran, not a turn later.
            SendQueued();
            // One pass over the socket takes what came; what comes meanwhile ends the next wait
            // at once.
            ENetEvent event;
            // A timeout of 0 looks without waiting. The check in the loop then hands out events
            // already queued and does not read the socket again.
            if (enet_host_service(host, &event, 0) > 0) {
                do {
                    HandleEvent(event);
                } while (enet_host_check_events(host, &event) > 0);
                active = true;
            }
            // The timers count in milliseconds: a burst of traffic need not run them each turn.
            if (const auto now = Clock::now(); now >= timersDue) {
                RunTimers();
                timersDue = now + milliseconds(1);
            }
            // Sends again, for messages queued while the events and timers ran.
            SendQueued();
            Sweep();
            // Messages for the handler count as traffic too, since it may well answer them; the
            // next wait then begins with the short polling phase.
            active = active || !out.empty();
            // Takes the messages out under the lock, leaving `out` empty for the next round, so
            // the handler can run after the lock is gone.
            batch.swap(out);
        }
        // The handler runs with the host free, so that the callers' sends meanwhile go out at once.
        Deliver(std::move(batch));
        const auto service = LockService();
        SendQueued();
        // What the handler sent to this player is delivered on the next turn, at once, not after
        // the wait for traffic.
        if (!out.empty()) {
            Wake();
        }
    }
    {
        // Taken back before Shutdown, which uses the host without the lock; from here a caller's
        // SendAtOnce declines.
        std::lock_guard service(serviceMutex);
        serving = false;
    }
    Shutdown();
    t_current = nullptr;
}

// Waits for a wake or a datagram and tells whether datagrams came. After traffic it polls for up
// to 200 microseconds before sleeping, because an answer often follows closely and sleeping would
// add a wake-up to it.
bool Peer::Impl::WaitForWork(bool afterTraffic) {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {host->socket, POLLIN, 0}};
    // While suspended, the socket is not watched: its unread datagrams would end each poll at once
    // and turn the loop into a busy one.
    const nfds_t count = suspended ? 1 : 2;
    bool ready = false;
    if (afterTraffic) {
        const auto until = Clock::now() + std::chrono::microseconds(200);
        // Yielding between looks: a thread woken on the CPU of the one it waits for (as socket
        // wake-ups place it) must not keep that one from running.
        while (!(ready = ::poll(fds, count, 0) > 0) && Clock::now() < until) {
            sched_yield();
        }
    }
    // Sleeps 10 ms at most, so that the timers run on a silent network too.
    if (!ready) {
        ::poll(fds, count, 10);
    }
    const bool datagrams = count == 2 && (fds[1].revents & POLLIN) != 0;
    wakePending = false;
    if ((fds[0].revents & POLLIN) != 0) {
        std::uint64_t wakes;
        // One read sets the eventfd's counter back to zero, however many wakes it had gathered.
        [[maybe_unused]] const auto n = ::read(wakeFd, &wakes, sizeof wakes);
    }
    return datagrams;
}

// Says goodbye on the connected links, then keeps servicing ENet so that queued data and the
// disconnects really go out. It runs on the thread after `serving` was cleared, so no lock is
// needed.
void Peer::Impl::Shutdown() {
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        // Later: after what is queued, such as the end of the session.
        if (peer.state == ENET_PEER_STATE_CONNECTED) {
            enet_peer_disconnect_later(&peer, 0);
        }
    }
    // Counts slots in all states but disconnected, so half-made connections prolong the wait as
    // well.
    const auto busy = [this] {
        for (std::size_t i = 0; i < host->peerCount; ++i) {
            if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
                return true;
            }
        }
        return false;
    };
    // A partner that no longer answers can hold up Close by about 300 ms and no more.
    const auto until = Clock::now() + milliseconds(300);
    ENetEvent event;
    while (busy() && Clock::now() < until) {
        if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
            // ENet hands a received packet over to its receiver; with no one left to read it, it
            // is freed here.
            enet_packet_destroy(event.packet);
        }
    }
}

// Carries out the callers' requests in the order they were posted. The queue is swapped out first,
// so callers can go on posting while the requests run with `mutex` free.
void Peer::Impl::TakeRequests() {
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
        // Counted after the work, not when taken: a caller waiting in Post returns with its
        // request carried out.
        requestsTaken += taken.size();
        requestsDone = requestsTaken;
        done.notify_all();
    }
}

// Moves queued messages into ENet and sends the datagrams now; without the flush they would wait
// for the next service call. The service lock must be held.
void Peer::Impl::SendQueued() {
    FlushSends();
    enet_host_flush(host);
}

// Hands each queued message to the links it is meant for, keeping the order of SendTo. A single
// packet is shared by all receivers, not copied for each.
void Peer::Impl::FlushSends() {
    std::vector<SendItem> items;
    {
        std::lock_guard lock(mutex);
        if (sends.empty()) {
            return;
        }
        // Takes the whole queue in one step, so that callers are not held up while ENet works.
        items.swap(sends);
    }
    for (SendItem& item : items) {
        if (item.loopback) {
            Outgoing o;
            o.type = DPN_MSGID_RECEIVE;
            {
                std::lock_guard lock(mutex);
                o.id = localId;
            }
            // Copied, because the packet itself is about to go to ENet, which may free it before
            // the handler runs.
            o.bytes.assign(item.packet->data, item.packet->data + item.packet->dataLength);
            out.push_back(std::move(o));
        }
        // From here ENet's reference count owns the packet: each successful send adds one, and
        // ENet frees it when the last is done.
        ENetPacket* packet = item.packet.release();
        for (Link& link : links) {
            // Links that are dead or have not yet joined as players get nothing, not even what
            // goes to the whole group.
            if (!link.dead && link.state == Link::State::Player &&
                (item.to == DPNID_ALL_PLAYERS_GROUP || item.to == link.id)) {
                enet_peer_send(link.peer, kGameChannel, packet);
            }
        }
        // No link took it, as with a message to oneself or to a group with no one else in it, so
        // ENet will never free it.
        if (packet->referenceCount == 0) {
            enet_packet_destroy(packet);
        }
    }
}

namespace {

// Whoever holds the service lock holds it for a few microseconds (the thread runs the handler
// under it only to ask whether to admit a player): looking again for a little while is cheaper
// than sleeping on it, which makes the holder's unlock a wake-up.
// Bounded by time, not looks: on a busy machine one yield can last a time slice, and the holder
// may be the one waiting for a CPU. Not owned after `limit`.
std::unique_lock<std::mutex> TryLockFor(std::mutex& mutex, std::chrono::microseconds limit) {
    std::unique_lock lock(mutex, std::try_to_lock);
    // With a limit of zero there is just the one look.
    if (lock.owns_lock() || limit.count() == 0) {
        return lock;
    }
    const auto until = Clock::now() + limit;
    while (!lock.owns_lock() && Clock::now() < until) {
        sched_yield();
        (void)lock.try_lock();
    }
    return lock;
}

}  // namespace

// Polls for 50 microseconds and then sleeps until the lock is free, so unlike SendAtOnce it never
// comes back without it.
std::unique_lock<std::mutex> Peer::Impl::LockService() {
    std::unique_lock service = TryLockFor(serviceMutex, std::chrono::microseconds(50));
    if (!service.owns_lock()) {
        service.lock();
    }
    return service;
}

// Tries to send on the caller's own thread. True means nothing is left for the layer's thread;
// after false the caller must wake it, and the messages are still in order in the queue or in
// `out`.
bool Peer::Impl::SendAtOnce() {
    // A lone message waits a little for a busy thread, never for long: the handler may be asking
    // whether to admit a player meanwhile. A burst is left to the thread when it is busy: it
    // sends what piles up in fewer passes than the callers would.
    const Clock::rep now = Clock::now().time_since_epoch().count();
    // The gap since the last send by whichever caller, since the stamp is shared. Messages 3
    // microseconds apart form a burst and get one look at the lock; after 10 or more a message may
    // wait up to 50.
    const Clock::duration sinceLast(now - lastCallerSend.exchange(now));
    const bool lone = sinceLast >= std::chrono::microseconds(10);
    const std::unique_lock service =
        TryLockFor(serviceMutex, std::chrono::microseconds(lone ? 50 : 0));
    // `serving` is checked under the lock, so the host cannot be shut down or destroyed while this
    // caller uses it.
    if (!service.owns_lock() || !serving || suspended) {
        return false;
    }
    // Over a link whose round trip takes milliseconds the hand-over is nothing, and sending there
    // from the caller was seen to make a lossy link's game fall behind: the thread sends.
    for (const Link& link : links) {
        if (!link.dead && link.state == Link::State::Player &&
            link.peer->roundTripTime > kFastRoundTripMs) {
            return false;
        }
    }
    SendQueued();
    // A message to oneself is handed over by the thread.
    return out.empty();
}

// Runs the handler for a batch, in order and with no lock held, so the handler may call back into
// SendTo and the other calls that take `mutex`.
void Peer::Impl::Deliver(std::vector<Outgoing> batch) {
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
        // Freed once the handler has returned, which is why a message's pointers hold during the
        // call only.
        if (o.packet) {
            enet_packet_destroy(o.packet);
        }
    }
    // Published after the whole batch, so that Connect returns when the CREATE_PLAYER messages
    // before the outcome have been handled.
    if (connectOutcome) {
        std::lock_guard lock(mutex);
        connectDone = true;
        connectResult = *connectOutcome;
        connectOutcome.reset();
        done.notify_all();
    }
}

// Builds the public message on the stack, with pointers into the queued one, and calls the
// handler. The handler's result is not used for these messages, and a type without a case is
// dropped.
void Peer::Impl::Dispatch(PFNDPNMESSAGEHANDLER fn, void* ctx, Outgoing& o) {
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
    case DPN_MSGID_LINK_REFUSED: {
        // For this message `code` carries the number of refusals, not a result.
        MsgLinkRefused m{o.sender, o.text.c_str(), static_cast<DWORD>(o.code)};
        fn(ctx, o.type, &m);
        break;
    }
    case DPN_MSGID_ASYNC_OP_COMPLETE: {
        MsgAsyncOpComplete m{o.handle, o.code};
        fn(ctx, o.type, &m);
        break;
    }
    case DPN_MSGID_RECEIVE: {
        // A message from the network is read straight from its ENet packet, without a copy; one to
        // oneself has no packet and lies in `bytes`.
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

// Queues a message for the handler. `out` has no lock of its own: this belongs on the layer's
// thread, or before the thread is started, as in Host.
void Peer::Impl::Emit(DWORD type, DPNID id, HRESULT code) {
    Outgoing o;
    o.type = type;
    o.id = id;
    o.code = code;
    out.push_back(std::move(o));
}

// ---- Peer --------------------------------------------------------------------------------------

HRESULT ResolveAddress(const std::wstring& hostName, std::uint16_t port, Address& out) {
    // An address may be resolved before any peer has made a host, so ENet is started here too.
    EnsureEnet();
    const std::string name = win32::WideToUtf8Lossy(hostName);
    ENetAddress address;
    // The lookup may ask DNS and blocks the calling thread meanwhile.
    if (name.empty() || enet_address_set_host(&address, name.c_str()) != 0) {
        return DPNERR_INVALIDHOSTADDRESS;
    }
    out = {address.host, port};
    return DPN_OK;
}

Peer::Peer() : m_impl(std::make_unique<Impl>()) {}

Peer::~Peer() { m_impl->StopThread(); }

// Allowed once until Close clears the mark again. The handler is required, since the session's
// events have no other way to the game.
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
    // The size includes the name's terminator, so the copy below needs no extra step for it.
    const std::size_t needed = sizeof(ServiceProviderInfo) + sizeof kName;
    if (!bufferBytes || !count) {
        return DPNERR_INVALIDPARAM;
    }
    if (!buffer || *bufferBytes < needed) {
        *bufferBytes = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    // The name lies directly behind the record, in the caller's buffer, so the pointer is good for
    // as long as that buffer is.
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
    // Without the name flag the call succeeds and changes nothing; other data is not kept.
    if ((info.dwInfoFlags & DPNINFO_NAME) != 0) {
        m_impl->localName = CutName(info.pwszName ? info.pwszName : L"");
        // Within a session this updates our own record here, and nothing is sent to the others.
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
    // One unit more for the terminator: "Ann" needs the record and 4 wchar_t.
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
    // Both flags are worked out on the spot, so after a change of host the next call marks the new
    // one.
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
    // While a join is still under way there is no description to give.
    if (m_impl->role != Role::Host && m_impl->role != Role::Member) {
        return DPNERR_NODESCRIPTION;
    }
    const Session& s = m_impl->session;
    const std::size_t nameBytes = (s.name.size() + 1) * sizeof(wchar_t);
    // Laid out as record, name with terminator, reserved data. The bytes come last because they
    // need no alignment.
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

// Checks the state, replaces whatever host and thread there were, fills in the session and starts
// the thread last, so the thread never sees it half set up.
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
        (description.dwApplicationReservedDataSize != 0 &&
         !description.pvApplicationReservedData)) {
        return DPNERR_INVALIDPARAM;
    }
    // A running enumeration's host sits on a free port; the session needs its own.
    m.StopThread();
    // Zero means no limit to the caller but is held to kPlayerCap here; a larger wish is cut to
    // the same cap. The session still reports the number that was asked for.
    const std::size_t limit = description.dwMaxPlayers == 0
                                  ? kPlayerCap
                                  : std::min<std::size_t>(description.dwMaxPlayers, kPlayerCap);
    // A limit of 8 makes 15 slots plus kExtraJoins.
    if (const HRESULT hr = m.CreateHost(port, 2 * limit + kExtraJoins - 1); hr != DPN_OK) {
        return hr;
    }
    m.playerLimit = limit;
    // The host itself is player 1, so the first to join gets 2; 0 is taken by the group of all
    // players.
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
        const auto* reserved =
            static_cast<const std::uint8_t*>(description.pvApplicationReservedData);
        m.session.reserved.assign(reserved, reserved + description.dwApplicationReservedDataSize);
        m.role = Role::Host;
        m.localId = m.hostId = 1;
        m.players = {{1, m.localName, {}, true}};
    }
    // After StopThread, which empties `out`, and before StartThread, while no other thread can
    // touch it.
    m.Emit(DPN_MSGID_CREATE_PLAYER, 1);
    m.StartThread();
    return DPN_OK;
}

// Leaves the joining to the thread and waits for its outcome. The outcome is published by that
// same thread, so this must be called from another one than the handler's.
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
    // A thread started by EnumHosts is kept and used for the join, together with its host and
    // port.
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
    // Held from the reset of connectDone until the wait releases it, so an outcome can neither be
    // missed nor mistaken for an earlier one.
    std::unique_lock lock(m.mutex);
    m.connectDone = false;
    m.requests.push_back(request);
    m.Wake();
    // Two seconds beyond the join's own time limit, to leave the thread room to report its result
    // first.
    const auto limit = milliseconds(m.tuning.connectTimeoutMs + 2000);
    if (!m.done.wait_for(lock, limit, [&] { return m.connectDone; })) {
        return DPNERR_TIMEDOUT;
    }
    return m.connectResult;
}

// Works without a session as well as during one, when the query goes out from the session's own
// host.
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
    // Written before the request is posted, so the caller has the handle before an answer or the
    // completion can arrive.
    if (handle) {
        *handle = request.handle;
    }
    // Does not wait: the answers and the end of the query come through the handler.
    m.Post(request, false);
    return DPN_OK;
}

// Checks and queues the message, then tries to send it on this thread. DPN_OK means it was
// accepted, not that it has arrived.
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
    // Copies the bytes before `mutex` is taken, so a 64 KB message does not hold up the others.
    // The owning pointer frees the packet on the early returns below.
    PacketPtr packet(enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE));
    if (!packet) {
        return DPNERR_GENERIC;
    }
    {
        std::lock_guard lock(m.mutex);
        if (m.role != Role::Host && m.role != Role::Member) {
            return DPNERR_NOCONNECTION;
        }
        // The group is accepted even when no one else is in the session.
        if (to != DPNID_ALL_PLAYERS_GROUP &&
            std::none_of(m.players.begin(), m.players.end(),
                         [to](const Player& p) { return p.id == to; })) {
            return DPNERR_INVALIDPLAYER;
        }
        const bool toSelf = to == m.localId || to == DPNID_ALL_PLAYERS_GROUP;
        SendItem& item = m.sends.emplace_back();
        // One's own id is replaced by a value meant to match no link, so the message goes by
        // loopback alone.
        item.to = to == m.localId ? DPNID{0xFFFFFFFF} : to;
        item.loopback = toSelf && (flags & DPNSEND_NOLOOPBACK) == 0;
        item.packet = std::move(packet);
    }
    // The layer's own thread (a handler answering) sends it after the handler returns; another
    // thread sends it on the host itself while the layer's thread waits, as it mostly does.
    if (t_current != &m && !m.SendAtOnce()) {
        // The direct send was declined or left something over, so the thread is woken to finish
        // it.
        m.Wake();
    }
    return DPN_OK;
}

HRESULT Peer::DestroyPeer(DPNID player) {
    Impl& m = *m_impl;
    {
        std::lock_guard lock(m.mutex);
        if (m.role != Role::Host) {
            return DPNERR_NOTHOST;
        }
        // The host cannot remove itself this way; TerminateSession ends the session instead.
        if (player == m.localId ||
            std::none_of(m.players.begin(), m.players.end(),
                         [player](const Player& p) { return p.id == player; })) {
            return DPNERR_INVALIDPLAYER;
        }
    }
    Request request{Request::Kind::Destroy};
    request.player = player;
    // Waits, so that the player is normally gone from the session when this returns.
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
    // From the handler this would make the thread join itself, which can never end, so the call is
    // refused.
    if (m.thread.joinable() && m.thread.get_id() == std::this_thread::get_id()) {
        return DPNERR_INVALIDPARAM;
    }
    // Before taking the lock, since StopThread takes `mutex` itself and it is not recursive.
    m.StopThread();
    std::lock_guard lock(m.mutex);
    // With the mark cleared, the peer can be initialised again with another handler. The local
    // name is kept.
    m.initialized = false;
    m.handler = nullptr;
    m.context = nullptr;
    m.session = Session{};
    return DPN_OK;
}

std::uint16_t Peer::GetLocalPort() const { return m_impl->localPort; }

void SetSuspendedForTest(Peer& peer, bool suspended) {
    peer.m_impl->suspended = suspended;
    // Ends the current wait, so the thread takes up the new state at once and chooses anew whether
    // to watch the socket.
    peer.m_impl->Wake();
}

}  // namespace dplay
