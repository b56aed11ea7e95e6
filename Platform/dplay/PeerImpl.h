#pragma once
// The inside of a Peer, shared by the files that implement it: the session's records, the
// links to the other players and the thread's state. Only Platform/dplay includes it.

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/dplay/DPlay.h"
#include "Platform/dplay/Tuning.h"
#include "Platform/dplay/Wire.h"

namespace dplay {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr enet_uint8 kLayerChannel = 0;
constexpr enet_uint8 kGameChannel = 1;
constexpr std::size_t kChannels = 2;
constexpr std::size_t kPlayerCap = 64;
// Links of the host beyond two per player, for joins under way.
constexpr std::size_t kExtraJoins = 32;
// Connections of one source address that have not joined yet; more are refused.
constexpr std::size_t kUnfinishedPerAddress = 4;
// A refused address is logged once in this time, with the count of those left out.
constexpr milliseconds kRefusalLogInterval(1000);
constexpr std::size_t kMaxHeldBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxWaitingData = 4 * 1024 * 1024;
constexpr milliseconds kLinger(250);
// Links whose round trip (as ENet measures it, in milliseconds) is at most this take a caller's
// messages at once.
constexpr enet_uint32 kFastRoundTripMs = 2;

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
    enum class State { Incoming, Joining, Awaiting, Player, ToHost, ToPeer, Closing };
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
    // The host's, of a join under way: the players it was told of since its ACCEPT.
    std::uint16_t moreSent = 0;
    bool disconnectSent = false;
    bool dead = false;
};

struct Expectation {
    GUID token;
    std::wstring name;
    Clock::time_point deadline;
};

struct RefusalLog {
    Clock::time_point last;
    DWORD leftOut = 0;
};

// One message for the handler, delivered after the thread's work of one turn.
struct Outgoing {
    DWORD type = 0;
    DPNID id = 0;
    HRESULT code = DPN_OK;
    DPNHANDLE handle = 0;
    ENetPacket* packet = nullptr;
    std::vector<std::uint8_t> bytes;
    std::wstring text;
    Session answer;
    DWORD currentPlayers = 0;
    Address sender;
    DWORD latency = 0;
};

struct PacketRelease {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
using PacketPtr = std::unique_ptr<ENetPacket, PacketRelease>;

// A game message as the caller gave it, made into its packet at once.
struct SendItem {
    DPNID to = 0;
    bool loopback = false;
    PacketPtr packet;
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

GUID RandomGuid();
// A name as the session keeps it: at most kMaxNameUnits UTF-16 units.
std::wstring CutName(const std::wstring& name);
void EnsureEnet();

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
    // Held by the thread while it services ENet and the links (not while the handler runs), and
    // by a caller's thread that sends its messages at once instead of waking the thread for them.
    // Taken before `mutex`, never after it.
    std::mutex serviceMutex;
    // Under serviceMutex: the thread serves the host, so a caller may send on it.
    bool serving = false;
    // When a caller last sent (Clock ticks).
    std::atomic<Clock::rep> lastCallerSend{0};

    // ---- the thread's own -----------------------------------------------------------------------
    std::list<Link> links;
    std::vector<Outgoing> out;
    std::map<DPNID, Expectation> expectations;
    std::vector<Clock::time_point> halfOpenSince;
    std::map<std::uint32_t, RateWindow> answerRates;
    std::map<std::uint32_t, RefusalLog> refusals;
    Link* hostLink = nullptr;
    std::vector<Player> offered;
    // The joiner's: the MsgMore taken, and the count its last READY carried.
    std::uint16_t moreTaken = 0;
    std::optional<std::uint16_t> readySent;
    GUID token;
    DPNID nextId = 1;
    DPNID maxIdSeen = 0;
    std::size_t playerLimit = kPlayerCap;
    bool migrated = false;
    Clock::time_point connectDeadline;
    std::optional<HRESULT> connectOutcome;
    Enumeration enumeration;
    Tuning tuning;
    Impl();
    ~Impl();

    // ---- callers' side -------------------------------------------------------------------------
    void Wake();
    HRESULT CreateHost(std::uint16_t port, std::size_t peerCount);
    void StartThread();
    // Joins the thread and releases the ENet host; the session is gone afterwards.
    void StopThread();
    // Queues a request and waits until the thread has taken it up to `wait` (0: no wait).
    void Post(Request request, bool wait);

    // ---- the thread ----------------------------------------------------------------------------
    void Run();
    // Right after traffic the answer usually follows within microseconds: the thread looks
    // for it a little while before it sleeps, which saves a wake-up on each exchange. True when
    // datagrams came.
    bool WaitForWork(bool afterTraffic);
    // Says goodbye on every link, so that the others see this player leave at once, not when
    // its silence times out.
    void Shutdown();
    void TakeRequests();
    void SendQueued();
    void FlushSends();
    // A caller's: sends what is queued right away unless the thread is at work or cannot send;
    // false when the thread must be woken for it.
    bool SendAtOnce();
    // The thread's: serviceMutex, which a caller holds briefly at most.
    std::unique_lock<std::mutex> LockService();
    void Deliver(std::vector<Outgoing> batch);
    static void Dispatch(PFNDPNMESSAGEHANDLER fn, void* ctx, Outgoing& o);
    void Emit(DWORD type, DPNID id, HRESULT code = DPN_OK);

    // ---- links ---------------------------------------------------------------------------------
    Link& AddLink(ENetPeer* peer, Link::State state);
    static void ReleaseHeld(Link& link);
    void Send(Link& link, const wire::Writer& w);
    static wire::Writer Message(wire::LayerMessage type);
    // Cuts a link at once; what it meant for the session follows from its state.
    void DropLink(Link& link);
    // Ignores a link from now on and cuts it shortly.
    void Linger(Link& link);
    // Ends a link after what was queued on it has gone out.
    void CloseLink(Link& link);
    void LinkLost(Link& link);
    void Sweep();
    Role CurrentRole();
    DPNID HostId();
    Link* PlayerLink(DPNID id);
    // Removes a player; DESTROY_PLAYER when it was one.
    bool RemovePlayer(DPNID id);
    void AddPlayer(const Player& player);
    // The lowest id left takes over.
    void Migrate();
    void EndSession(HRESULT code);

    // ---- ENet events ---------------------------------------------------------------------------
    void HandleEvent(ENetEvent& event);
    void IncomingConnected(ENetPeer* peer);
    // For the log: a connection that had not joined was refused or dropped, for `reason`.
    void Refused(const ENetAddress& address, const wchar_t* reason, Clock::time_point now);
    void GameMessage(Link& link, ENetPacket* packet);
    void ReleaseHeldAsReceived(Link& link);
    void LayerMessageOn(Link& link, const std::uint8_t* data, std::size_t size);

    // ---- the host's side of a join --------------------------------------------------------------
    bool Join(Link& link, wire::Reader& r);
    void Reject(Link& link, HRESULT code);
    HRESULT AskToAdmit(Link& link);
    void Admit(Link& link);
    bool Ready(Link& link, wire::Reader& r);

    // ---- an existing player's side -------------------------------------------------------------
    bool Linked(Link& link, wire::Reader& r);
    bool CompleteLink(Link& link);
    bool FromHost(wire::LayerMessage type, wire::Reader& r);
    void RemoveByHost(DPNID id);
    void TerminateByHost();

    // ---- the joiner's side ---------------------------------------------------------------------
    void StartConnect(const Request& request);
    void FailConnect(HRESULT code);
    // A new connection to `to`; none (and the join failed) when the host has no place for it.
    ENetPeer* ConnectTo(const Address& to);
    void OutgoingConnected(Link& link);
    bool Rejected(wire::Reader& r);
    bool Accepted(wire::Reader& r);
    bool More(wire::Reader& r);
    bool LinkAcknowledged(Link& link);
    void SendReadyWhenLinked();
    bool Welcomed(wire::Reader& r);

    // ---- timers --------------------------------------------------------------------------------
    void RunTimers();
    // ENet keeps a connection that never finished its handshake for its own long time-out; one
    // that has not become a link within the join time-out is reset.
    void DropHalfOpen(Clock::time_point now);

    // ---- enumeration ---------------------------------------------------------------------------
    void StartEnumeration(const Request& request);
    void RunEnumeration(Clock::time_point now);
    static int Intercept(ENetHost* host, ENetEvent*);
    bool AnswerAllowed(std::uint32_t source, Clock::time_point now);
    void Query(const std::uint8_t* data, std::size_t size, const ENetAddress& from);
    void Answer(const std::uint8_t* data, std::size_t size, const ENetAddress& from);
};

// The Impl whose thread is running, for ENet's intercept hook, which has no context.
extern thread_local Peer::Impl* t_current;

}  // namespace dplay
