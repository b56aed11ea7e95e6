/*
 * Keeps a byte stream in which one cursor serves both directions: appending moves it to the end of
 * the valid bytes before writing, reading advances it from wherever it stands. To read back what
 * was appended, the cursor must therefore be set first. Throughout, 0 <= cursor <= size <= storage
 * holds.
 */
#include "Network/NetPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "BaseComponents/Exception.h"
#include "Platform/win32/Utf8.h"

namespace network {

NetPacket::NetPacket() : m_bytes(InitialCapacity, 0) {}

void NetPacket::Append(const void* data, std::size_t count) {
    constexpr std::size_t limit = std::numeric_limits<std::int32_t>::max() - InitialCapacity;
    // Subtracting avoids an overflow that adding could cause. The limit leaves room for one growth
    // step, so the storage size still fits 32 signed bits.
    if (count > limit - static_cast<std::size_t>(m_size)) {
        throw common::failure(COMMON_HERE, L"NetPacket: buffer limit reached");
    }
    m_position = m_size;
    const std::size_t end = static_cast<std::size_t>(m_size) + count;
    // Also grows when the data would fit exactly, to keep the spare byte: 65535 bytes plus 1 make
    // the storage 131072.
    if (end >= m_bytes.size()) {
        m_bytes.resize(std::max(end + 1, m_bytes.size() + InitialCapacity), 0);
    }
    if (count > 0) {
        std::memcpy(m_bytes.data() + m_position, data, count);
    }
    m_size = m_position = static_cast<std::int32_t>(end);
}

void NetPacket::AppendWString(const std::wstring& text, std::size_t maxUnits) {
    std::u16string units = win32::WideToUtf16(text, maxUnits);
    // A 0 inside would end the text early on the other side.
    std::replace(units.begin(), units.end(), u'\0', u'\xFFFD');
    units.push_back(u'\0');
    Append(units.data(), units.size() * sizeof(char16_t));
}

void NetPacket::SetPosition(std::int32_t position) {
    if (position < 0 || position > m_size) {
        throw common::failure(COMMON_HERE, L"NetPacket: position %d outside the data") % position;
    }
    m_position = position;
}

void NetPacket::Need(std::size_t count) const {
    if (count > Left()) {
        throw common::failure(COMMON_HERE, L"NetPacket: read past the end of the data");
    }
}

std::uint8_t NetPacket::ReadByte() {
    Need(1);
    return m_bytes[static_cast<std::size_t>(m_position++)];
}

std::int32_t NetPacket::ReadInt() { return ReadValue<std::int32_t>(); }

void NetPacket::ReadBlock(void* to, std::size_t count) {
    Need(count);
    if (count > 0) {
        std::memcpy(to, m_bytes.data() + m_position, count);
    }
    m_position += static_cast<std::int32_t>(count);
}

std::wstring NetPacket::ReadWString() {
    // Scans unit by unit from the cursor. For 41 00 00 00 the 0 is found at i = 1: the cursor
    // moves 4 bytes and one unit is returned. Without a terminator the cursor stays put.
    const std::uint8_t* start = m_bytes.data() + m_position;
    const std::size_t units = Left() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        if (start[2 * i] == 0 && start[2 * i + 1] == 0) {
            m_position += static_cast<std::int32_t>(2 * (i + 1));
            return win32::Utf16LeToWide(start, i);
        }
    }
    throw common::failure(COMMON_HERE, L"NetPacket: text without its terminator");
}

void NetPacket::Truncate(std::int32_t offset) {
    m_size = m_position = std::clamp(offset, 0, m_size);
}

void NetPacket::DropConsumed() {
    const std::size_t left = Left();
    if (m_position > 0 && left > 0) {
        // The two ranges may overlap, which memcpy does not allow.
        std::memmove(m_bytes.data(), m_bytes.data() + m_position, left);
    }
    m_size = static_cast<std::int32_t>(left);
    m_position = 0;
}

void NetPacket::Assign(std::vector<std::uint8_t> storage, std::int32_t size) {
    if (size < 0 || static_cast<std::size_t>(size) > storage.size() ||
        storage.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw common::failure(COMMON_HERE, L"\"Size\" %d is beyond the %d stored bytes") % size %
            storage.size();
    }
    m_bytes = std::move(storage);
    m_size = size;
    // A shorter stream pulls the cursor back to its end, so that Left() cannot go negative.
    m_position = std::min(m_position, m_size);
}

}  // namespace network
