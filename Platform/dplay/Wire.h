#pragma once
// Little-endian records of the peer layer's own messages. The reader never reads past the
// bytes it was given: a short or long record only makes it fail.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/dplay/DPlay.h"

namespace dplay::wire {

constexpr std::uint32_t kJoinMagic = 0x4A544856;
constexpr std::uint16_t kVersion = 2;

// The first byte of every message on the layer's channel.
enum LayerMessage : std::uint8_t {
    MsgJoin = 1,  // magic, version, application GUID, name
    MsgReject,    // result code
    MsgAccept,    // id, host id, token, description, players (id, address, port, name)
    MsgExpect,    // id, token, name
    MsgLink,      // id, token
    MsgLinkAck,
    MsgReady,     // the count of MsgMore the joiner has taken
    MsgAdded,    // id
    MsgWelcome,  // the players' ids in order
    MsgRemove,   // id
    MsgTerminate,
    MsgMore,  // to a joiner: a player who joined meanwhile (id, address, port, name)
};

// The LAN query (magic, version, application GUID) and its answer start with bytes that no
// ENet datagram to us can start with (peer id 0xFFE, beyond any host's peer count).
constexpr std::uint8_t kQueryMagic[4] = {0x0F, 0xFE, 'V', 'Q'};
constexpr std::uint8_t kAnswerMagic[4] = {0x0F, 0xFE, 'V', 'R'};
constexpr std::size_t kQuerySize = 4 + 2 + 16;

class Writer {
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void Guid(const GUID& g) { Raw(g.bytes, sizeof g.bytes); }
    // A UTF-16 text: unit count, then the units (cut to kMaxNameUnits).
    void Text(const std::wstring& text);
    // A byte block: byte count, then the bytes.
    void Block(const void* data, std::size_t size);
    void Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_p(data), m_left(size) {}
    bool U8(std::uint8_t& v) { return Raw(&v, 1); }
    bool U16(std::uint16_t& v) { return Raw(&v, 2); }
    bool U32(std::uint32_t& v) { return Raw(&v, 4); }
    bool Guid(GUID& g) { return Raw(g.bytes, sizeof g.bytes); }
    // At most `maxUnits` units; bad units become U+FFFD.
    bool Text(std::wstring& text, std::size_t maxUnits = kMaxNameUnits);
    bool Block(std::vector<std::uint8_t>& block, std::size_t maxSize);
    bool Raw(void* out, std::size_t size) {
        if (size > m_left) {
            return false;
        }
        std::memcpy(out, m_p, size);
        m_p += size;
        m_left -= size;
        return true;
    }
    bool AtEnd() const { return m_left == 0; }

private:
    const std::uint8_t* m_p;
    std::size_t m_left;
};

}  // namespace dplay::wire
