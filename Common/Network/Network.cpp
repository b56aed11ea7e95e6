/*
 * Sets up and ends the session, keeps the list of players and turns the peer layer's messages into
 * state. A message enters at MessageHandler and goes to HandleMessage: ids and lists change at
 * once on the layer's thread, packets go on to Receive, and log lines and slot calls are queued as
 * closures with PostEvent. DeliverEvents later runs that queue on the main thread. Each handled
 * message also raises an arrival counter, on which a waiting main thread can sleep. A session
 * begins with InitSession, which empties the old state before it registers the handler.
 */
#include "Network/Network.h"

#include <algorithm>
#include <exception>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Singleton.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Platform/win32/Utf8.h"

namespace network {

const dplay::GUID kApplicationGuid = {
    {0x8b, 0x3e, 0x61, 0x0d, 0x27, 0xc4, 0x4f, 0x95,
     0xa2, 0x5b, 0x19, 0xe7, 0x70, 0x4c, 0xd8, 0x36}};

Network& Network::Instance() { return common::Singleton<Network>::Instance(); }

Network::Network() : m_interface(std::make_unique<NetInterface>(*this)) {}

// Closed in the body, while the locks, lists and event queue that the handler uses still exist.
Network::~Network() { m_interface->Close(); }

// The order matters: the ids and AcceptConnections are reset before Initialize registers the
// handler, because CREATE_PLAYER writes LocalId and HostId and a later reset would wipe them out
// again.
void Network::InitSession() {
    m_interface->Close();
    ClearPeers();
    {
        // Ids start again in a new session: a turn left from the last one must not pass for one.
        common::CriticalSection::Guard guard(m_receiveLock);
        m_receive.Clear();
        m_taken.clear();
        m_senders.clear();
    }
    AcceptConnections = true;
    LocalId = -1;
    HostId = 0;
    m_interface->Initialize(kApplicationGuid, &Network::MessageHandler, this);
    m_interface->SetSessionName(L"Session");
    m_interface->SetPort(14816);
    m_interface->EnumServiceProviders();
}

void Network::Close() {
    EndGame();
    IsNetworkGame = false;
    m_interface->Close();
}

void Network::SaveReplay(const std::wstring& fileName) {
    if (ReplayMode == ReplayRecording) {
        SaveReplayFile(poly::GetVFS().GetContext(poly::PolyPath(L"Replays/"), true), fileName, Replayer);
    }
}

void Network::LoadReplay(const std::wstring& fileName) {
    if (IsPlayingBack()) {
        LoadReplayFile(poly::GetVFS().GetContext(poly::PolyPath(L"Replays/")), fileName, Replayer);
    }
}

// The copy is made under the lock, so the caller can walk it freely, but it may be out of date as
// soon as the call returns.
void Network::GetPeers(std::vector<NetPeer>& peers) const {
    common::CriticalSection::Guard guard(m_peerLock);
    peers = m_peers;
}

// Moves the entry to m_departed with its LastTurn and InGame, so that IsGamePlayer still finds the
// player and turns relayed for it are accepted. An id that is not listed changes nothing.
void Network::RemovePeer(std::int32_t id) {
    common::CriticalSection::Guard guard(m_peerLock);
    const auto it =
        std::find_if(m_peers.begin(), m_peers.end(), [id](const NetPeer& p) { return p.Id == id; });
    if (it != m_peers.end()) {
        m_departed.push_back(*it);
        m_peers.erase(it);
    }
}

// Drops the records of departed players along with the list, as their ids mean nothing without it.
// The receive buffer is left alone: it has its own lock, and InitSession empties it.
void Network::ClearPeers() {
    {
        common::CriticalSection::Guard guard(m_peerLock);
        m_peers.clear();
        m_departed.clear();
        m_lastTurns.clear();
        m_relayed.clear();
        m_relayedOwn.clear();
    }
    m_gameRunning = false;
    IsNetworkGame = false;
}

// An unknown id counts as being at the turn, so that nobody is held up by a player who has left;
// m_departed is not searched.
bool Network::IsPeerAtTurn(std::int32_t id) const {
    common::CriticalSection::Guard guard(m_peerLock);
    const auto it =
        std::find_if(m_peers.begin(), m_peers.end(), [id](const NetPeer& p) { return p.Id == id; });
    return it == m_peers.end() || it->LastTurn == Turn;
}

dplay::HRESULT Network::MessageHandler(void* context, std::uint32_t messageType, void* message) {
    Network& network = context ? *static_cast<Network*>(context) : Instance();
    // Whatever the message did, a main thread waiting for news looks again.
    struct Arrived {
        Network& network;
        ~Arrived() {
            {
                // Raised under the mutex, so that a waiter cannot miss it between testing the
                // count and going to sleep. As a destructor this also runs when the handler threw.
                std::lock_guard lock(network.m_arrivalMutex);
                ++network.m_arrivals;
            }
            network.m_arrival.notify_all();
        }
    } arrived{network};
    try {
        return network.HandleMessage(messageType, message);
    } catch (const common::exception& e) {
        // The layer's thread must never see it; the log hears of it on the main thread.
        network.PostFailure(e.GetMessage());
    } catch (const std::exception& e) {
        network.PostFailure(win32::Utf8ToWideLossy(e.what()));
    } catch (...) {
        network.PostEvent([](Network&) { debug::WriteLogLine(L"Network: message failed"); });
    }
    return dplay::DPN_OK;
}

dplay::HRESULT Network::HandleMessage(std::uint32_t messageType, void* message) {
    switch (messageType) {
    case dplay::DPN_MSGID_CREATE_PLAYER: {
        const auto id = static_cast<std::int32_t>(
            static_cast<const dplay::MsgCreatePlayer*>(message)->dpnidPlayer);
        // Starts with InGame false and LastTurn -2: someone in the lobby is not waited for until a
        // game lists them.
        NetPeer peer;
        peer.Id = id;
        bool isLocal = false;
        bool isHost = false;
        // Asked before the peer lock is taken, so the lock is not held during a call into the
        // layer.
        m_interface->GetPeerInfo(id, peer.Name, isLocal, &isHost);
        if (isHost) {
            HostId = id;
        }
        {
            common::CriticalSection::Guard guard(m_peerLock);
            m_peers.push_back(peer);
        }
        if (isLocal) {
            LocalId = id;
        }
        const std::wstring name = peer.Name;
        PostEvent([name](Network&) {
            debug::LogFormatLine(common::format(L"Player %s connected") % name);
        });
        PeersChanged();
        return dplay::DPN_OK;
    }
    case dplay::DPN_MSGID_DESTROY_PLAYER: {
        const auto id = static_cast<std::int32_t>(static_cast<const dplay::MsgDestroyPlayer*>(message)->dpnidPlayer);
        {
            // The refusals of its own that were left out of the log are told now.
            common::CriticalSection::Guard guard(m_receiveLock);
            const auto it = m_senders.find(id);
            // Of 25 refusals within one log interval the first is logged and 24 are counted in
            // leftOut; without this line that count would be lost with the record.
            if (it != m_senders.end() && it->second.leftOut != 0) {
                PostLog((common::format(L"%d more packets of peer %d refused and left out of the log") %
                         it->second.leftOut % id)
                            .str());
            }
            m_senders.erase(id);
        }
        RemovePeer(id);
        PostEvent([](Network&) { debug::WriteLogLine(L"Player disconnected"); });
        PeersChanged();
        return dplay::DPN_OK;
    }
    case dplay::DPN_MSGID_HOST_MIGRATE: {
        const auto id = static_cast<std::int32_t>(
            static_cast<const dplay::MsgHostMigrate*>(message)->dpnidNewHost);
        // Set at once, not in the queued event, because Refusal judges the very next packet by
        // HostId.
        HostId = id;
        if (id == LocalId) {
            PostEvent([](Network& n) {
                if (n.OnBecameHost) {
                    n.OnBecameHost();
                }
            });
        }
        return dplay::DPN_OK;
    }
    case dplay::DPN_MSGID_INDICATE_CONNECT:
        return AcceptConnections ? dplay::DPN_OK : dplay::DPNERR_HOSTREJECTEDCONNECTION;
    case dplay::DPN_MSGID_PEER_INFO:
        return dplay::DPN_OK;
    case dplay::DPN_MSGID_LINK_REFUSED: {
        const auto* refused = static_cast<const dplay::MsgLinkRefused*>(message);
        const std::uint32_t host = refused->address.host;  // network byte order
        // The lowest byte is printed first: 0x04030201 gives the parts 1, 2, 3 and 4.
        std::wstring line = (common::format(L"Connection from %d.%d.%d.%d:%d refused: %s") % (host & 0xFF) %
                             ((host >> 8) & 0xFF) % ((host >> 16) & 0xFF) % (host >> 24) % refused->address.port %
                             refused->pwszReason)
                                .str();
        if (refused->count != 0) {
            line += (common::format(L" (%d more from there not logged)") % refused->count).str();
        }
        PostLog(line);
        return dplay::DPN_OK;
    }
    case dplay::DPN_MSGID_RECEIVE: {
        const auto* received = static_cast<const dplay::MsgReceive*>(message);
        Receive(static_cast<std::int32_t>(received->dpnidSender), received->pReceiveData,
                received->dwReceiveDataSize);
        return dplay::DPN_OK;
    }
    case dplay::DPN_MSGID_TERMINATE_SESSION:
        ClearPeers();
        PeersChanged();
        return dplay::DPN_OK;
    default:
        return m_interface->HandleMessage(messageType, message);
    }
}

void Network::PostFailure(const std::wstring& what) {
    PostEvent([what](Network&) {
        debug::LogFormatLine(common::format(L"Network: message failed: %s") % what);
    });
}

void Network::PostLog(const std::wstring& line) {
    PostEvent([line](Network&) { debug::WriteLogLine(line); });
}

void Network::PeersChanged() {
    PostEvent([](Network& n) {
        if (n.OnPeersChanged) {
            n.OnPeersChanged();
        }
    });
}

// Also called with the receive lock held, as from RefusePacket, so no other lock may be taken
// while m_eventLock is held.
void Network::PostEvent(std::function<void(Network&)> event) {
    common::CriticalSection::Guard guard(m_eventLock);
    m_events.push_back(std::move(event));
}

std::uint64_t Network::Arrivals() const {
    std::lock_guard lock(m_arrivalMutex);
    return m_arrivals;
}

// Read Arrivals before looking at the state, then pass that value as `seen`. If it was 7 and a
// message came in between, the count is 8 and the wait ends at once.
bool Network::WaitForArrival(std::uint64_t seen, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_arrivalMutex);
    return m_arrival.wait_for(lock, limit, [&] { return m_arrivals > seen; });
}

void Network::DeliverEvents() {
    std::vector<std::function<void(Network&)>> events;
    {
        common::CriticalSection::Guard guard(m_eventLock);
        // Swapped out so that the events run without the lock: they may post new ones, which wait
        // for the next call.
        events.swap(m_events);
    }
    for (auto& event : events) {
        event(*this);
    }
    SettleDepartures();
}

}  // namespace network
