#pragma once
// The multiplayer session of the game: the players of the session (oneself included, in the
// order they were created), this process's id, the flags the screens set and read, the turn
// counters and the slots through which the screens learn of lobby traffic. It owns the
// interface to the peer layer and supplies its message handler.
//
// The handler runs on the layer's thread: it keeps the peer list and the receive buffer under
// their locks (receive lock first) and queues what the main thread must hear of; DeliverEvents
// (each frame and each modal loop's turn) runs the slots and writes the log lines on the main
// thread. Sending and the turns run on the main thread only, so one send buffer serves them all.
//
// Received packets are checked against the bytes that came: each signature has its exact size
// within its limit, the sender named inside is the link it came on, a known player other than
// this one; slot tables and the start come only from the host, lobby codes reach only the host.
// Anything else is logged and dropped, never kept. The same object serves single-player games
// and replays, where only the turn counter, the command list and the replay mode matter.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "Network/NetInterface.h"
#include "Network/NetPacket.h"
#include "Network/NetReplayer.h"
#include "Network/PacketLayout.h"

namespace math {
class RandomNG;
}

namespace network {

class GameAdapter;

// One player of the session.
struct NetPeer {
    std::int32_t Id = 0;
    std::int32_t LastTurn = -2;
    std::int32_t SyncRand = 0;
    std::wstring Name;
    // A player of the running game: listed when it started. Only these are waited for.
    bool InGame = false;
};

// A record of a turn's command list with the player whose packet carried it (LocalId for this
// player's own); the mission drops records for objects that player does not own.
struct TurnCommand {
    NetCommand Command;
    std::int32_t Sender = -1;
};
using CommandList = std::vector<TurnCommand>;

// A player the current turn waits for, and since when.
struct WaitingPeer {
    std::int32_t Id = 0;
    std::wstring Name;
    std::chrono::steady_clock::time_point Since;
};

// The sender of records played back from a replay: they passed the owner check when recorded.
inline constexpr std::int32_t ReplaySender = -2;

// The count of the list's records of types above 6, then those records: the rest never leave
// the machine.
void WriteCommandList(const CommandList& list, NetPacket& packet);
// A count and its records at the packet's cursor (the caller has checked the size), appended
// for `sender`; records of the camera types are no other player's business and are left out.
void ReadCommandList(CommandList& list, NetPacket& packet, std::int32_t sender);
// Runs each record through the adapter and empties the list. A record that fails is logged and
// skipped, alike on every peer. With a recorder, the records that ran are recorded, and camera
// records (which ran when they were posted) are recorded without running again.
void ExecuteCommandList(CommandList& list, GameAdapter& adapter, NetReplayer* recorder,
                        std::int32_t turn);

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

    // Packets to every other player.
    void SendText(const std::wstring& text, std::uint8_t flag);
    void SendStart();
    void SendPause();
    void SendLobbyCode(std::int32_t code, std::int32_t value);
    void SendSlotTable(const std::vector<LobbySlot>& slots);
    void SendTurn();

    // One packet as it came on the link of player `link`: lobby packets go to their slots (in
    // DeliverEvents), turn packets wait in the receive buffer for the turns.
    void Receive(std::int32_t link, const std::uint8_t* data, std::size_t size);

    // The lockstep. StartGame begins turn -1 (and a new recording); AllPeersReady is true once
    // every other player's turn -1 has come and agrees. TurnStep runs turn `Turn` for the epoch:
    // false only in a network game while a player's packet for it is missing, and then nothing
    // has changed; "Player %s: out of sync" when the players' draws differ. Every player runs
    // the turn's records alike: player by player in id order, each one's in its order. In
    // playback it feeds the recorded records and checks them ("Sync random check failed").
    // EndTurn takes up to MaxTurnCommands object records off the front of `pending` (the rest
    // wait for the next turn) as the next turn's commands and sends them; once per turn step.
    void StartGame();
    // The running game is over: connections are taken again and nobody is a player of a game.
    void EndGame();
    bool IsGameRunning() const { return m_gameRunning; }
    bool AllPeersReady();
    bool TurnStep(std::int32_t epoch);
    void EndTurn(std::vector<NetCommand>& pending);
    void ReceiveTurns();
    bool CheckTurn();
    // The records the next turn runs, as the last EndTurn took them.
    const CommandList& NextTurn() const { return m_commands; }
    // A saved game's turns go on: the next turn is `turn`, its records `next`, taken and sent
    // already, as they were when the game was saved.
    void ResumeTurns(std::int32_t turn, CommandList next);

    // The players whose packets the current turn still waits for, as the last turn step found
    // them (main thread); empty once the turn ran.
    std::vector<WaitingPeer> WaitingFor() const { return m_waitingFor; }

    // The bytes of the turn packets held back for later turns.
    std::size_t WaitingBytes() const;
    // The turn packets of one player held back for later turns.
    std::size_t WaitingTurnsOf(std::int32_t sender) const;

    // What the turns use: the registered adapter and the synchronous generator, unless set here
    // (tests that run several players in one process give each its own).
    void UseAdapter(GameAdapter* adapter) { m_adapter = adapter; }
    void UseGenerator(math::RandomNG* generator) { m_generator = generator; }

    // Runs what the layer's thread queued, in order, on the calling (main) thread.
    void DeliverEvents();
    // Queues work for DeliverEvents; safe from any thread.
    void PostEvent(std::function<void(Network&)> event);

    // How many messages the layer's thread has handed over so far (packets, players coming and
    // going). A player whose turn waits for another's reads it, then waits for the next one with
    // WaitForArrival instead of drawing the same picture again.
    std::uint64_t Arrivals() const;
    // True as soon as more than `seen` messages have come, false once `limit` has passed.
    bool WaitForArrival(std::uint64_t seen, std::chrono::milliseconds limit) const;

    NetInterface& Interface() { return *m_interface; }

    std::atomic<bool> IsNetworkGame{false};
    std::int32_t Turn = 0;
    std::int32_t LastSentTurn = -1;
    std::atomic<std::int32_t> LocalId{-1};
    // The host's id, as the layer last named it (session start, HOST_MIGRATE).
    std::atomic<std::int32_t> HostId{0};
    // What ReplayMode holds: no replay, recording one, playing one back.
    static constexpr std::int32_t ReplayNone = 0;
    static constexpr std::int32_t ReplayRecording = 1;
    static constexpr std::int32_t ReplayPlayback = 3;
    // ReplayNone, ReplayRecording or ReplayPlayback; set by the application at start-up.
    std::int32_t ReplayMode = ReplayNone;
    bool IsPlayingBack() const { return ReplayMode == ReplayPlayback; }
    // While false, join attempts are refused: from the start of a game (SendStart, the host's
    // start packet) to its end (EndGame, a new session).
    std::atomic<bool> AcceptConnections{true};
    // How often the log hears of one player's refused packets (kLogIntervalMs; a test that reads
    // each refusal sets 0).
    std::chrono::milliseconds RefusalLogInterval{kLogIntervalMs};
    std::int32_t LastSyncRand = 0;
    bool ReplayEnded = false;
    NetReplayer Replayer;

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
    void PostLog(const std::wstring& line);
    void Send();
    // The draw of a turn packet, with its history line.
    std::int32_t DrawTurnRandom();
    GameAdapter& Adapter() const;
    math::RandomNG& Generator() const;
    // Checks the packet appended at `offset` of the receive buffer, then keeps it (a turn),
    // queues its slot call and drops it (lobby packets), or drops it with a log line.
    void DispatchPacket(std::int32_t offset, std::int32_t link);
    // The reason to refuse a packet whose size, sender and signature are known good, or empty.
    std::wstring Refusal(const std::uint8_t* packet, std::size_t size, std::int32_t link);
    // What the log hears of a player's refused packets: at most a line a second, with the count
    // of those left out. With `counted`, the refusal counts towards the bound after which the
    // host removes the player. Under the receive lock.
    void RefusePacket(std::int32_t link, const std::wstring& line, bool counted = true);
    // Whether a pause or chat packet of that player is taken: at most as often as the bounds let.
    bool WithinRate(std::uint8_t signature, std::int32_t sender);
    // Decodes the checked lobby packet at the receive buffer's cursor and queues its slot call.
    void Deliver(std::uint8_t signature, std::int32_t sender);
    bool IsOtherPeer(std::int32_t id) const;
    // A player of the running game other than this one, listed or departed; its last turn taken.
    bool IsGamePlayer(std::int32_t id, std::int32_t* lastTurn = nullptr) const;
    // Turn packets of `sender` in the receive buffer before `end`; `turn` (when not null)
    // tells whether one of them is for that turn.
    std::size_t WaitingTurns(std::int32_t sender, std::int32_t end, const std::int32_t* turn = nullptr,
                             bool* found = nullptr) const;
    // The departed player's last turn to run, once settled (main thread): every survivor relays
    // the turn packets of that player it holds and says so; the lowest-id survivor, once every
    // other survivor has said so, relays what it holds then and sends the last turn it holds.
    void SettleDepartures();
    // Sends the turn packets of `departed` this player holds, oldest first; answers the last turn
    // of those that follow on from the last one taken.
    std::int32_t RelayHoldings(std::int32_t departed);
    void SendDepartureWord(std::uint8_t signature, std::int32_t departed, const std::int32_t* lastTurn);

    std::vector<NetPeer> m_peers;
    // Players that left during the game: the turns of theirs that came before they left still
    // run, on every player that has them, as the turns they were sent for.
    std::vector<NetPeer> m_departed;
    // Of departed players of the running game (under the peer lock): those whose last turn is
    // settled, and the survivors that have relayed what they hold of each.
    std::map<std::int32_t, std::int32_t> m_lastTurns;
    std::map<std::int32_t, std::set<std::int32_t>> m_relayed;
    // Departed players whose turns this player has relayed (under the peer lock).
    std::set<std::int32_t> m_relayedOwn;
    // The last two turn packets taken of each player, which a survivor may lack when that player
    // leaves (under the receive lock).
    std::map<std::int32_t, std::deque<std::vector<std::uint8_t>>> m_taken;
    std::atomic<bool> m_gameRunning{false};
    // Of each player that sent (under the receive lock): its refusals and its pause and chat
    // requests, each in a window of time.
    struct SenderRecord {
        std::chrono::steady_clock::time_point refusalsSince, lastLog, lastPause, textsSince;
        std::size_t refusals = 0, leftOut = 0, texts = 0;
        bool removed = false;
    };
    std::map<std::int32_t, SenderRecord> m_senders;
    std::vector<WaitingPeer> m_waitingFor;
    mutable common::CriticalSection m_receiveLock;
    mutable common::CriticalSection m_peerLock;
    common::CriticalSection m_eventLock;
    std::vector<std::function<void(Network&)>> m_events;
    NetPacket m_receive;
    NetPacket m_send;
    mutable std::mutex m_arrivalMutex;
    mutable std::condition_variable m_arrival;
    std::uint64_t m_arrivals = 0;
    CommandList m_commands;
    GameAdapter* m_adapter = nullptr;
    math::RandomNG* m_generator = nullptr;
    // Last: it goes first, so that the layer's thread has stopped before the rest goes.
    std::unique_ptr<NetInterface> m_interface;
};

}  // namespace network
