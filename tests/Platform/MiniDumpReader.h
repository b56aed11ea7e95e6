/*
 * Holds a whole dump in memory and looks things up by file offset. Lookups start at the stream
 * directory, whose count is at offset 8 and position at 12; Stream finds an entry by type, and
 * Modules and Memory walk the lists it points to. All numbers go through Read, which gives 0
 * beyond the end, so an empty file shows no streams.
 */
#pragma once
// A small reader of minidump files for the tests, written from the file format's offsets
// independently of the writer's records.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class MiniDumpReader {
public:
    // Size comes before position, as in the file; the brace initialisers rely on this order.
    struct Location {
        std::uint32_t size = 0;
        std::uint32_t rva = 0;
    };

    struct Module {
        std::uint64_t base = 0;
        std::uint32_t size = 0;
        std::wstring name;
        std::string cvRecord;
    };

    explicit MiniDumpReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool HasHeader() const {
        // Only the low half of the version word is fixed by the format; the high half depends on
        // the writer, so it is masked off.
        return m_bytes.size() >= 32 && U32(0) == 0x504D444D && (U32(4) & 0xFFFF) == 0xA793;
    }

    std::vector<std::uint32_t> StreamTypes() const {
        std::vector<std::uint32_t> types;
        for (std::uint32_t i = 0; i < U32(8); ++i) {
            types.push_back(U32(U32(12) + 12 * i));
        }
        return types;
    }

    // The first entry of the type wins. An absent stream gives nullopt, which differs from one
    // present with size 0.
    std::optional<Location> Stream(std::uint32_t type) const {
        for (std::uint32_t i = 0; i < U32(8); ++i) {
            const std::uint32_t entry = U32(12) + 12 * i;
            if (U32(entry) == type) {
                return Location{U32(entry + 4), U32(entry + 8)};
            }
        }
        return std::nullopt;
    }

    std::string Bytes(Location where) const {
        // Widened to 64 bits so that the sum of two 32-bit values cannot wrap round and pass the
        // check.
        if (std::uint64_t(where.rva) + where.size > m_bytes.size()) {
            return {};
        }
        return m_bytes.substr(where.rva, where.size);
    }

    // A MINIDUMP_STRING: byte length, UTF-16 units (surrogates are not combined).
    std::wstring String(std::uint32_t rva) const {
        std::wstring text;
        const std::uint32_t bytes = U32(rva);
        for (std::uint32_t i = 0; i < bytes / 2; ++i) {
            text.push_back(static_cast<wchar_t>(U16(rva + 4 + 2 * i)));
        }
        return text;
    }

    // UTF-16 text up to its terminator.
    std::wstring Utf16(Location where) const {
        std::wstring text;
        // An odd last byte is ignored, and text without a terminator ends with the range.
        for (std::uint32_t i = 0; i + 1 < where.size; i += 2) {
            const std::uint16_t unit = U16(where.rva + i);
            if (unit == 0) {
                break;
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }

    std::vector<Module> Modules() const {
        std::vector<Module> modules;
        const auto list = Stream(4);
        if (!list) {
            return modules;
        }
        for (std::uint32_t i = 0; i < U32(list->rva); ++i) {
            // Records of 108 bytes follow the four-byte count, so module 2 starts 220 bytes into
            // the stream.
            const std::uint32_t at = list->rva + 4 + 108 * i;
            Module m;
            m.base = U64(at);
            m.size = U32(at + 8);
            m.name = String(U32(at + 20));
            m.cvRecord = Bytes({U32(at + 76), U32(at + 80)});
            modules.push_back(m);
        }
        return modules;
    }

    // The bytes the memory list holds for [address, address + size), if one range covers them.
    std::optional<std::string> Memory(std::uint64_t address, std::size_t size) const {
        const auto list = Stream(5);
        if (!list) {
            return std::nullopt;
        }
        for (std::uint32_t i = 0; i < U32(list->rva); ++i) {
            const std::uint32_t at = list->rva + 4 + 16 * i;
            const std::uint64_t start = U64(at);
            const std::uint32_t length = U32(at + 8);
            // The request must lie within a single range; one that spans two adjoining ranges
            // finds nothing. For a range at 0x1000, address 0x1010 is read 0x10 bytes into its
            // data.
            if (address >= start && address + size <= start + length) {
                return m_bytes.substr(U32(at + 12) + (address - start), size);
            }
        }
        return std::nullopt;
    }

    std::uint16_t U16(std::uint64_t offset) const { return Read<std::uint16_t>(offset); }
    std::uint32_t U32(std::uint64_t offset) const { return Read<std::uint32_t>(offset); }
    std::uint64_t U64(std::uint64_t offset) const { return Read<std::uint64_t>(offset); }

private:
    template <typename T>
    T Read(std::uint64_t offset) const {
        // Stays zero when the value would run past the end. Copying avoids unaligned reads and
        // takes the host's byte order, so the host has to be little-endian like the file.
        T value{};
        if (offset + sizeof(T) <= m_bytes.size()) {
            std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        }
        return value;
    }

    std::string m_bytes;
};

}  // namespace testsupport
