#pragma once
// The multiplayer session of the game: the players of the session (oneself included, in the
// order they were created), this process's id, the flags the screens set and read, the turn
// counters and the slots through which the screens learn of lobby traffic. It owns the
// interface to the peer layer and supplies its message handler.
//
// The handler runs on the layer's thread: it keeps the peer list under its lock and queues what
// the main thread must hear of; DeliverEvents (each frame and each modal loop's turn) runs the
// slots and writes the log lines on the main thread. The same object serves single-player games
// and replays, where only the turn counter and the replay mode matter.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "Network/NetInterface.h"

namespace network {

struct LobbySlot;

// One player of the session.
struct NetPeer {
    std::int32_t Id = 0;
    std::int32_t LastTurn = -2;
    std::int32_t SyncRand = 0;
    std::wstring Name;
};

// The game's application GUID: every copy of the game offers and looks for it.
extern const dplay::GUID kApplicationGuid;

class Network {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Network& Instance();

    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // (Re)creates the peer: a fresh one with no players, session name "Session", port 14816.
    void InitSession();
    // Leaves the session and releases the peer: clears IsNetworkGame.
    void Close();
    // Only in recording mode (ReplayMode 1): writes the session's replay into "Replays/".
    void SaveReplay(const std::wstring& fileName);
    // Only in playback mode (ReplayMode 3): opens the replay of that name in "Replays/".
    void LoadReplay(const std::wstring& fileName);

    void GetPeers(std::vector<NetPeer>& peers) const;
    void RemovePeer(std::int32_t id);
    // Empties the list and clears IsNetworkGame.
    void ClearPeers();
    // True when that player's last turn is the current one, or when there is no such player.
    bool IsPeerAtTurn(std::int32_t id) const;

    // Registered with the layer; the context is the Network that owns the interface.
    static dplay::HRESULT MessageHandler(void* context, std::uint32_t messageType, void* message);
    dplay::HRESULT HandleMessage(std::uint32_t messageType, void* message);

    // Runs what the layer's thread queued, in order, on the calling (main) thread.
    void DeliverEvents();
    // Queues work for DeliverEvents; safe from any thread.
    void PostEvent(std::function<void(Network&)> event);

    NetInterface& Interface() { return *m_interface; }

    std::atomic<bool> IsNetworkGame{false};
    std::int32_t Turn = 0;
    std::int32_t LastSentTurn = -1;
    std::atomic<std::int32_t> LocalId{-1};
    // The host's id, as the layer last named it (session start, HOST_MIGRATE).
    std::atomic<std::int32_t> HostId{0};
    // 0 none, 1 recording, 3 playback; set by the application at start-up.
    std::int32_t ReplayMode = 0;
    // While false, join attempts are refused.
    std::atomic<bool> AcceptConnections{true};
    std::int32_t LastSyncRand = 0;
    bool ReplayEnded = false;

    void (*OnSlotTable)(const std::vector<LobbySlot>& slots) = nullptr;
    void (*OnStart)() = nullptr;
    void (*OnPause)() = nullptr;
    void (*OnText)(std::int32_t sender, const std::wstring& text, std::uint8_t flag) = nullptr;
    void (*OnLobbyCode)(std::int32_t sender, std::int32_t code, std::int32_t value) = nullptr;
    void (*OnPeersChanged)() = nullptr;
    void (*OnBecameHost)() = nullptr;

private:
    void PeersChanged();
    void PostFailure(const std::wstring& what);

    std::vector<NetPeer> m_peers;
    mutable common::CriticalSection m_receiveLock;
    mutable common::CriticalSection m_peerLock;
    common::CriticalSection m_eventLock;
    std::vector<std::function<void(Network&)>> m_events;
    // Last: it goes first, so that the layer's thread has stopped before the rest goes.
    std::unique_ptr<NetInterface> m_interface;
};

}  // namespace network
