// The lockstep: the turn counter, the turn packets, the check of the players' draws, the command
// list and the replay work of each turn.

#include <algorithm>
#include <cstring>
#include <utility>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/RandomNG.h"
#include "Network/GameAdapter.h"
#include "Network/Network.h"

namespace network {

namespace {

// Fallback for a Network that has no adapter of its own. It is a plain pointer that nothing here
// deletes, so whoever registers an adapter must keep it alive while turns run.
GameAdapter* g_adapter = nullptr;

constexpr std::int32_t kSyncBound = 32767;

// Camera records sort at or below LastCameraCommand and stay on the local machine; only the types
// above it travel in turn packets and count against MaxTurnCommands.
bool IsObjectCommand(const NetCommand& command) { return command.Type > LastCameraCommand; }

}  // namespace

void SetGameAdapter(GameAdapter* adapter) { g_adapter = adapter; }

GameAdapter* GetGameAdapter() { return g_adapter; }

// The count covers object records alone, since the reader takes exactly that many records after
// it. A list of five with two camera records writes 3 and then three records.
void WriteCommandList(const CommandList& list, NetPacket& packet) {
    const auto count = std::count_if(list.begin(), list.end(),
                                     [](const TurnCommand& c) { return IsObjectCommand(c.Command); });
    packet.AppendValue(static_cast<std::int32_t>(count));
    for (const TurnCommand& c : list) {
        if (IsObjectCommand(c.Command)) {
            packet.AppendValue(c.Command);
        }
    }
}

// Appends to the list without clearing it, so the records of several players gather in one turn.
// The packet's read position must already stand on the count.
void ReadCommandList(CommandList& list, NetPacket& packet, std::int32_t sender) {
    const std::int32_t count = packet.ReadInt();
    for (std::int32_t i = 0; i < count; ++i) {
        const auto command = packet.ReadValue<NetCommand>();
        // A camera record from another player is read, to keep the position right for the next
        // record, and then dropped.
        if (IsObjectCommand(command)) {
            list.push_back({command, sender});
        }
    }
}

// Runs and empties the list. With a recorder, camera records are only written to the replay, and
// an object record is written after it ran.
void ExecuteCommandList(CommandList& list, GameAdapter& adapter, NetReplayer* recorder, std::int32_t turn) {
    CommandList running;
    // Swapped out first, so the list is already empty while commands run and anything added to it
    // meanwhile cannot disturb this loop.
    running.swap(list);
    for (const TurnCommand& c : running) {
        // Camera records ran when they were posted; the list holds them only for the recording.
        if (recorder && !IsObjectCommand(c.Command)) {
            recorder->RecordCommand(turn, c.Command);
            continue;
        }
        bool ran = false;
        try {
            ran = adapter.ExecuteCommand(c.Command, c.Sender);
        } catch (const common::exception& e) {
            // Every player meets the same failure at the same record, so skipping it keeps
            // them alike; stopping here would leave the rest of the turn unrun.
            debug::LogFormatLine(common::format(L"Network: command %d for object %d of player %d failed: %s") %
                                 c.Command.Type % c.Command.ObjectId % c.Sender % e.GetMessage());
        }
        // A command that the adapter turned down or that threw leaves ran false and stays out of
        // the replay.
        if (ran && recorder) {
            recorder->RecordCommand(turn, c.Command);
        }
    }
}

// The adapter set on this object wins over the registered one; with neither, it throws instead of
// returning null, so callers can use the reference at once.
GameAdapter& Network::Adapter() const {
    GameAdapter* adapter = m_adapter ? m_adapter : g_adapter;
    if (!adapter) {
        throw common::failure(COMMON_HERE, L"Network: no game adapter registered");
    }
    return *adapter;
}

math::RandomNG& Network::Generator() const { return m_generator ? *m_generator : math::RandomNG::Synchronous(); }

// Each call advances the generator, so all players must make this draw at the same point of the
// turn and equally often. The history line lets a dump show where the draw fell.
std::int32_t Network::DrawTurnRandom() {
    static const std::wstring line = (common::format(L"Network: turn syncrand %d") % kSyncBound).str();
    math::RandomNG::AddHistory(line);
    return Generator().Next(kSyncBound);
}

// Turn -1 is an opening turn without commands: its packet goes out here, and because LastSentTurn
// equals Turn, EndTurn does nothing until the first TurnStep has moved Turn to 0.
void Network::StartGame() {
    Turn = -1;
    LastSentTurn = -1;
    m_commands.clear();
    if (ReplayMode == ReplayRecording) {
        Replayer.Reset(IsNetworkGame);
    }
    if (IsNetworkGame) {
        // The players of the game are those listed now: one that comes later is never waited for.
        AcceptConnections = false;
        {
            // The receive lock is taken before the peer lock, as in ReceiveTurns and
            // RelayHoldings. Taking them the other way round could deadlock.
            common::CriticalSection::Guard guard(m_receiveLock);
            m_taken.clear();
            common::CriticalSection::Guard peers(m_peerLock);
            for (NetPeer& peer : m_peers) {
                peer.InGame = true;
                // A packet is accepted only when its turn is LastTurn + 1, so -2 makes -1 the
                // first turn expected.
                peer.LastTurn = -2;
            }
            m_departed.clear();
            m_lastTurns.clear();
            m_relayed.clear();
            m_relayedOwn.clear();
        }
        m_gameRunning = true;
        SendTurn();
    } else if (IsPlayingBack() && Replayer.Info.NetworkGame) {
        // Playback sends no packet, but a recorded network game still needs its draw here, where
        // the live game calls SendTurn. EndTurn does the same for the later turns.
        LastSyncRand = DrawTurnRandom();
    }
}

// Continues at a given turn with the commands that turn is to run. Marking it as sent keeps
// EndTurn from replacing them before TurnStep has run them.
void Network::ResumeTurns(std::int32_t turn, CommandList next) {
    Turn = turn;
    LastSentTurn = turn;
    m_commands = std::move(next);
}

void Network::EndGame() {
    m_gameRunning = false;
    {
        common::CriticalSection::Guard guard(m_peerLock);
        for (NetPeer& peer : m_peers) {
            peer.InGame = false;
        }
        m_departed.clear();
    }
    AcceptConnections = true;
}

// Does the waiting part of TurnStep without running the turn. It may be polled freely, because a
// packet once taken raises LastTurn and is not added twice; like TurnStep, it throws when the
// draws differ.
bool Network::AllPeersReady() {
    if (!IsNetworkGame) {
        return true;
    }
    SettleDepartures();
    ReceiveTurns();
    return CheckTurn();
}

// Takes the packets due for the current turn out of m_receive and adds their commands to
// m_commands. The buffer must hold nothing but whole turn packets whose size was checked, since
// the walk relies on the count inside each one.
void Network::ReceiveTurns() {
    common::CriticalSection::Guard guard(m_receiveLock);
    // The packets that wait for a later turn move to the front; the rest are used up or stale.
    std::size_t kept = 0;
    const std::size_t size = static_cast<std::size_t>(m_receive.GetSize());
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t* packet = m_receive.GetData() + at;
        const std::size_t length = TurnPacketSize(packet);
        const std::int32_t sender = SenderOf(packet);
        const std::int32_t turn = IntAt(packet, 5);
        bool known = false;
        bool accepted = false;
        bool waits = false;
        {
            common::CriticalSection::Guard peers(m_peerLock);
            const auto find = [sender](std::vector<NetPeer>& list) {
                const auto it =
                    std::find_if(list.begin(), list.end(), [sender](const NetPeer& p) { return p.Id == sender; });
                return it == list.end() ? nullptr : &*it;
            };
            NetPeer* peer = sender == LocalId ? nullptr : find(m_peers);
            // A player that left is waited for no more: its turns run when due, the later ones go.
            NetPeer* departed = peer || sender == LocalId ? nullptr : find(m_departed);
            if (NetPeer* from = peer ? peer : departed) {
                known = true;
                // Past a departed player's settled last turn nothing of its runs.
                const auto settled = m_lastTurns.find(sender);
                // With Turn 5 and LastTurn 4, a packet for turn 5 is accepted, one for turn 6
                // waits and one for turn 4 is dropped. A departed player settled at turn 5 has its
                // turn 6 dropped as well.
                const bool usable = from->InGame && (settled == m_lastTurns.end() || turn <= settled->second);
                // A turn already taken is a repeat; one not yet due waits for its step.
                accepted = usable && turn == Turn && turn == from->LastTurn + 1;
                waits = usable && !accepted && turn > from->LastTurn;
                if (accepted) {
                    from->LastTurn = turn;
                    from->SyncRand = IntAt(packet, 9);
                }
            }
        }
        if (!known) {
            debug::LogFormatLine(common::format(L"Packet from unknown peer: %d") % sender);
        } else if (accepted) {
            // The last two packets taken from each player are kept, so that RelayHoldings can
            // still pass them on if that player leaves. The older buffer is reused for the new
            // packet.
            auto& taken = m_taken[sender];
            if (taken.size() == 2) {
                taken.push_back(std::move(taken.front()));
                taken.pop_front();
                taken.back().assign(packet, packet + length);
            } else {
                taken.emplace_back(packet, packet + length);
            }
            // Offset 13 is the count, after the signature, sender, turn and draw, which is where
            // ReadCommandList starts.
            m_receive.SetPosition(static_cast<std::int32_t>(at + 13));
            ReadCommandList(m_commands, m_receive, sender);
        } else if (waits) {
            // The target never lies past the source, but the two can overlap, hence memmove.
            // Packets not yet visited are not overwritten.
            std::memmove(m_receive.GetData() + kept, packet, length);
            kept += length;
        }
        at += length;
    }
    m_receive.Truncate(static_cast<std::int32_t>(kept));
}

std::size_t Network::WaitingBytes() const {
    common::CriticalSection::Guard guard(m_receiveLock);
    return static_cast<std::size_t>(m_receive.GetSize());
}

std::size_t Network::WaitingTurnsOf(std::int32_t sender) const {
    common::CriticalSection::Guard guard(m_receiveLock);
    return WaitingTurns(sender, m_receive.GetSize());
}

// Returns false while a player's turn is missing and throws when all are in but a draw differs.
// Both conclusions hold only for the current Turn, so ReceiveTurns has to run first.
bool Network::CheckTurn() {
    bool inSync = true;
    std::wstring name;
    std::vector<WaitingPeer> waiting;
    {
        common::CriticalSection::Guard guard(m_peerLock);
        const auto wait = [&](const NetPeer& peer) {
            const auto known = std::find_if(m_waitingFor.begin(), m_waitingFor.end(),
                                            [&](const WaitingPeer& w) { return w.Id == peer.Id; });
            // A player already waited for keeps its first time, so Since measures the whole wait
            // and not just the time from the last poll.
            waiting.push_back({peer.Id, peer.Name,
                               known != m_waitingFor.end() ? known->Since : std::chrono::steady_clock::now()});
        };
        for (const NetPeer& peer : m_peers) {
            if (peer.InGame && peer.Id != LocalId && peer.LastTurn != Turn) {
                wait(peer);
            }
        }
        // A departed player's turn runs where it is due, up to its settled last turn.
        for (const NetPeer& peer : m_departed) {
            // Until its last turn is settled, a departed player is still waited for. Once settled
            // at 41, it holds up turn 41 if that is missing, but not turn 42.
            const auto settled = m_lastTurns.find(peer.Id);
            const bool due = settled == m_lastTurns.end() || Turn <= settled->second;
            if (peer.InGame && due && peer.LastTurn != Turn) {
                wait(peer);
            }
        }
        // Draws are compared only when nobody is missing: before that, a late player's SyncRand
        // still belongs to an earlier turn.
        if (waiting.empty()) {
            for (const NetPeer& peer : m_peers) {
                if (peer.InGame && peer.Id != LocalId && peer.SyncRand != LastSyncRand) {
                    inSync = false;
                    name = peer.Name;
                    break;
                }
            }
        }
    }
    m_waitingFor.swap(waiting);
    if (!m_waitingFor.empty()) {
        return false;
    }
    if (!inSync) {
        // Dumped before the throw, while the history still holds the draws since the last
        // completed step.
        math::RandomNG::DumpHistory();
        throw common::failure(COMMON_HERE, L"Player %s: out of sync") % name;
    }
    return true;
}

// Brings the remaining players to one common last turn for each departed player. Each first relays
// what it holds and says so; then one of them works out the last turn and announces it. Without
// this, a packet that reached only some of them would make their games differ.
void Network::SettleDepartures() {
    if (!m_gameRunning || !IsNetworkGame) {
        return;
    }
    // Departed players of the game not settled yet, and whether this player has relayed each.
    const auto unsettled = [this](bool relayed) {
        // The ids are copied so that the peer lock is free again before RelayHoldings takes the
        // receive lock, which must come first.
        std::vector<std::int32_t> ids;
        common::CriticalSection::Guard guard(m_peerLock);
        for (const NetPeer& gone : m_departed) {
            if (gone.InGame && m_lastTurns.count(gone.Id) == 0 && (m_relayedOwn.count(gone.Id) != 0) == relayed) {
                ids.push_back(gone.Id);
            }
        }
        return ids;
    };
    for (const std::int32_t id : unsettled(false)) {
        RelayHoldings(id);
        SendDepartureWord(kRelayedAllPacket, id, nullptr);
        common::CriticalSection::Guard guard(m_peerLock);
        m_relayedOwn.insert(id);
    }
    // This list includes the ids relayed just above, so a player left alone settles the departure
    // within the same call.
    for (const std::int32_t id : unsettled(true)) {
        {
            // The lowest id of the game's players left decides, once every other has relayed.
            common::CriticalSection::Guard guard(m_peerLock);
            const std::set<std::int32_t>& relayed = m_relayed[id];
            const std::int32_t self = LocalId;
            // With players 1 and 3 left, 1 decides once 3 has relayed; 3 never decides, because 1
            // is lower. Players outside the game have no say.
            const bool decides = std::all_of(m_peers.begin(), m_peers.end(), [&](const NetPeer& p) {
                return !p.InGame || p.Id == self || (p.Id > self && relayed.count(p.Id) != 0);
            });
            if (!decides) {
                continue;
            }
        }
        // What the others relayed is held here now.
        const std::int32_t last = RelayHoldings(id);
        SendDepartureWord(kLastTurnPacket, id, &last);
        {
            common::CriticalSection::Guard guard(m_peerLock);
            m_lastTurns.emplace(id, last);
        }
        debug::LogFormatLine(common::format(L"Network: the last turn of departed player %d is %d") % id % last);
    }
}

// Sends on every packet held from the departed player, taken or waiting, and returns the last turn
// that can run without a gap. The result is -2 if none of its turns was taken and turn -1 is not
// held.
std::int32_t Network::RelayHoldings(std::int32_t departed) {
    // Keyed by turn, so a turn held twice goes out once and the packets leave in turn order.
    std::map<std::int32_t, std::vector<std::uint8_t>> held;
    std::int32_t last = -2;
    {
        common::CriticalSection::Guard guard(m_receiveLock);
        const auto taken = m_taken.find(departed);
        if (taken != m_taken.end()) {
            for (const auto& packet : taken->second) {
                held.emplace(IntAt(packet.data(), 5), packet);
            }
        }
        const std::size_t size = static_cast<std::size_t>(m_receive.GetSize());
        for (std::size_t at = 0; at < size;) {
            const std::uint8_t* packet = m_receive.GetData() + at;
            const std::size_t length = TurnPacketSize(packet);
            if (SenderOf(packet) == departed) {
                held.emplace(IntAt(packet, 5), std::vector<std::uint8_t>(packet, packet + length));
            }
            at += length;
        }
        common::CriticalSection::Guard peers(m_peerLock);
        for (const NetPeer& peer : m_departed) {
            if (peer.Id == departed) {
                last = peer.LastTurn;
            }
        }
    }
    // Sending happens after both locks are released, from the copies. Each relay is a 5-byte
    // header followed by the whole turn packet.
    for (const auto& [turn, packet] : held) {
        m_send.Clear();
        m_send.AppendValue(kRelayPacket);
        m_send.AppendValue(static_cast<std::int32_t>(LocalId));
        m_send.Append(packet.data(), packet.size());
        Send();
    }
    // Its turns after the last one taken, as far as they follow each other.
    while (held.count(last + 1) != 0) {
        // With turn 7 taken and 8 and 10 held, the result is 8: turn 9 is missing, so 10 can never
        // run.
        ++last;
    }
    return last;
}

// Runs one turn and returns true, or returns false when a player's turn is still missing. It also
// returns true when it only closes a replay that ended in the step before.
bool Network::TurnStep(std::int32_t epoch) {
    GameAdapter& adapter = Adapter();
    if (ReplayEnded) {
        ReplayEnded = false;
        ReplayMode = ReplayNone;
        adapter.OnReplayEnd();
        return true;
    }
    if (Turn > epoch) {
        Turn = 0;
        LastSentTurn = -1;
    }
    if (IsNetworkGame) {
        SettleDepartures();
        ReceiveTurns();
        // Nothing is lost by leaving here: Turn stays, and the commands already gathered wait in
        // m_commands for the next call.
        if (!CheckTurn()) {
            return false;
        }
    }
    if (IsNetworkGame) {
        // Every player runs the turn in the same order: player by player, each one's records in
        // the order it posted them, whoever's packet came first.
        std::stable_sort(m_commands.begin(), m_commands.end(),
                         [](const TurnCommand& a, const TurnCommand& b) { return a.Sender < b.Sender; });
    }
    bool ended = false;
    if (IsPlayingBack()) {
        NetCommand command;
        // Replayed records join the list before it runs, so they go through the same execution as
        // live ones.
        while (Replayer.ReadCommand(Turn, command, ended)) {
            m_commands.push_back({command, ReplaySender});
        }
    }
    ExecuteCommandList(m_commands, adapter, ReplayMode == ReplayRecording ? &Replayer : nullptr, Turn);
    // True for turns 0, 10, 20 and so on, but not for -1, whose remainder is -1. Recording and
    // playback share this test, so camera data is read back at the turns where it was written.
    const bool cameraTurn = Turn % 10 == 0;
    const std::int32_t* packetDraw = Replayer.Info.NetworkGame ? &LastSyncRand : nullptr;
    if (ReplayMode == ReplayRecording) {
        // Recorded after the commands ran, so the generator's state includes their draws; playback
        // checks at the same point. Commands, turn and camera must keep this order on both sides.
        Replayer.RecordTurn(Turn, Generator(), packetDraw);
        if (cameraTurn) {
            Replayer.RecordCamera(adapter);
        }
    } else if (IsPlayingBack() && !ended) {
        Replayer.CheckTurn(Turn, Generator(), ended, packetDraw);
        if (cameraTurn && !ended) {
            Replayer.PlayCamera(adapter, ended);
        }
    }
    // Kept for the next call, so the turn in which the replay ended is still completed and
    // counted.
    ReplayEnded = ReplayEnded || ended;
    ++Turn;
    math::RandomNG::ClearHistory();
    return true;
}

// Hands over the pending commands for the turn that TurnStep has just moved to, once per turn. A
// repeated call leaves pending untouched.
void Network::EndTurn(std::vector<NetCommand>& pending) {
    if (LastSentTurn == Turn) {
        return;
    }
    m_commands.clear();
    std::size_t objects = 0;
    std::size_t taken = 0;
    for (; taken < pending.size(); ++taken) {
        // Only object records raise the counter. With 2050 of them pending, the 2049th stops the
        // loop; it and everything behind it, camera records included, stay in order for the next
        // turn.
        if (IsObjectCommand(pending[taken]) && objects++ == MaxTurnCommands) {
            break;
        }
        m_commands.push_back({pending[taken], LocalId});
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
    if (IsNetworkGame) {
        SendTurn();
    } else if (IsPlayingBack() && Replayer.Info.NetworkGame) {
        LastSyncRand = DrawTurnRandom();
    }
    LastSentTurn = Turn;
}

}  // namespace network
