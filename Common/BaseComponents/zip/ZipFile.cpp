/*
 * Builds an index of a zip archive when the object is constructed, and later extracts single
 * entries through it. ReadIndex finds the end record, then walks the directory and visits the
 * local headers to fill m_entries; IndexNames derives the two lookup maps from that list, and the
 * CRC flags are sized by it, so the constructor must run them in this order. Find and the child
 * lookups go from a folded name to an entry's index. Extract checks an entry, reads or inflates
 * its data and compares the CRC. After construction nothing but the CRC flags changes, and those
 * are atomic.
 */
#include "BaseComponents/zip/ZipFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "Platform/win32/Utf8.h"

namespace zip {
namespace {

constexpr std::size_t EndRecordSize = 22;
constexpr std::size_t DirectoryRecordSize = 46;
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t Zip64LocatorSize = 20;
// A 32-bit size or offset holding this value says that the real one is kept in a Zip64 record, so
// it must not be used as a number.
constexpr std::uint32_t Zip64Marker = 0xFFFFFFFFu;
// The most a deflate stream can expand: 258 bytes from one bit, plus the stream's own ends.
constexpr std::uint64_t DeflateMaxRatio = 1032;
// Blocks of the file read at once: local headers while indexing, deflated data while inflating.
constexpr std::size_t ReadBlock = 256u << 10;
// The first size of an inflated entry's buffer, which then doubles as the output needs.
constexpr std::size_t FirstOutput = 256u << 10;

// Reads byte by byte, lowest first, so p needs no alignment and the host's byte order does not
// matter: 0x34 0x12 gives 0x1234.
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t U32(const unsigned char* p) {
    // Widening before the shift matters for the top byte: as an int, a value of 0x80 or more
    // shifted by 24 would run into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The first two bytes are common to the zip records and the last two tell the kind: 5, 6 the end
// record, 6, 7 the Zip64 locator, 1, 2 a directory record and 3, 4 a local header. The caller
// makes sure that four bytes are there.
bool IsSignature(const unsigned char* p, unsigned char third, unsigned char fourth) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == third && p[3] == fourth;
}

// The one form of a key in both maps. Building and looking up must both go through it, or names
// that differ in case or separator would miss each other.
std::wstring Folded(std::wstring name) {
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return common::ToLowerNoCase(name);
}

// Reads small pieces of the file through a block kept from the last read: the local headers of
// an archive of many small entries lie close together.
class BlockReader {
public:
    explicit BlockReader(const ReadOnlyFile& file) : m_file(file) {}

    // The pointer leads into m_block and holds until a later call has to load another block. Null
    // when the range runs past the file's end or the read fails.
    const unsigned char* Read(std::uint64_t offset, std::size_t count) {
        if (offset < m_start || offset + count > m_start + m_block.size()) {
            const std::uint64_t left = m_file.GetSize() > offset ? m_file.GetSize() - offset : 0;
            if (left < count) {
                return nullptr;
            }
            // Reads ahead to a whole block but not past the end: with 100 bytes left and 30 asked
            // for, the block is 100 bytes.
            m_block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(count, ReadBlock))));
            m_start = offset;
            if (!m_file.ReadAt(offset, m_block.data(), m_block.size())) {
                // An emptied block makes the next call read again instead of serving bytes that
                // never arrived.
                m_block.clear();
                return nullptr;
            }
        }
        return m_block.data() + (offset - m_start);
    }

private:
    // Held by reference, so the file must outlive the reader; ReadIndex keeps its reader local.
    const ReadOnlyFile& m_file;
    std::vector<unsigned char> m_block;
    std::uint64_t m_start = 0;
};

}  // namespace

ZipFile::ZipFile(std::wstring fileName) : ReadOnlyFile(std::move(fileName)) {
    ReadIndex();
    IndexNames();
    // The closing parentheses set the flags to false. They are indexed by ZipEntry::index, so
    // m_entries must not grow after this.
    m_crcChecked.reset(new std::atomic<bool>[m_entries.size()]());
}

// m_problem is set before each early return, and those returns leave m_entries empty. Damage
// inside the directory is the exception: it ends the loop and keeps the entries read so far.
void ZipFile::ReadIndex() {
    const std::uint64_t size = GetSize();
    const std::size_t back = static_cast<std::size_t>(std::min<std::uint64_t>(size, 65535));
    m_problem = L"not a zip archive (it has no end record)";
    if (back <= 4) {
        return;
    }
    // The last end record in the file's final 64 KiB (a longer comment hides it).
    std::vector<unsigned char> tail(back);
    const std::uint64_t tailStart = size - back;
    if (!ReadAt(tailStart, tail.data(), back)) {
        return;
    }
    std::uint64_t end = 0;
    // Starts four bytes before the end so that a signature fits, and goes backwards so that the
    // last record wins. An end of 0 stands for none found.
    for (std::size_t p = back - 4; tailStart + p > 0; --p) {
        if (IsSignature(tail.data() + p, 0x05, 0x06)) {
            end = tailStart + p;
            break;
        }
        // p is unsigned and would wrap below zero; when the tail starts later in the file, the
        // loop's own condition does not stop it here.
        if (p == 0) {
            break;
        }
    }
    // The tail reaches the end of the file, so a record that fits in the file also lies wholly in
    // the tail.
    if (end == 0 || end + EndRecordSize > size) {
        return;
    }
    const unsigned char* record = tail.data() + (end - tailStart);
    const std::uint16_t count = U16(record + 10);
    const std::uint64_t directorySize = U32(record + 12);
    const std::uint64_t directoryOffset = U32(record + 16);
    // A Zip64 archive keeps its real directory in a record of its own, announced by a locator
    // right before the end record (as Info-ZIP writes when it zips standard input). A count of
    // 65,535 is its sign only where the directory is too small for that many: a plain archive
    // can hold them.
    const std::uint64_t locator = end - tailStart >= Zip64LocatorSize ? end - tailStart - Zip64LocatorSize : back;
    // A locator equal to back means the tail has no room for one before the end record. A plain
    // archive of 65,535 entries needs a directory of at least 65,535 * 46 = 3,014,610 bytes; a
    // smaller one shows that the count is a marker.
    if ((locator < back && IsSignature(tail.data() + locator, 0x06, 0x07)) ||
        (count == 0xFFFF && count * DirectoryRecordSize > directorySize) ||
        directorySize == Zip64Marker || directoryOffset == Zip64Marker) {
        m_problem = L"a Zip64 archive, which packs cannot be";
        return;
    }
    if (U16(record + 4) != 0 || U16(record + 6) != 0) {
        m_problem = L"a multi-disk archive, which packs cannot be";
        return;
    }
    // The directory has to fit in front of the end record; the subtraction below would wrap
    // otherwise. This also keeps the directory's buffer smaller than the file.
    if (U16(record + 8) != count || end < directorySize + directoryOffset ||
        count * DirectoryRecordSize > directorySize) {
        m_problem = L"a zip archive with a damaged end record";
        return;
    }
    // Bytes put in front of the archive shift every offset by the same amount.
    const std::uint64_t start = end - directorySize - directoryOffset;
    // With 100 bytes in front, a directory of 500 bytes at recorded offset 1000 puts the end
    // record at 1600, so start is 100 and the directory is read at 1100.
    const std::uint64_t directory = start + directoryOffset;
    std::vector<unsigned char> records(static_cast<std::size_t>(directorySize));
    if (!ReadAt(directory, records.data(), records.size())) {
        m_problem = L"a zip archive whose directory cannot be read";
        return;
    }
    m_problem.clear();
    BlockReader headers(*this);
    m_entries.reserve(count);
    std::size_t pos = 0;
    bool damaged = false;
    // Each check comes before the bytes it covers are used: the fixed part of the record, then its
    // full length, then the local header, then the extent of the data.
    for (std::uint32_t i = 0; i < count && !damaged; ++i) {
        const unsigned char* r = records.data() + pos;
        damaged = pos + DirectoryRecordSize > records.size() || !IsSignature(r, 0x01, 0x02);
        if (damaged) {
            break;
        }
        const std::size_t nameLength = U16(r + 28);
        // The extra field and the comment are counted to reach the next record but not read: a
        // name of 8 and an extra field of 4 make 58 bytes.
        const std::size_t recordLength = DirectoryRecordSize + nameLength + U16(r + 30) + U16(r + 32);
        ZipEntry entry;
        entry.flags = U16(r + 8);
        entry.method = U16(r + 10);
        entry.crc = U32(r + 16);
        entry.compressedSize = U32(r + 20);
        entry.size = U32(r + 24);
        const std::uint64_t local = start + static_cast<std::uint64_t>(U32(r + 42));
        if (entry.compressedSize == Zip64Marker || entry.size == Zip64Marker ||
            U32(r + 42) == Zip64Marker) {
            m_problem = L"a Zip64 archive, which packs cannot be";
            m_entries.clear();
            return;
        }
        // An empty name is refused because its last character is looked at below. Local headers
        // must end before the directory begins.
        damaged = pos + recordLength > records.size() || nameLength == 0 ||
                  local + LocalHeaderSize > directory;
        const unsigned char* header = damaged ? nullptr : headers.Read(local, LocalHeaderSize);
        damaged = damaged || header == nullptr || !IsSignature(header, 0x03, 0x04);
        if (damaged) {
            break;
        }
        // The local header's own name and extra lengths count here, as they may differ from the
        // directory's. A header at 1000 with a name of 8 and an extra field of 12 puts the data at
        // 1050.
        const std::uint64_t dataOffset = local + LocalHeaderSize + U16(header + 26) + U16(header + 28);
        damaged = dataOffset + entry.compressedSize > directory;
        if (damaged) {
            break;
        }
        const char* name = reinterpret_cast<const char*>(r + DirectoryRecordSize);
        entry.isFolder = name[nameLength - 1] == '/' || name[nameLength - 1] == '\\';
        entry.name = win32::Utf8ToWideLossy(
            std::string_view(name, entry.isFolder ? nameLength - 1 : nameLength));
        std::replace(entry.name.begin(), entry.name.end(), L'\\', L'/');
        entry.compressed = entry.method != 0;
        // Equals the entry's position in m_entries, since the loop stops at the first record it
        // cannot add. The maps and the CRC flags rely on this.
        entry.index = i;
        entry.dataOffset = static_cast<std::uint32_t>(dataOffset);
        m_entries.push_back(std::move(entry));
        pos += recordLength;
    }
    if (damaged) {
        m_problem = (common::format(L"a zip archive with a damaged directory after %d entries") %
                     static_cast<int>(m_entries.size()))
                        .str();
        debug::LogFormatLine(common::format(L"Damaged zip directory in %s after %d entries") %
                             GetFileName() % static_cast<int>(m_entries.size()));
    }
}

// Visiting the entries in order leaves each child list ascending, which the binary search in
// FindNextChild needs. A folder without an entry of its own is not listed in its parent.
void ZipFile::IndexNames() {
    m_byName.reserve(m_entries.size());
    for (const ZipEntry& entry : m_entries) {
        std::wstring folded = Folded(entry.name);
        const std::size_t slash = folded.rfind(L'/');
        const std::size_t parentLength = slash == std::wstring::npos ? 0 : slash + 1;
        // A name ending in "/" (a folder entry written with two) is no child of any folder.
        if (folded.size() > parentLength) {
            // "textures/wood/oak.dds" goes under "textures/wood/", and a name without a slash
            // under the empty key.
            m_children[folded.substr(0, parentLength)].push_back(entry.index);
        }
        // emplace keeps an existing key, so the first of several equal names is the one found; the
        // child lists hold them all.
        m_byName.emplace(std::move(folded), entry.index);
    }
}

// Copies the entry into `out`, which stays untouched when the name is not found.
bool ZipFile::Find(const std::wstring& name, ZipEntry& out) const {
    const auto it = m_byName.find(Folded(name));
    if (it == m_byName.end()) {
        return false;
    }
    out = m_entries[it->second];
    return true;
}

const std::vector<std::uint32_t>& ZipFile::Children(const std::wstring& prefix) const {
    // Gives an unknown folder a list that outlives the call, as the result is a reference.
    static const std::vector<std::uint32_t> none;
    const auto it = m_children.find(Folded(prefix));
    return it != m_children.end() ? it->second : none;
}

int ZipFile::FindFirstChild(const std::wstring& prefix) const { return FindNextChild(prefix, -1); }

// Pass the last result to go on, or a negative index to start. With children 2, 5 and 9, -1 gives
// 2, 5 gives 9 and 9 gives -1, the end.
int ZipFile::FindNextChild(const std::wstring& prefix, int index) const {
    const std::vector<std::uint32_t>& children = Children(prefix);
    const auto next = index < 0 ? children.begin()
                                : std::upper_bound(children.begin(), children.end(),
                                                   static_cast<std::uint32_t>(index));
    return next != children.end() ? static_cast<int>(*next) : -1;
}

bool ZipFile::IsExtractable(const ZipEntry& entry) const {
    const bool encrypted = (entry.flags & 0x1) != 0;
    if (encrypted || entry.isFolder || entry.size > MaxEntrySize) {
        return false;
    }
    if (entry.method == 0) {
        // A stored entry is read by its size, while the index checked the extent of
        // compressedSize, so the two must agree.
        return entry.compressedSize == entry.size;
    }
    // Computed in 64 bits. Ten compressed bytes may declare at most 10 * 1032 + 64 = 10,384 bytes.
    return entry.method == Z_DEFLATED &&
           entry.size <= entry.compressedSize * DeflateMaxRatio + 64;
}

// On failure `out` may hold partial or wrong bytes, so use it only after true.
template <class Bytes>
bool ZipFile::Extract(const ZipEntry& entry, Bytes& out) const {
    out.clear();
    if (!IsExtractable(entry)) {
        return false;
    }
    if (entry.method == 0) {
        out.resize(entry.size);
        if (!ReadAt(entry.dataOffset, out.data(), out.size())) {
            return false;
        }
    } else if (!Inflate(entry, out)) {
        return false;
    }
    return CheckCrc(entry, out.data());
}

template <class Bytes>
bool ZipFile::Inflate(const ZipEntry& entry, Bytes& out) const {
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum that zip
    // entries do not carry.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    std::vector<Bytef> input(std::min<std::size_t>(entry.compressedSize, ReadBlock));
    std::uint64_t offset = entry.dataOffset;
    std::uint32_t unread = entry.compressedSize;
    // One byte past the declared size is where output that should not be there lands.
    Bytef spill = 0;
    out.resize(std::min<std::size_t>(entry.size, FirstOutput));
    int rc = Z_OK;
    bool failed = false;
    while (rc != Z_STREAM_END && !failed) {
        if (stream.avail_in == 0 && unread > 0) {
            const std::uint32_t n = std::min<std::uint32_t>(unread, static_cast<std::uint32_t>(input.size()));
            if (!ReadAt(offset, input.data(), n)) {
                failed = true;
                break;
            }
            offset += n;
            unread -= n;
            stream.next_in = input.data();
            stream.avail_in = n;
        }
        // zlib's running total is the one record of how much is written. The output pointer is
        // worked out from it in each round because resize can move the buffer.
        const std::size_t done = stream.total_out;
        // An entry of 1,000,000 bytes gets 262,144, then 524,288, then exactly 1,000,000.
        if (done == out.size() && out.size() < entry.size) {
            out.resize(std::min<std::size_t>(entry.size, out.size() * 2));
        }
        if (done < out.size()) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data()) + done;
            stream.avail_out = static_cast<uInt>(out.size() - done);
        } else {
            // With the buffer full, inflate may still have to read the end of the stream, and it
            // needs some output room to be called with. A byte written here takes total_out past
            // the declared size, which fails the entry.
            stream.next_out = &spill;
            stream.avail_out = 1;
        }
        rc = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR alone means no progress in this call, and more input may cure it. With no
        // input left, a truncated stream would loop forever without this test.
        const bool stalled = rc == Z_BUF_ERROR && stream.avail_in == 0 && unread == 0;
        failed = (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || stalled ||
                 stream.total_out > entry.size;
    }
    // A failed read breaks out of the loop rather than returning, so that zlib's state is freed
    // here.
    inflateEnd(&stream);
    return !failed && stream.total_out == entry.size;
}

// Relaxed order is enough because the flag publishes no other data; two threads may at worst both
// compute the same CRC. A mismatch is not remembered and is computed again next time.
bool ZipFile::CheckCrc(const ZipEntry& entry, const char* data) const {
    const bool known = entry.index < m_entries.size();
    if (known && m_crcChecked[entry.index].load(std::memory_order_relaxed)) {
        return true;
    }
    const bool match = crc32(0, reinterpret_cast<const Bytef*>(data), entry.size) == entry.crc;
    if (match && known) {
        m_crcChecked[entry.index].store(true, std::memory_order_relaxed);
    }
    return match;
}

// The template bodies are in this source file, so other files can link against these two buffer
// types only; another type needs its own line here.
template bool ZipFile::Extract(const ZipEntry&, std::string&) const;
template bool ZipFile::Extract(const ZipEntry&, std::vector<char>&) const;

}  // namespace zip
