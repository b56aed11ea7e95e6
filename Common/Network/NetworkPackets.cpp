// Building, checking and handing on the packets of the session.

#include <algorithm>
#include <cstring>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Network/Network.h"
#include "Network/PacketLayout.h"

namespace network {

void Network::Send() { m_interface->SendToAll(m_send.GetData(), static_cast<std::size_t>(m_send.GetSize())); }

namespace {

// Writes the header all packets share: the signature in byte 0 and the sender in bytes 1 to 4, so
// the contents begin at byte 5. The parameter types fix these widths; LocalId, an atomic, becomes
// a plain 32-bit value here.
void StartPacket(NetPacket& packet, std::uint8_t signature, std::int32_t sender) {
    packet.Clear();
    packet.AppendValue(signature);
    packet.AppendValue(sender);
}

}  // namespace

// The flag goes before the text because Deliver reads them in that order.
void Network::SendText(const std::wstring& text, std::uint8_t flag) {
    StartPacket(m_send, kTextPacket, LocalId);
    m_send.AppendValue(flag);
    m_send.AppendWString(text, MaxTextUnits);
    Send();
}

void Network::SendStart() {
    // From here to the game's end nobody joins.
    AcceptConnections = false;
    StartPacket(m_send, kStartPacket, LocalId);
    Send();
}

void Network::SendPause() {
    StartPacket(m_send, kPausePacket, LocalId);
    Send();
}

void Network::SendLobbyCode(std::int32_t code, std::int32_t value) {
    StartPacket(m_send, kLobbyCodePacket, LocalId);
    m_send.AppendValue(code);
    m_send.AppendValue(value);
    Send();
}

// Slots beyond MaxSlots are left out, and the count written is the reduced one, so it matches the
// bytes that follow. The slots go out as raw memory: a change to LobbySlot changes the packet
// format.
void Network::SendSlotTable(const std::vector<LobbySlot>& slots) {
    const std::size_t count = std::min(slots.size(), MaxSlots);
    StartPacket(m_send, kSlotTablePacket, LocalId);
    m_send.AppendValue(static_cast<std::int32_t>(count));
    m_send.Append(slots.data(), count * sizeof(LobbySlot));
    Send();
}

// Puts the turn at byte 5, where WaitingTurns looks for it, then the draw, then the commands. Each
// call takes a draw, so a second call for the same turn would put this player's generator out of
// step with the others.
void Network::SendTurn() {
    StartPacket(m_send, kTurnPacket, LocalId);
    m_send.AppendValue(Turn);
    LastSyncRand = DrawTurnRandom();
    m_send.AppendValue(LastSyncRand);
    WriteCommandList(m_commands, m_send);
    Send();
}

// Without `lastTurn` the contents are the departed id alone, as Deliver reads a kRelayedAllPacket;
// with it a second number follows, as in a kLastTurnPacket.
void Network::SendDepartureWord(std::uint8_t signature, std::int32_t departed, const std::int32_t* lastTurn) {
    StartPacket(m_send, signature, LocalId);
    m_send.AppendValue(departed);
    if (lastTurn) {
        m_send.AppendValue(*lastTurn);
    }
    Send();
}

// Appends the packet behind the waiting turns and lets DispatchPacket decide whether it stays. The
// lock is held throughout, because `offset` is right only while nobody else changes the buffer.
// Oversized packets are turned away before they are copied.
void Network::Receive(std::int32_t link, const std::uint8_t* data, std::size_t size) {
    common::CriticalSection::Guard guard(m_receiveLock);
    if (size > kMaxPacketBytes) {
        RefusePacket(link, (common::format(L"Packet of %d bytes from peer %d refused") % size % link).str());
        return;
    }
    const std::int32_t offset = m_receive.GetSize();
    m_receive.Append(data, size);
    DispatchPacket(offset, link);
}

bool Network::IsOtherPeer(std::int32_t id) const {
    common::CriticalSection::Guard guard(m_peerLock);
    return id != LocalId &&
           std::any_of(m_peers.begin(), m_peers.end(), [id](const NetPeer& p) { return p.Id == id; });
}

// Searches the departed players too, since their turns may still have to run. `lastTurn` is
// written only when the player is found.
bool Network::IsGamePlayer(std::int32_t id, std::int32_t* lastTurn) const {
    common::CriticalSection::Guard guard(m_peerLock);
    for (const std::vector<NetPeer>* list : {&m_peers, &m_departed}) {
        for (const NetPeer& p : *list) {
            if (p.Id == id && p.Id != LocalId && p.InGame) {
                if (lastTurn) {
                    *lastTurn = p.LastTurn;
                }
                return true;
            }
        }
    }
    return false;
}

// Steps from packet to packet by TurnPacketSize, so everything before `end` must be whole turn
// packets; DispatchPacket keeps it so by cutting off anything else. `found` is only ever set to
// true: the caller clears it first and must pass it along with `turn`.
std::size_t Network::WaitingTurns(std::int32_t sender, std::int32_t end, const std::int32_t* turn, bool* found) const {
    std::size_t waiting = 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(end);) {
        const std::uint8_t* packet = m_receive.GetData() + at;
        if (SenderOf(packet) == sender) {
            ++waiting;
            if (turn && IntAt(packet, 5) == *turn) {
                *found = true;
            }
        }
        at += TurnPacketSize(packet);
    }
    return waiting;
}

// The tests build on each other: the sender is read once the header is known to be there, the size
// is judged once the signature is known, and the contents are read last. Takes the peer lock
// inside the receive lock, by way of IsOtherPeer and IsGamePlayer.
std::wstring Network::Refusal(const std::uint8_t* packet, std::size_t size, std::int32_t link) {
    if (size < kHeaderBytes) {
        return (common::format(L"Packet of %d bytes from peer %d refused") % size % link).str();
    }
    const std::int32_t sender = SenderOf(packet);
    if (sender != link) {
        return (common::format(L"Packet from peer %d claiming to come from %d refused") % link % sender).str();
    }
    if (!IsOtherPeer(sender)) {
        return (common::format(L"Packet from unknown peer: %d") % sender).str();
    }
    const std::uint8_t signature = packet[0];
    if (!IsKnownSignature(signature)) {
        return (common::format(L"Unknown packet signature: %d") % static_cast<int>(signature)).str();
    }
    if (!HasItsSize(packet, size)) {
        return (common::format(L"Packet '%c' of %d bytes from peer %d refused") % static_cast<char>(signature) %
                size % sender)
            .str();
    }
    if ((signature == kSlotTablePacket || signature == kStartPacket) && sender != HostId) {
        return (common::format(L"Packet '%c' from peer %d refused: only the host sends it") %
                static_cast<char>(signature) % sender)
            .str();
    }
    if (signature == kLobbyCodePacket && LocalId != HostId) {
        return (common::format(L"Lobby code from peer %d refused: only the host takes them") % sender).str();
    }
    const bool settling = signature == kRelayPacket || signature == kRelayedAllPacket || signature == kLastTurnPacket;
    // Before the game runs here a turn packet passes without this test: another player may have
    // started sooner, and its turn -1 must be kept. The packets about departed players make sense
    // only during a game.
    if ((signature == kTurnPacket && m_gameRunning) || settling) {
        if (!m_gameRunning || !IsGamePlayer(sender)) {
            return (common::format(L"Packet '%c' from peer %d refused: not a player of the running game") %
                    static_cast<char>(signature) % sender)
                .str();
        }
    }
    if (settling) {
        // A relay packet wraps a whole turn packet behind its own header, so the departed player
        // is the sender named in the inner one; the other two kinds carry the id directly.
        const std::int32_t departed =
            signature == kRelayPacket ? SenderOf(packet + kHeaderBytes) : IntAt(packet, kHeaderBytes);
        // The player need not be in m_departed yet, as word of its leaving may reach the survivors
        // at different times. This player's own id is refused, since IsGamePlayer leaves it out.
        if (departed == sender || !IsGamePlayer(departed)) {
            return (common::format(L"Packet '%c' from peer %d about peer %d refused: no other player of the game") %
                    static_cast<char>(signature) % sender % departed)
                .str();
        }
    }
    return {};
}

// Decides what becomes of the packet at the end of the buffer. The two early returns keep it as a
// waiting turn; every other path reaches the Truncate at the end, which removes it, so that only
// turn packets stay behind.
void Network::DispatchPacket(std::int32_t offset, std::int32_t link) {
    const std::uint8_t* packet = m_receive.GetData() + offset;
    const std::size_t size = static_cast<std::size_t>(m_receive.GetSize() - offset);
    std::wstring refusal = Refusal(packet, size, link);
    if (refusal.empty() && packet[0] == kRelayPacket) {
        // Kept as the departed player's own turn packet, unless it is one already here.
        const std::uint8_t* turnPacket = packet + kHeaderBytes;
        const std::int32_t departed = SenderOf(turnPacket);
        const std::int32_t turn = IntAt(turnPacket, 5);
        std::int32_t lastTurn = 0;
        bool found = false;
        IsGamePlayer(departed, &lastTurn);
        const std::size_t waiting = WaitingTurns(departed, offset, &turn, &found);
        // Several survivors may relay the same turn, so one that is already here or has been taken
        // is dropped without a log line; only a full queue is refused aloud.
        if (!found && turn > lastTurn && waiting < MaxRelayedTurns) {
            // Slides the inner packet over the wrapper's header; the ranges may overlap, hence
            // memmove. With 40 bytes at offset 100, bytes 105 to 139 move to 100 and the buffer
            // then ends at 135.
            std::memmove(m_receive.GetData() + offset, turnPacket, size - kHeaderBytes);
            m_receive.Truncate(offset + static_cast<std::int32_t>(size - kHeaderBytes));
            return;
        }
        if (!found && turn > lastTurn) {
            refusal = (common::format(L"Relayed turn of peer %d from peer %d refused: %d of its turns wait already") %
                       departed % link % waiting)
                          .str();
        }
    } else if (refusal.empty() && packet[0] == kTurnPacket) {
        // Counts up to `offset`, so the new packet is not included and at most MaxWaitingTurns of
        // one player are held.
        const std::size_t waiting = WaitingTurns(link, offset);
        if (waiting < MaxWaitingTurns) {
            return;  // it waits for the turns
        }
        refusal = (common::format(L"Turn packet of peer %d refused: %d of its turns wait already") % link %
                   waiting)
                      .str();
        if (LocalId == HostId) {
            // A player flooding the others with turns is no longer played with.
            PostEvent([link](Network& n) { n.Interface().DestroyPeer(link); });
        }
    }
    if (refusal.empty() && packet[0] != kRelayPacket) {
        // Deliver reads from the cursor, which has to stand just behind the header.
        m_receive.SetPosition(offset + static_cast<std::int32_t>(kHeaderBytes));
        Deliver(packet[0], link);
    } else if (!refusal.empty()) {
        RefusePacket(link, refusal);
    }
    m_receive.Truncate(offset);
}

void Network::RefusePacket(std::int32_t link, const std::wstring& line, bool counted) {
    const auto now = std::chrono::steady_clock::now();
    SenderRecord& r = m_senders[link];
    // A time point still at its default means nothing was logged yet, so a player's first refusal
    // is logged at once. If three more follow within the interval, the next one after it is logged
    // with "and 3 more".
    if (now - r.lastLog >= RefusalLogInterval || r.lastLog == decltype(now){}) {
        PostLog(r.leftOut == 0 ? line : (common::format(L"%s (and %d more of peer %d left out)") % line % r.leftOut % link).str());
        r.lastLog = now;
        r.leftOut = 0;
    } else {
        ++r.leftOut;
    }
    if (!counted) {
        return;
    }
    // The window opens with a refusal and is not a sliding one: the first refusal after it has run
    // out starts a new count.
    if (now - r.refusalsSince > std::chrono::milliseconds(kRefusalWindowMs)) {
        r.refusalsSince = now;
        r.refusals = 0;
    }
    // Acts on refusal MaxRefusedPackets + 1 of a window, and only on the host. `removed` keeps
    // further refusals from queueing the removal again.
    if (++r.refusals > MaxRefusedPackets && !r.removed && LocalId == HostId && IsOtherPeer(link)) {
        // A player that keeps sending what nobody takes leaves the session, as any player leaves.
        r.removed = true;
        // Queued, so that DestroyPeer is called from DeliverEvents and not here, under the receive
        // lock.
        PostEvent([link](Network& n) {
            debug::LogFormatLine(common::format(L"Peer %d removed: over %d of its packets refused within %d s") % link %
                                 MaxRefusedPackets % (kRefusalWindowMs / 1000));
            n.Interface().DestroyPeer(link);
        });
    }
}

bool Network::WithinRate(std::uint8_t signature, std::int32_t sender) {
    const auto now = std::chrono::steady_clock::now();
    SenderRecord& r = m_senders[sender];
    bool taken = true;
    if (signature == kPausePacket) {
        // Measured from the last pause taken: dropped ones do not move lastPause, so repeating the
        // request does not lengthen the wait.
        taken = r.lastPause == decltype(now){} || now - r.lastPause >= std::chrono::milliseconds(kPauseIntervalMs);
        if (taken) {
            r.lastPause = now;
        }
    } else if (signature == kTextPacket) {
        if (now - r.textsSince >= std::chrono::seconds(1)) {
            r.textsSince = now;
            r.texts = 0;
        }
        // The old value is compared: with a bound of 5, the counts 0 to 4 pass and the sixth text
        // in the window is dropped.
        taken = r.texts++ < MaxTextsPerSecond;
    }
    if (!taken) {
        // Not counted, so sending too often does not by itself lead to removal.
        RefusePacket(sender,
                     (common::format(L"Packet '%c' of peer %d dropped: sent too often") % static_cast<char>(signature) %
                      sender)
                         .str(),
                     false);
    }
    return taken;
}

void Network::Deliver(std::uint8_t signature, std::int32_t sender) {
    if (!WithinRate(signature, sender)) {
        return;
    }
    switch (signature) {
    case kSlotTablePacket: {
        // The count sizes the vector directly, so the packet must have passed HasItsSize in
        // Refusal first.
        std::vector<LobbySlot> slots(static_cast<std::size_t>(m_receive.ReadInt()));
        m_receive.ReadBlock(slots.data(), slots.size() * sizeof(LobbySlot));
        // The event owns its copy, because the packet is cut from the buffer as soon as Deliver
        // returns.
        PostEvent([slots = std::move(slots)](Network& n) {
            if (n.OnSlotTable) {
                n.OnSlotTable(slots);
            }
        });
        break;
    }
    case kTextPacket: {
        const std::uint8_t flag = m_receive.ReadByte();
        PostEvent([sender, flag, text = m_receive.ReadWString()](Network& n) {
            if (n.OnText) {
                n.OnText(sender, text, flag);
            }
        });
        break;
    }
    case kRelayedAllPacket: {
        const std::int32_t departed = m_receive.ReadInt();
        common::CriticalSection::Guard guard(m_peerLock);
        // A set, so a survivor that repeats its word still counts once.
        m_relayed[departed].insert(sender);
        break;
    }
    case kLastTurnPacket: {
        const std::int32_t departed = m_receive.ReadInt();
        const std::int32_t last = m_receive.ReadInt();
        common::CriticalSection::Guard guard(m_peerLock);
        // emplace keeps an entry that is already there: the first last turn named for a player
        // stands.
        m_lastTurns.emplace(departed, last);
        break;
    }
    case kStartPacket:
        // Set here and not in the event, so that joins are refused even before the main thread
        // hears of the start.
        AcceptConnections = false;
        PostEvent([](Network& n) {
            if (n.OnStart) {
                n.OnStart();
            }
        });
        break;
    case kPausePacket:
        PostEvent([](Network& n) {
            if (n.OnPause) {
                n.OnPause();
            }
        });
        break;
    case kLobbyCodePacket: {
        const std::int32_t code = m_receive.ReadInt();
        const std::int32_t value = m_receive.ReadInt();
        PostEvent([sender, code, value](Network& n) {
            if (n.OnLobbyCode) {
                n.OnLobbyCode(sender, code, value);
            }
        });
        break;
    }
    default:
        break;
    }
}

}  // namespace network
