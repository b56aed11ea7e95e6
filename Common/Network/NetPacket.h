#pragma once
// A growable byte buffer with one cursor for reading and writing: packets are built in one,
// received into one and a replay is recorded into one. Appending keeps at least one spare byte
// (size < capacity) and grows the storage by at least 64 KiB at a time, zero-filled. Reads
// past the valid bytes are a common::failure: callers check a record's size before reading it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace network {

// One player slot of the lobby; the table travels whole in packet 'A'.
struct LobbySlot {
    std::int32_t Color = 0;      // 0: not chosen yet
    std::int32_t PeerId = 0;
    std::int32_t Country = 0;    // 1 to 5; 0: chosen by the host at the start
    std::int32_t AllianceId = 0;
    std::int32_t Ready = 0;
    std::int32_t Kind = 0;       // 0 a joined player, 1 open (the computer plays it), 2 disabled

    friend bool operator==(const LobbySlot&, const LobbySlot&) = default;
};
static_assert(sizeof(LobbySlot) == 24, "the slot travels byte for byte");

class NetPacket {
public:
    static constexpr std::int32_t InitialCapacity = 65536;

    NetPacket();

    // Size and cursor back to 0; the storage stays.
    void Clear() { Truncate(0); }
    void Append(const void* data, std::size_t count);
    template <class T>
    void AppendValue(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Append(&value, sizeof value);
    }
    // UTF-16LE units of `text`, cut to `maxUnits` units, and a 0 unit.
    void AppendWString(const std::wstring& text, std::size_t maxUnits);

    const std::uint8_t* GetData() const { return m_bytes.data(); }
    std::uint8_t* GetData() { return m_bytes.data(); }
    std::int32_t GetSize() const { return m_size; }
    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(m_bytes.size()); }
    std::int32_t GetPosition() const { return m_position; }
    void SetPosition(std::int32_t position);
    // Valid bytes after the cursor.
    std::size_t Left() const { return static_cast<std::size_t>(m_size - m_position); }

    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    void ReadBlock(void* to, std::size_t count);
    template <class T>
    T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        ReadBlock(&value, sizeof value);
        return value;
    }
    // Units up to and including the 0 unit; the text without it.
    std::wstring ReadWString();

    // Size and cursor := offset (at most the size).
    void Truncate(std::int32_t offset);
    // The bytes from the cursor on move to the front; the cursor goes to 0.
    void DropConsumed();

    // The archive form: the valid size and the whole storage. `Assign` takes a loaded storage
    // (the cursor stays where it was); a size beyond the storage is a common::failure.
    const std::vector<std::uint8_t>& Storage() const { return m_bytes; }
    void Assign(std::vector<std::uint8_t> storage, std::int32_t size);

private:
    void Need(std::size_t count) const;

    std::int32_t m_size = 0;
    std::int32_t m_position = 0;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace network
