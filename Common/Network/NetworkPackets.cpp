// Building, checking and handing on the packets of the session.

#include <algorithm>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "Network/Network.h"
#include "Network/PacketLayout.h"

namespace network {

void Network::Send() { m_interface->SendToAll(m_send.GetData(), static_cast<std::size_t>(m_send.GetSize())); }

namespace {

void StartPacket(NetPacket& packet, std::uint8_t signature, std::int32_t sender) {
    packet.Clear();
    packet.AppendValue(signature);
    packet.AppendValue(sender);
}

}  // namespace

void Network::SendText(const std::wstring& text, std::uint8_t flag) {
    StartPacket(m_send, kTextPacket, LocalId);
    m_send.AppendValue(flag);
    m_send.AppendWString(text, MaxTextUnits);
    Send();
}

void Network::SendStart() {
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

void Network::SendSlotTable(const std::vector<LobbySlot>& slots) {
    const std::size_t count = std::min(slots.size(), MaxSlots);
    StartPacket(m_send, kSlotTablePacket, LocalId);
    m_send.AppendValue(static_cast<std::int32_t>(count));
    m_send.Append(slots.data(), count * sizeof(LobbySlot));
    Send();
}

void Network::SendTurn() {
    StartPacket(m_send, kTurnPacket, LocalId);
    m_send.AppendValue(Turn);
    LastSyncRand = DrawTurnRandom();
    m_send.AppendValue(LastSyncRand);
    WriteCommandList(m_commands, m_send);
    Send();
}

void Network::Receive(std::int32_t link, const std::uint8_t* data, std::size_t size) {
    common::CriticalSection::Guard guard(m_receiveLock);
    if (size > kMaxPacketBytes) {
        PostLog((common::format(L"Packet of %d bytes from peer %d refused") % size % link).str());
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

std::size_t Network::WaitingTurns(std::int32_t sender, std::int32_t end) const {
    std::size_t waiting = 0;
    for (std::size_t at = 0; at < static_cast<std::size_t>(end);) {
        const std::uint8_t* packet = m_receive.GetData() + at;
        waiting += SenderOf(packet) == sender ? 1 : 0;
        at += TurnPacketSize(packet);
    }
    return waiting;
}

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
    return {};
}

void Network::DispatchPacket(std::int32_t offset, std::int32_t link) {
    const std::uint8_t* packet = m_receive.GetData() + offset;
    const std::size_t size = static_cast<std::size_t>(m_receive.GetSize() - offset);
    std::wstring refusal = Refusal(packet, size, link);
    if (refusal.empty() && packet[0] == kTurnPacket) {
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
    if (refusal.empty()) {
        m_receive.SetPosition(offset + static_cast<std::int32_t>(kHeaderBytes));
        Deliver(packet[0], link);
    } else {
        PostLog(refusal);
    }
    m_receive.Truncate(offset);
}

void Network::Deliver(std::uint8_t signature, std::int32_t sender) {
    switch (signature) {
    case kSlotTablePacket: {
        std::vector<LobbySlot> slots(static_cast<std::size_t>(m_receive.ReadInt()));
        m_receive.ReadBlock(slots.data(), slots.size() * sizeof(LobbySlot));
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
    case kStartPacket:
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
