#pragma once
// The game's side of the peer session: hosting, finding and joining sessions, sending to all
// players, reading a player's name, leaving. The only code that calls the peer layer. Failures
// of the layer raise common::failure; Connect and ConnectToHost answer a refused join with false.
//
// Each network::Network owns one interface; Reset and the network-game flag act on that owner.
// The enumeration answers arrive on the layer's thread (HandleMessage, OnEnumHostsResponse);
// the two host lists are kept under the interface's lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "Platform/dplay/DPlay.h"

namespace network {

class Network;

// One enumerated session, owned by the host lists.
struct HostEntry {
    dplay::ApplicationDesc description;  // its session name points at `sessionName`
    dplay::Address sender;
    std::wstring sessionName;
    std::wstring missionName;
};

// What the game selector lists.
struct HostInfo {
    std::wstring SessionName;
    std::wstring MissionName;
    dplay::GUID Instance;
};

// A mission name is one folder name: not empty, no separators, "." or "..", ':' or control
// characters. It picks the folder whose script runs, so a name from the network must be one.
bool IsMissionFolderName(const std::wstring& name);

class NetInterface {
public:
    // The game's interface: that of network::Network::Instance.
    static NetInterface& Instance();

    explicit NetInterface(Network& owner);
    ~NetInterface();
    NetInterface(const NetInterface&) = delete;
    NetInterface& operator=(const NetInterface&) = delete;

    void Initialize(const dplay::GUID& application, dplay::PFNDPNMESSAGEHANDLER handler,
                    void* context);
    void EnumServiceProviders();
    // Names are cut to 259 UTF-16 units.
    void SetPlayerName(const std::wstring& name);
    void Host(std::int32_t maxPlayers);
    bool Connect(const std::wstring& hostName);
    bool ConnectToHost(const std::wstring& sessionName);
    void EnumHosts();
    bool IsEnumerating() const;
    void GetHosts(std::vector<HostInfo>& hosts) const;
    void GetPeerInfo(std::int32_t id, std::wstring& name, bool& isLocal,
                     bool* isHost = nullptr) const;
    // Guaranteed, in order, to every other player; the bytes are copied at once. Messages over
    // 64 KiB are refused by the layer, and the result is ignored.
    void SendToAll(const void* data, std::size_t size);
    // The same, to one player only.
    void SendTo(std::int32_t id, const void* data, std::size_t size);
    void DestroyPeer(std::int32_t id);
    void Close();
    void Reset();
    void Leave();
    dplay::HRESULT HandleMessage(std::uint32_t messageId, void* message);
    void OnEnumHostsResponse(const dplay::MsgEnumHostsResponse& response);

    const std::wstring& GetSessionName() const { return m_sessionName; }
    void SetSessionName(const std::wstring& name) { m_sessionName = name; }
    const std::wstring& GetSessionMission() const { return m_missionName; }
    void SetSessionMission(const std::wstring& name) { m_missionName = name; }
    std::uint32_t GetPort() const { return m_port; }
    // 0 (tests): any free port; GetLocalPort then tells which.
    void SetPort(std::uint32_t port) { m_port = port; }
    std::uint16_t GetLocalPort() const;

private:
    dplay::Peer& Peer() const;
    // After Connect: the flag, and the session's names from its description.
    bool Joined(dplay::HRESULT connectResult);

    Network& m_owner;
    std::unique_ptr<dplay::Peer> m_peer;
    std::wstring m_sessionName;
    std::wstring m_missionName;
    std::uint32_t m_port = 14816;
    dplay::GUID m_serviceProvider;
    dplay::GUID m_application;
    mutable common::CriticalSection m_lock;
    std::atomic<dplay::DPNHANDLE> m_enumeration{0};
    std::vector<std::shared_ptr<HostEntry>> m_foundHosts;
    std::vector<std::shared_ptr<HostEntry>> m_shownHosts;
};

}  // namespace network
