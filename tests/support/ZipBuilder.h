/*
 * Turns a list of entries into the bytes of a zip archive. Build writes local headers and data
 * into one string while it gathers the central directory in a second, then appends that directory
 * and the end record. Names, sizes and offsets are written as given, with no check for duplicates
 * or overflow.
 */
#pragma once
// Builds zip archives in memory for the pack tests, entry by entry, with zlib.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testzip {

struct Entry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool descriptor = false;  // sizes and CRC after the data instead of in the local header
};

// Negative window bits give a raw deflate stream without zlib's header and checksum, which is the
// form zip entries hold. The buffer is sized by deflateBound, so a single Z_FINISH call can
// complete the stream; anything but Z_STREAM_END throws.
inline std::string Deflate(const std::string& data) {
    z_stream s{};
    if (deflateInit2(&s, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::uint32_t Crc(const std::string& data) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Low half first, so the bytes come out little-endian on any host: 0x04034B50 becomes 50 4B 03 04.
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Offsets of the pieces of the last built archive, for tests that damage them.
struct Layout {
    // Both vectors run parallel to the entries; data holds the offset just past each name.
    std::vector<std::size_t> localHeaders;
    std::vector<std::size_t> data;
    std::size_t directory = 0;
    std::size_t endRecord = 0;
};

// One stored entry "a" holding "hi" has its local header at 0, data at 31 (30 + 1), the directory
// at 33 and the end record at 80 (33 + 46 + 1).
inline std::string Build(const std::vector<Entry>& entries, const std::string& comment = {},
                         Layout* layout = nullptr) {
    std::string zip;
    std::string directory;
    Layout l;
    for (const Entry& e : entries) {
        const std::string stored = e.deflate ? Deflate(e.data) : e.data;
        // Taken over the uncompressed bytes, also for a deflated entry.
        const std::uint32_t crc = Crc(e.data);
        const unsigned flags = e.descriptor ? 0x8 : 0;
        const std::size_t offset = zip.size();
        l.localHeaders.push_back(offset);
        Put32(zip, 0x04034B50);
        Put16(zip, 20);
        Put16(zip, flags);
        Put16(zip, e.deflate ? 8 : 0);
        Put32(zip, 0);  // time and date
        Put32(zip, e.descriptor ? 0 : crc);
        Put32(zip, e.descriptor ? 0 : static_cast<std::uint32_t>(stored.size()));
        Put32(zip, e.descriptor ? 0 : static_cast<std::uint32_t>(e.data.size()));
        Put16(zip, static_cast<unsigned>(e.name.size()));
        Put16(zip, 0);
        zip += e.name;
        l.data.push_back(zip.size());
        zip += stored;
        if (e.descriptor) {
            Put32(zip, 0x08074B50);
            Put32(zip, crc);
            Put32(zip, static_cast<std::uint32_t>(stored.size()));
            Put32(zip, static_cast<std::uint32_t>(e.data.size()));
        }
        // The directory record carries the real CRC and sizes even when the local header holds
        // zeros.
        Put32(directory, 0x02014B50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, flags);
        Put16(directory, e.deflate ? 8 : 0);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, static_cast<std::uint32_t>(stored.size()));
        Put32(directory, static_cast<std::uint32_t>(e.data.size()));
        Put16(directory, static_cast<unsigned>(e.name.size()));
        Put16(directory, 0);  // extra
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, static_cast<std::uint32_t>(offset));
        directory += e.name;
    }
    l.directory = zip.size();
    zip += directory;
    l.endRecord = zip.size();
    Put32(zip, 0x06054B50);
    Put16(zip, 0);
    Put16(zip, 0);
    // The counts are 16 bits wide, so at most 65535 entries can be expressed.
    Put16(zip, static_cast<unsigned>(entries.size()));
    Put16(zip, static_cast<unsigned>(entries.size()));
    Put32(zip, static_cast<std::uint32_t>(directory.size()));
    Put32(zip, static_cast<std::uint32_t>(l.directory));
    Put16(zip, static_cast<unsigned>(comment.size()));
    zip += comment;
    // Filled only once the archive is complete; if Deflate throws, the caller's layout stays
    // unchanged.
    if (layout) {
        *layout = l;
    }
    return zip;
}

}  // namespace testzip
