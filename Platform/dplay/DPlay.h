#pragma once
// The peer session of networked games, over ENet (UDP): one host offers a session on a port,
// others find it by a LAN query and join it; every process then knows each player by one id,
// and messages reach the other players guaranteed and in order. The game's network wrapper is
// the only user.
//
// Each Peer owns one ENet host and one thread (started by Host, Connect or EnumHosts, stopped by
// Close). That thread services ENet (SendTo also sends on it while the thread waits, one at a
// time), and the message handler runs on it: CREATE_PLAYER for each
// player present and oneself, DESTROY_PLAYER, HOST_MIGRATE, INDICATE_CONNECT (on the host, before
// a player is admitted), RECEIVE, TERMINATE_SESSION, ENUM_HOSTS_RESPONSE and ASYNC_OP_COMPLETE.
// The handler must not call Close. Sessions form a full mesh: every player links to every other,
// and a message's sender is the link it came on.
//
// Failures are HRESULT codes; the values named by the game's code keep their meaning, the others
// are this layer's own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/win32/Types.h"

namespace dplay {

using win32::DWORD;
using win32::HRESULT;
using DPNID = std::uint32_t;
using DPNHANDLE = std::uint32_t;

constexpr HRESULT MakeResult(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT DPN_OK = 0;
constexpr HRESULT DPNERR_INVALIDPARAM = MakeResult(0x80070057);
constexpr HRESULT DPNERR_BUFFERTOOSMALL = MakeResult(0x80158100);
constexpr HRESULT DPNERR_HOSTREJECTEDCONNECTION = MakeResult(0x80158260);
constexpr HRESULT DPNERR_HOSTPORTCONFLICT = MakeResult(0x80158320);
constexpr HRESULT DPNERR_NODESCRIPTION = MakeResult(0x80158480);
constexpr HRESULT DPNERR_UNINITIALIZED = MakeResult(0x80158600);
constexpr HRESULT DPNERR_ALREADYINITIALIZED = MakeResult(0x80158610);
constexpr HRESULT DPNERR_ALREADYCONNECTED = MakeResult(0x80158620);
constexpr HRESULT DPNERR_NOCONNECTION = MakeResult(0x80158630);
constexpr HRESULT DPNERR_TIMEDOUT = MakeResult(0x80158640);
constexpr HRESULT DPNERR_INVALIDPLAYER = MakeResult(0x80158650);
constexpr HRESULT DPNERR_SESSIONFULL = MakeResult(0x80158660);
constexpr HRESULT DPNERR_INVALIDAPPLICATION = MakeResult(0x80158670);
constexpr HRESULT DPNERR_SENDTOOLARGE = MakeResult(0x80158680);
constexpr HRESULT DPNERR_NOTHOST = MakeResult(0x80158690);
constexpr HRESULT DPNERR_INVALIDHOSTADDRESS = MakeResult(0x801586A0);
constexpr HRESULT DPNERR_INVALIDFLAGS = MakeResult(0x801586B0);
constexpr HRESULT DPNERR_USERCANCEL = MakeResult(0x801586C0);
constexpr HRESULT DPNERR_GENERIC = MakeResult(0x80004005);

// Message ids handed to the handler.
constexpr DWORD DPN_MSGID_ASYNC_OP_COMPLETE = 0xFFFF0003;
constexpr DWORD DPN_MSGID_CREATE_PLAYER = 0xFFFF0007;
constexpr DWORD DPN_MSGID_DESTROY_PLAYER = 0xFFFF0009;
constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = 0xFFFF000B;
constexpr DWORD DPN_MSGID_HOST_MIGRATE = 0xFFFF000D;
constexpr DWORD DPN_MSGID_INDICATE_CONNECT = 0xFFFF000E;
constexpr DWORD DPN_MSGID_PEER_INFO = 0xFFFF0010;
constexpr DWORD DPN_MSGID_RECEIVE = 0xFFFF0011;
constexpr DWORD DPN_MSGID_TERMINATE_SESSION = 0xFFFF0016;
// The host refused or dropped a connection that had not joined (for its log).
constexpr DWORD DPN_MSGID_LINK_REFUSED = 0xFFFF0101;

// Flags.
constexpr DWORD DPNINITIALIZE_DISABLEPARAMVAL = 0x1;
constexpr DWORD DPNSESSION_MIGRATE_HOST = 0x4;
constexpr DWORD DPNHOST_OKTOQUERYFORADDRESSING = 0x1;
constexpr DWORD DPNCONNECT_SYNC = 0x80000000;
constexpr DWORD DPNSETPEERINFO_SYNC = 0x80000000;
constexpr DWORD DPNSEND_NOCOPY = 0x1;
constexpr DWORD DPNSEND_GUARANTEED = 0x8;
constexpr DWORD DPNSEND_NOLOOPBACK = 0x20;
constexpr DWORD DPNINFO_NAME = 0x1;
constexpr DWORD DPNINFO_DATA = 0x2;
constexpr DWORD DPNPLAYER_LOCAL = 0x2;
constexpr DWORD DPNPLAYER_HOST = 0x4;
constexpr DPNID DPNID_ALL_PLAYERS_GROUP = 0;

// Longest player and session name, in UTF-16 units; longer names are cut.
constexpr std::size_t kMaxNameUnits = 259;
// Largest game message and largest reserved data of a session.
constexpr std::size_t kMaxMessageSize = 64 * 1024;
constexpr std::size_t kMaxReservedData = 1024;

struct GUID {
    std::uint8_t bytes[16] = {};
    bool operator==(const GUID&) const = default;
};

// The one service provider: UDP over IPv4.
extern const GUID CLSID_DP8SP_TCPIP;

// An IPv4 endpoint; `host` in network byte order, as ENet keeps it.
struct Address {
    std::uint32_t host = 0;
    std::uint16_t port = 0;
    bool operator==(const Address&) const = default;
};
// Resolves a host name or dotted address; DPNERR_INVALIDHOSTADDRESS when it does not resolve.
HRESULT ResolveAddress(const std::wstring& hostName, std::uint16_t port, Address& out);

// A session's description. The pointers point into storage of whoever filled it in: the
// caller's for Host, the buffer's for GetApplicationDesc, the message's for an answer.
struct ApplicationDesc {
    DWORD dwSize = sizeof(ApplicationDesc);
    DWORD dwFlags = 0;
    GUID guidInstance;
    GUID guidApplication;
    DWORD dwMaxPlayers = 0;  // 0: no limit
    DWORD dwCurrentPlayers = 0;
    const wchar_t* pwszSessionName = nullptr;
    const void* pvApplicationReservedData = nullptr;
    DWORD dwApplicationReservedDataSize = 0;
};

struct PlayerInfo {
    DWORD dwSize = sizeof(PlayerInfo);
    DWORD dwInfoFlags = 0;
    const wchar_t* pwszName = nullptr;
    const void* pvData = nullptr;
    DWORD dwDataSize = 0;
    DWORD dwPlayerFlags = 0;
};

struct ServiceProviderInfo {
    DWORD dwFlags = 0;
    GUID guid;
    const wchar_t* pwszName = nullptr;
};

// Messages handed to the handler; the pointers are valid during the call only.
struct MsgCreatePlayer {
    DPNID dpnidPlayer;
};
struct MsgDestroyPlayer {
    DPNID dpnidPlayer;
    DWORD dwReason;
};
struct MsgHostMigrate {
    DPNID dpnidNewHost;
};
struct MsgIndicateConnect {
    const wchar_t* pwszPlayerName;
    Address address;
};
struct MsgReceive {
    DPNID dpnidSender;
    const std::uint8_t* pReceiveData;
    DWORD dwReceiveDataSize;
};
// `count`: the refusals of that address left out of the log since the last one told.
struct MsgLinkRefused {
    Address address;
    const wchar_t* pwszReason;
    DWORD count;
};
struct MsgTerminateSession {
    HRESULT hResultCode;
};
struct MsgEnumHostsResponse {
    const ApplicationDesc* pApplicationDescription;
    Address senderAddress;
    DWORD dwRoundTripLatencyMS;
};
struct MsgAsyncOpComplete {
    DPNHANDLE hAsyncOp;
    HRESULT hResultCode;
};

using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* context, DWORD messageType, void* message);

class Peer;
// Tests only: stops (or resumes) the peer's servicing of its links, as a frozen process would.
void SetSuspendedForTest(Peer& peer, bool suspended);

class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    HRESULT Initialize(void* context, PFNDPNMESSAGEHANDLER handler, DWORD flags);
    // Size protocol: with too small a buffer (or none) gives DPNERR_BUFFERTOOSMALL and the
    // bytes needed in `bufferBytes`.
    HRESULT EnumServiceProviders(ServiceProviderInfo* buffer, std::size_t* bufferBytes,
                                 DWORD* count) const;
    // The local player's name (cut to kMaxNameUnits); later players learn it when joining.
    HRESULT SetPeerInfo(const PlayerInfo& info, DWORD flags);
    // Size protocol as EnumServiceProviders; the name follows the record in the buffer.
    HRESULT GetPeerInfo(DPNID player, PlayerInfo* buffer, std::size_t* bufferBytes) const;
    HRESULT GetApplicationDesc(ApplicationDesc* buffer, std::size_t* bufferBytes) const;

    // Offers a session on `port` (0: any free port, see GetLocalPort). The session's own
    // CREATE_PLAYER follows on the layer's thread.
    HRESULT Host(const ApplicationDesc& description, std::uint16_t port, DWORD flags);
    // Joins the session at `host` and returns when joined or refused (DPNCONNECT_SYNC only).
    // CREATE_PLAYER for every player, oneself last, has been handled when it returns DPN_OK.
    HRESULT Connect(const ApplicationDesc& description, const Address& host, DWORD flags);
    // Sends the LAN query to the enumeration targets on `port`, `tries` times `retryMs` apart;
    // ASYNC_OP_COMPLETE with `*handle` follows `timeoutMs` after the last try.
    HRESULT EnumHosts(const ApplicationDesc& description, std::uint16_t port, DWORD tries,
                      DWORD retryMs, DWORD timeoutMs, DPNHANDLE* handle);

    // Guaranteed and in order (DPNSEND_GUARANTEED is required); the bytes are copied at once.
    HRESULT SendTo(DPNID to, const void* data, std::size_t size, DWORD flags);
    // Host only: removes a player; it receives TERMINATE_SESSION, the others DESTROY_PLAYER.
    HRESULT DestroyPeer(DPNID player);
    // Host only: ends the session for everyone, this process included.
    HRESULT TerminateSession();
    // Leaves the session (the others see DESTROY_PLAYER), stops the thread and releases the port.
    HRESULT Close(DWORD flags);

    // The port of this peer's ENet host, 0 while it has none.
    std::uint16_t GetLocalPort() const;

    struct Impl;

private:
    friend void SetSuspendedForTest(Peer& peer, bool suspended);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace dplay
