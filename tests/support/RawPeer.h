#pragma once
// A player of a game session that is no game: a bare peer of the layer joined on 127.0.0.1, which
// keeps every message it receives as bytes and sends whatever bytes a test gives it, for tests of
// what the game puts on the wire and of what it does with a hostile player.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Network/Network.h"
#include "Platform/dplay/DPlay.h"

namespace testsupport {

class RawPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    RawPeer() { m_peer.Initialize(this, &RawPeer::Handle, 0); }
    ~RawPeer() { m_peer.Close(0); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Join(std::uint16_t port) {
        dplay::ApplicationDesc desc;
        desc.guidApplication = network::kApplicationGuid;
        dplay::Address address;
        dplay::ResolveAddress(L"127.0.0.1", port, address);
        return m_peer.Connect(desc, address, dplay::DPNCONNECT_SYNC) == dplay::DPN_OK;
    }

    // Hosts a session of the game's application for `mission`, on a free port.
    bool Host(const std::u16string& mission) {
        dplay::ApplicationDesc desc;
        desc.guidApplication = network::kApplicationGuid;
        desc.pwszSessionName = L"Raw";
        desc.dwMaxPlayers = 4;
        desc.pvApplicationReservedData = mission.c_str();
        desc.dwApplicationReservedDataSize = static_cast<dplay::DWORD>((mission.size() + 1) * sizeof(char16_t));
        return m_peer.Host(desc, 0, 0) == dplay::DPN_OK;
    }
    std::uint16_t GetLocalPort() const { return m_peer.GetLocalPort(); }

    void Send(const Bytes& bytes) {
        m_peer.SendTo(dplay::DPNID_ALL_PLAYERS_GROUP, bytes.data(), bytes.size(),
                      dplay::DPNSEND_GUARANTEED | dplay::DPNSEND_NOLOOPBACK);
    }

    std::vector<Bytes> Received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    static dplay::HRESULT Handle(void* context, dplay::DWORD type, void* message) {
        auto& self = *static_cast<RawPeer*>(context);
        if (type == dplay::DPN_MSGID_RECEIVE) {
            const auto* m = static_cast<const dplay::MsgReceive*>(message);
            std::lock_guard lock(self.m_mutex);
            self.m_received.emplace_back(m->pReceiveData, m->pReceiveData + m->dwReceiveDataSize);
        }
        return dplay::DPN_OK;
    }

    dplay::Peer m_peer;
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_received;
};

}  // namespace testsupport
