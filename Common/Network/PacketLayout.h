#pragma once
// The bytes of the game's packets: a signature byte and the sender's 32-bit id, then the
// payload, little-endian, text as UTF-16 units ending with its only 0 unit.
//   'A' slot table   count n, n x 24-byte slots          9 + 24n
//   'T' turn         turn, draw, count n, n x 28 bytes    17 + 28n
//   'U' text         flag byte, the units and a 0 unit    6 + 2 x (length + 1)
//   'S' start, 'P' pause                                  5
//   'M' lobby code   code, value                          13
// When a player of a running game leaves, the others settle its last turn:
//   'R' relayed turn a turn packet of the departed player    5 + its size
//   'K' relayed all  departed id                             9
//   'L' last turn    departed id, its last turn to run       13

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace network {

inline constexpr std::uint8_t kSlotTablePacket = 'A';
inline constexpr std::uint8_t kTurnPacket = 'T';
inline constexpr std::uint8_t kTextPacket = 'U';
inline constexpr std::uint8_t kStartPacket = 'S';
inline constexpr std::uint8_t kPausePacket = 'P';
inline constexpr std::uint8_t kLobbyCodePacket = 'M';
inline constexpr std::uint8_t kRelayPacket = 'R';
inline constexpr std::uint8_t kRelayedAllPacket = 'K';
inline constexpr std::uint8_t kLastTurnPacket = 'L';

// Limits, kept when sending as well as when receiving.
inline constexpr std::size_t MaxTurnCommands = 2048;   // object records a turn hands over
inline constexpr std::size_t MaxTextUnits = 4096;      // UTF-16 units of a text
inline constexpr std::size_t MaxSlots = 64;            // slots of a slot table
inline constexpr std::size_t MaxWaitingTurns = 4;      // turn packets of one player held back
inline constexpr std::size_t MaxRelayedTurns = 8;      // turn packets of a departed player held back
// What a player may send that others must take, and how often.
inline constexpr std::size_t MaxRefusedPackets = 200;  // refused packets of a player within...
inline constexpr int kRefusalWindowMs = 5000;          // ...this time, before the host removes it
inline constexpr int kLogIntervalMs = 1000;            // one refusal line of a player at most this often
inline constexpr int kPauseIntervalMs = 1000;          // one pause request of a player at most this often
inline constexpr std::size_t MaxTextsPerSecond = 4;    // chat lines of a player a second

inline constexpr std::size_t kHeaderBytes = 5;
inline constexpr std::size_t kTurnHeaderBytes = 17;
inline constexpr std::size_t kCommandBytes = 28;
inline constexpr std::size_t kSlotBytes = 24;
// The largest turn: MaxTurnCommands records; the largest packet: that turn relayed.
inline constexpr std::size_t kMaxTurnBytes = kTurnHeaderBytes + kCommandBytes * MaxTurnCommands;
inline constexpr std::size_t kMaxPacketBytes = kHeaderBytes + kMaxTurnBytes;

inline std::int32_t IntAt(const std::uint8_t* bytes, std::size_t at) {
    std::int32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

inline std::int32_t SenderOf(const std::uint8_t* packet) { return IntAt(packet, 1); }
// Of a turn packet already checked.
inline std::size_t TurnPacketSize(const std::uint8_t* packet) {
    return kTurnHeaderBytes + kCommandBytes * static_cast<std::size_t>(IntAt(packet, 13));
}

inline bool IsKnownSignature(std::uint8_t signature) {
    return signature == kSlotTablePacket || signature == kTurnPacket || signature == kTextPacket ||
           signature == kStartPacket || signature == kPausePacket || signature == kLobbyCodePacket ||
           signature == kRelayPacket || signature == kRelayedAllPacket || signature == kLastTurnPacket;
}

// Whether a packet of a known signature, at least a header long, has exactly the size its
// signature and counts give, within the limits.
inline bool HasItsSize(const std::uint8_t* packet, std::size_t size) {
    const auto counted = [&](std::size_t head, std::size_t item, std::size_t limit) {
        if (size < head) {
            return false;
        }
        const std::int32_t count = IntAt(packet, head - 4);
        return count >= 0 && static_cast<std::size_t>(count) <= limit &&
               size == head + item * static_cast<std::size_t>(count);
    };
    switch (packet[0]) {
    case kSlotTablePacket:
        return counted(9, kSlotBytes, MaxSlots);
    case kTurnPacket:
        return counted(kTurnHeaderBytes, kCommandBytes, MaxTurnCommands);
    case kTextPacket: {
        if (size < 8 || (size - 6) % 2 != 0 || (size - 6) / 2 > MaxTextUnits + 1) {
            return false;
        }
        const std::size_t units = (size - 6) / 2;
        for (std::size_t i = 0; i < units; ++i) {
            const bool zero = packet[6 + 2 * i] == 0 && packet[7 + 2 * i] == 0;
            if (zero != (i + 1 == units)) {
                return false;
            }
        }
        return true;
    }
    case kStartPacket:
    case kPausePacket:
        return size == kHeaderBytes;
    case kLobbyCodePacket:
    case kLastTurnPacket:
        return size == 13;
    case kRelayedAllPacket:
        return size == 9;
    case kRelayPacket:
        return size >= kHeaderBytes + kTurnHeaderBytes && packet[kHeaderBytes] == kTurnPacket &&
               HasItsSize(packet + kHeaderBytes, size - kHeaderBytes);
    default:
        return false;
    }
}

}  // namespace network
