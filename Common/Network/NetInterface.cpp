/*
 * Runs a peer session from its set-up to its end. Initialize has to come first, since it creates
 * the peer that hosting, joining and enumerating go through; Host and a successful join then raise
 * the owner's network-game flag, and Reset lowers it. Enumeration answers enter through
 * HandleMessage and are collected, one entry per session instance, in a found list and a shown
 * list that share their entries under m_lock. ConnectToHost searches the found list, GetHosts
 * copies out the shown one. Mission names from other machines are checked before they are stored.
 */
#include "Network/NetInterface.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "Network/Network.h"
#include "Platform/win32/Utf8.h"

namespace network {

namespace {

constexpr std::uint32_t kEnumTries = 3;
constexpr std::uint32_t kEnumRetryMs = 500;
constexpr std::uint32_t kEnumTimeoutMs = 500;

[[noreturn]] void Fail(const common::SourceLocation& where, const wchar_t* text) {
    throw common::failure(where, text);
}

// The mission name travels as reserved data: UTF-16LE with its terminating 0.
std::vector<std::uint8_t> MissionData(const std::wstring& mission) {
    // The low byte of each unit goes first whatever the machine's own byte order: "M1" becomes 4D
    // 00 31 00 and, with the terminator, 00 00, six bytes in all.
    const std::u16string units = win32::WideToUtf16(mission, dplay::kMaxNameUnits);
    std::vector<std::uint8_t> bytes;
    for (const char16_t u : units) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::wstring MissionOf(const dplay::ApplicationDesc& desc) {
    if (!desc.pvApplicationReservedData) {
        return {};
    }
    // The stored size counts bytes, the conversion wants units: six bytes give 3, the terminator
    // included. An odd last byte falls away in the division.
    return win32::Utf16LeToWide(static_cast<const unsigned char*>(desc.pvApplicationReservedData),
                                desc.dwApplicationReservedDataSize / 2);
}

std::wstring Cut(const std::wstring& text) {
    return win32::CutToUtf16Units(text, dplay::kMaxNameUnits);
}

}  // namespace

// Both slashes are refused on every platform, so "a/b" and "a\b" fail alike. Dots are refused just
// as the whole names "." and "..": "a..b" passes.
bool IsMissionFolderName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == 0x7F;
    });
}

NetInterface& NetInterface::Instance() { return Network::Instance().Interface(); }

NetInterface::NetInterface(Network& owner) : m_owner(owner) {}

NetInterface::~NetInterface() { Close(); }

// Calls that cannot work without a peer come through here and throw before Initialize or after
// Close. SendTo, DestroyPeer, Reset and Leave test m_peer themselves and skip the layer instead.
dplay::Peer& NetInterface::Peer() const {
    if (!m_peer) {
        Fail(COMMON_HERE, L"NetInterface: peer not initialized");
    }
    return *m_peer;
}

void NetInterface::Initialize(const dplay::GUID& application,
                              dplay::PFNDPNMESSAGEHANDLER handler, void* context) {
    {
        common::CriticalSection::Guard guard(m_lock);
        m_foundHosts.clear();
    }
    // Kept because Host, Connect and EnumHosts each put it into the description they hand to the
    // layer.
    m_application = application;
    m_peer = std::make_unique<dplay::Peer>();
    if (m_peer->Initialize(context, handler, dplay::DPNINITIALIZE_DISABLEPARAMVAL) !=
        dplay::DPN_OK) {
        // Drops the peer that failed to start, so that later calls throw in Peer() instead of
        // using it.
        m_peer.reset();
        Fail(COMMON_HERE, L"NetInterface: Initialize Failed");
    }
}

void NetInterface::EnumServiceProviders() {
    std::size_t bytes = 0;
    dplay::DWORD count = 0;
    // The first call, without a buffer, just asks for the size; "buffer too small" is therefore an
    // expected answer here and not a failure.
    dplay::HRESULT hr = Peer().EnumServiceProviders(nullptr, &bytes, &count);
    if (hr != dplay::DPN_OK && hr != dplay::DPNERR_BUFFERTOOSMALL) {
        Fail(COMMON_HERE, L"NetInterface: EnumServiceProviders failed!");
    }
    // Elements of max_align_t align the storage for the structures laid over it. The extra element
    // makes up for the rounding down: with 16-byte elements, 100 bytes give 6 + 1 = 7 elements,
    // 112 bytes. It also keeps the buffer non-empty for a size of 0.
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* entries = reinterpret_cast<dplay::ServiceProviderInfo*>(buffer.data());
    if (Peer().EnumServiceProviders(entries, &bytes, &count) != dplay::DPN_OK) {
        Fail(COMMON_HERE, L"NetInterface: EnumServiceProviders failed!");
    }
    for (dplay::DWORD i = 0; i < count; ++i) {
        if (entries[i].guid == dplay::CLSID_DP8SP_TCPIP) {
            m_serviceProvider = entries[i].guid;
            break;
        }
    }
}

void NetInterface::SetPlayerName(const std::wstring& name) {
    // Must be a named local: info holds just a pointer to its characters, which have to live until
    // the synchronous call returns.
    const std::wstring cut = Cut(name);
    dplay::PlayerInfo info;
    info.dwInfoFlags = dplay::DPNINFO_NAME | dplay::DPNINFO_DATA;
    info.pwszName = cut.c_str();
    if (!m_peer || m_peer->SetPeerInfo(info, dplay::DPNSETPEERINFO_SYNC) != dplay::DPN_OK) {
        Fail(COMMON_HERE, L"SetPlayerName: SetPeerInfo failed");
    }
}

// The session and mission names must be set beforehand, as they are read here. Both locals stay
// alive across the layer's Host call because desc merely points into them.
void NetInterface::Host(std::int32_t maxPlayers) {
    const std::wstring session = Cut(m_sessionName);
    const std::vector<std::uint8_t> mission = MissionData(m_missionName);
    dplay::ApplicationDesc desc;
    desc.dwFlags = dplay::DPNSESSION_MIGRATE_HOST;
    desc.guidApplication = m_application;
    // A negative count becomes 0; cast directly to the unsigned type, -1 would turn into
    // 4294967295.
    desc.dwMaxPlayers = static_cast<dplay::DWORD>(std::max(maxPlayers, 0));
    desc.pwszSessionName = session.c_str();
    desc.pvApplicationReservedData = mission.data();
    desc.dwApplicationReservedDataSize = static_cast<dplay::DWORD>(mission.size());
    const dplay::HRESULT hr = Peer().Host(desc, static_cast<std::uint16_t>(m_port),
                                          dplay::DPNHOST_OKTOQUERYFORADDRESSING);
    if (hr == dplay::DPNERR_HOSTPORTCONFLICT) {
        Fail(COMMON_HERE, L"NetInterface: Host port conflict");
    }
    if (hr != dplay::DPN_OK) {
        Fail(COMMON_HERE, L"NetInterface: Host failed");
    }
    // Reached after success only: both failure branches above throw and leave the flag as it was.
    m_owner.IsNetworkGame = true;
}

bool NetInterface::Connect(const std::wstring& hostName) {
    dplay::ApplicationDesc desc;
    desc.guidApplication = m_application;
    dplay::Address address;
    // A name that cannot be resolved counts as a refused join, so the caller gets false and no
    // exception.
    if (dplay::ResolveAddress(Cut(hostName), static_cast<std::uint16_t>(m_port), address) !=
        dplay::DPN_OK) {
        return false;
    }
    return Joined(Peer().Connect(desc, address, dplay::DPNCONNECT_SYNC));
}

bool NetInterface::ConnectToHost(const std::wstring& sessionName) {
    // Shared ownership keeps the entry, and the session name its description points at, alive even
    // if EnumHosts replaces the lists during the join.
    std::shared_ptr<HostEntry> entry;
    {
        // Not held while connecting: the answers that arrive meanwhile come on the thread that
        // completes the join.
        common::CriticalSection::Guard guard(m_lock);
        // Sessions are matched by name here, so of two with the same name the one that answered
        // first is joined.
        const auto it = std::find_if(m_foundHosts.begin(), m_foundHosts.end(),
                                     [&](const auto& e) { return e->sessionName == sessionName; });
        if (it == m_foundHosts.end()) {
            return false;
        }
        entry = *it;
    }
    return Joined(Peer().Connect(entry->description, entry->sender, dplay::DPNCONNECT_SYNC));
}

// Common end of both joins. The names are taken over only after the mission name has passed its
// check, so a refused session never puts its own names into the members.
bool NetInterface::Joined(dplay::HRESULT connectResult) {
    if (connectResult != dplay::DPN_OK) {
        return false;
    }
    m_owner.IsNetworkGame = true;
    std::size_t bytes = 0;
    // A session without a description is still a valid join; the session and mission names then
    // stay as they were.
    if (Peer().GetApplicationDesc(nullptr, &bytes) == dplay::DPNERR_NODESCRIPTION) {
        return true;
    }
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* joined = reinterpret_cast<dplay::ApplicationDesc*>(buffer.data());
    if (Peer().GetApplicationDesc(joined, &bytes) != dplay::DPN_OK) {
        return false;
    }
    const std::wstring mission = MissionOf(*joined);
    if (!IsMissionFolderName(mission)) {
        // It would pick which folder's script runs: such a session is left at once.
        Reset();
        return false;
    }
    // The description and its strings lie in the local buffer, so the name is copied into the
    // member.
    if (joined->pwszSessionName) {
        m_sessionName = joined->pwszSessionName;
    }
    m_missionName = mission;
    return true;
}

void NetInterface::EnumHosts() {
    {
        common::CriticalSection::Guard guard(m_lock);
        // The last round's answers stay visible while the new round runs. If A and B answered
        // before and now just A does, the shown list keeps both until the next call, which leaves
        // A alone.
        m_shownHosts = std::move(m_foundHosts);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        m_foundHosts.clear();
    }
    dplay::ApplicationDesc desc;
    desc.guidApplication = m_application;
    dplay::DPNHANDLE handle = 0;
    if (Peer().EnumHosts(desc, static_cast<std::uint16_t>(m_port), kEnumTries, kEnumRetryMs,
                         kEnumTimeoutMs, &handle) != dplay::DPN_OK) {
        Fail(COMMON_HERE, L"NetInterface: EnumHosts failed");
    }
    // A non-zero handle is what IsEnumerating reports as running; the completion message sets it
    // back to 0.
    m_enumeration = handle;
}

bool NetInterface::IsEnumerating() const { return m_enumeration != 0; }

// Appends to the caller's vector without clearing it. The strings are copied under the lock, so
// the result does not depend on the entries afterwards.
void NetInterface::GetHosts(std::vector<HostInfo>& hosts) const {
    common::CriticalSection::Guard guard(m_lock);
    for (const auto& entry : m_shownHosts) {
        hosts.push_back({entry->sessionName, entry->missionName, entry->description.guidInstance});
    }
}

void NetInterface::GetPeerInfo(std::int32_t id, std::wstring& name, bool& isLocal,
                               bool* isHost) const {
    std::size_t bytes = 0;
    const auto player = static_cast<dplay::DPNID>(id);
    dplay::HRESULT hr = Peer().GetPeerInfo(player, nullptr, &bytes);
    if (hr != dplay::DPN_OK && hr != dplay::DPNERR_BUFFERTOOSMALL) {
        Fail(COMMON_HERE, L"NetInterface: GetPeerInfo failed!");
    }
    std::vector<std::max_align_t> buffer(bytes / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<dplay::PlayerInfo*>(buffer.data());
    if (Peer().GetPeerInfo(player, info, &bytes) != dplay::DPN_OK) {
        Fail(COMMON_HERE, L"NetInterface: GetPeerInfo failed!");
    }
    // Copied because the characters belong to the local buffer; a player without a name yields an
    // empty string.
    name = info->pwszName ? info->pwszName : L"";
    isLocal = (info->dwPlayerFlags & dplay::DPNPLAYER_LOCAL) != 0;
    if (isHost) {
        *isHost = (info->dwPlayerFlags & dplay::DPNPLAYER_HOST) != 0;
    }
}

void NetInterface::SendToAll(const void* data, std::size_t size) { SendTo(dplay::DPNID_ALL_PLAYERS_GROUP, data, size); }

void NetInterface::SendTo(std::int32_t id, const void* data, std::size_t size) {
    if (m_peer) {
        // Without loopback the sender does not receive its own message, so its own data has to be
        // handled locally.
        m_peer->SendTo(static_cast<dplay::DPNID>(id), data, size,
                       dplay::DPNSEND_GUARANTEED | dplay::DPNSEND_NOLOOPBACK);
    }
}

void NetInterface::DestroyPeer(std::int32_t id) {
    if (m_peer) {
        m_peer->DestroyPeer(static_cast<dplay::DPNID>(id));
    }
}

// Gives up the peer itself, so another Initialize is needed before the next session. Calling it
// twice is harmless, which the destructor relies on.
void NetInterface::Close() {
    if (m_peer) {
        m_peer->Close(0);
        m_peer.reset();
    }
    m_enumeration = 0;
}

// Ends the session but, unlike Close, keeps the peer object. The shown hosts stay too; only the
// found ones are cleared.
void NetInterface::Reset() {
    if (m_peer) {
        m_peer->Close(0);
    }
    {
        common::CriticalSection::Guard guard(m_lock);
        m_foundHosts.clear();
    }
    m_owner.IsNetworkGame = false;
    m_owner.InitSession();
}

void NetInterface::Leave() {
    if (m_peer) {
        // Has to precede Reset, which closes the connection this call works through.
        m_peer->TerminateSession();
    }
    Reset();
}

dplay::HRESULT NetInterface::HandleMessage(std::uint32_t messageId, void* message) {
    switch (messageId) {
    case dplay::DPN_MSGID_ASYNC_OP_COMPLETE: {
        const auto* done = static_cast<const dplay::MsgAsyncOpComplete*>(message);
        dplay::DPNHANDLE running = done->hAsyncOp;
        // Clears the handle only if the finished operation is the current enumeration: a
        // completion for 7 while 9 is stored changes nothing. The exchange writes the stored value
        // back into its first argument on a mismatch, hence the local copy.
        m_enumeration.compare_exchange_strong(running, 0);
        break;
    }
    case dplay::DPN_MSGID_ENUM_HOSTS_RESPONSE:
        OnEnumHostsResponse(*static_cast<const dplay::MsgEnumHostsResponse*>(message));
        break;
    default:
        break;
    }
    return dplay::DPN_OK;
}

void NetInterface::OnEnumHostsResponse(const dplay::MsgEnumHostsResponse& response) {
    const dplay::ApplicationDesc& desc = *response.pApplicationDescription;
    const std::wstring mission = MissionOf(desc);
    if (!IsMissionFolderName(mission)) {
        return;
    }
    const std::wstring name = desc.pwszSessionName ? desc.pwszSessionName : L"";
    common::CriticalSection::Guard guard(m_lock);
    const auto sameSession = [&](const std::shared_ptr<HostEntry>& e) {
        // The instance identifies a session, not its name: repeated answers from one session fall
        // together, while two sessions of the same name stay separate.
        return e->description.guidInstance == desc.guidInstance;
    };
    auto found = std::find_if(m_foundHosts.begin(), m_foundHosts.end(), sameSession);
    std::shared_ptr<HostEntry> entry;
    if (found == m_foundHosts.end()) {
        entry = std::make_shared<HostEntry>();
        entry->description = desc;
        // The mission name is already decoded, so the copied description gives up its pointer into
        // the message instead of keeping it past this call.
        entry->description.pvApplicationReservedData = nullptr;
        entry->description.dwApplicationReservedDataSize = 0;
        entry->sender = response.senderAddress;
        entry->missionName = mission;
        m_foundHosts.push_back(entry);
    } else {
        entry = *found;
    }
    if (entry->sessionName != name || found == m_foundHosts.end()) {
        entry->sessionName = name;
    }
    // Assigning the string may move its characters, and a new entry's description still points at
    // the message's text, so the pointer is set anew each time.
    entry->description.pwszSessionName = entry->sessionName.c_str();
    // The shown list gets the same entry at once, so a new session is listed without waiting for
    // the next EnumHosts.
    auto shown = std::find_if(m_shownHosts.begin(), m_shownHosts.end(), sameSession);
    if (shown != m_shownHosts.end()) {
        *shown = entry;
    } else {
        m_shownHosts.push_back(entry);
    }
}

std::uint16_t NetInterface::GetLocalPort() const { return m_peer ? m_peer->GetLocalPort() : 0; }

}  // namespace network
