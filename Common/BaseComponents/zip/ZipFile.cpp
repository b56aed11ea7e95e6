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
constexpr std::uint32_t Zip64Marker = 0xFFFFFFFFu;
// The most a deflate stream can expand: 258 bytes from one bit, plus the stream's own ends.
constexpr std::uint64_t DeflateMaxRatio = 1032;

std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsSignature(const unsigned char* p, unsigned char third, unsigned char fourth) {
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == third && p[3] == fourth;
}

std::size_t Components(const std::wstring& name) {
    return static_cast<std::size_t>(std::count(name.begin(), name.end(), L'/')) + 1;
}

}  // namespace

ZipFile::ZipFile(std::wstring fileName) : MemMapFile(std::move(fileName)) {
    ReadIndex();
    m_crcChecked.reset(new std::atomic<bool>[m_entries.size()]());
}

void ZipFile::ReadIndex() {
    const unsigned char* data = GetData();
    const std::size_t size = GetSize();
    const std::size_t back = std::min<std::size_t>(size, 65535);
    m_problem = L"not a zip archive (it has no end record)";
    if (back <= 4) {
        return;
    }
    // The last end record in the file's final 64 KiB (a longer comment hides it).
    std::size_t end = 0;
    for (std::size_t p = size - 4; p >= size - back && p > 0; --p) {
        if (IsSignature(data + p, 0x05, 0x06)) {
            end = p;
            break;
        }
    }
    if (end == 0 || end + EndRecordSize > size) {
        return;
    }
    const unsigned char* record = data + end;
    const std::uint16_t count = U16(record + 10);
    const std::uint64_t directorySize = U32(record + 12);
    const std::uint64_t directoryOffset = U32(record + 16);
    // A Zip64 archive keeps its real directory in a record of its own, announced by a locator
    // right before the end record (as Info-ZIP writes when it zips standard input).
    if ((end >= Zip64LocatorSize && IsSignature(data + end - Zip64LocatorSize, 0x06, 0x07)) ||
        count == 0xFFFF || directorySize == Zip64Marker || directoryOffset == Zip64Marker) {
        m_problem = L"a Zip64 archive, which packs cannot be";
        return;
    }
    if (U16(record + 4) != 0 || U16(record + 6) != 0) {
        m_problem = L"a multi-disk archive, which packs cannot be";
        return;
    }
    if (U16(record + 8) != count || end < directorySize + directoryOffset ||
        count * DirectoryRecordSize > directorySize) {
        m_problem = L"a zip archive with a damaged end record";
        return;
    }
    m_problem.clear();
    // Bytes put in front of the archive shift every offset by the same amount.
    const std::size_t start = end - directorySize - directoryOffset;
    const std::size_t directory = start + directoryOffset;
    m_entries.reserve(count);
    std::size_t pos = directory;
    bool damaged = false;
    for (std::uint32_t i = 0; i < count && !damaged; ++i) {
        const unsigned char* r = data + pos;
        damaged = pos + DirectoryRecordSize > end || !IsSignature(r, 0x01, 0x02);
        if (damaged) {
            break;
        }
        const std::size_t nameLength = U16(r + 28);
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
        damaged = pos + recordLength > end || nameLength == 0 ||
                  local + LocalHeaderSize > directory || !IsSignature(data + local, 0x03, 0x04);
        if (damaged) {
            break;
        }
        const std::uint64_t dataOffset =
            local + LocalHeaderSize + U16(data + local + 26) + U16(data + local + 28);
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

bool ZipFile::Find(const std::wstring& name, ZipEntry& out) const {
    std::wstring wanted = name;
    std::replace(wanted.begin(), wanted.end(), L'\\', L'/');
    for (const ZipEntry& entry : m_entries) {
        if (common::EqualNoCase(entry.name, wanted)) {
            out = entry;
            return true;
        }
    }
    return false;
}

bool ZipFile::IsChild(const std::wstring& prefix, const ZipEntry& entry) const {
    return entry.name.size() > prefix.size() &&
           Components(entry.name) <= Components(prefix) &&  // prefix ends in "/": one more
           common::EqualNoCase(entry.name.substr(0, prefix.size()), prefix);
}

int ZipFile::FindFirstChild(const std::wstring& prefix) const { return FindNextChild(prefix, -1); }

int ZipFile::FindNextChild(const std::wstring& prefix, int index) const {
    for (std::size_t i = static_cast<std::size_t>(index + 1); i < m_entries.size(); ++i) {
        if (IsChild(prefix, m_entries[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ZipFile::IsExtractable(const ZipEntry& entry) const {
    const bool encrypted = (entry.flags & 0x1) != 0;
    if (encrypted || entry.isFolder) {
        return false;
    }
    if (entry.method == 0) {
        return entry.compressedSize == entry.size;
    }
    return entry.method == Z_DEFLATED &&
           entry.size <= entry.compressedSize * DeflateMaxRatio + 64;
}

bool ZipFile::Extract(const ZipEntry& entry, char* buffer, std::size_t capacity) const {
    if (!IsExtractable(entry) || capacity < entry.size) {
        return false;
    }
    if (entry.method == 0) {
        const char* data = StoredData(entry);
        if (data == nullptr) {
            return false;
        }
        if (entry.size != 0) {
            std::memcpy(buffer, data, entry.size);
        }
        return true;
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    char none = 0;
    stream.next_in = const_cast<Bytef*>(GetData() + entry.dataOffset);
    stream.avail_in = entry.compressedSize;
    stream.next_out = reinterpret_cast<Bytef*>(entry.size != 0 ? buffer : &none);
    stream.avail_out = entry.size;
    const int rc = inflate(&stream, Z_FINISH);
    const bool complete = rc == Z_STREAM_END && stream.total_out == entry.size;
    inflateEnd(&stream);
    return complete && CheckCrc(entry, buffer);
}

const char* ZipFile::StoredData(const ZipEntry& entry) const {
    if (!IsExtractable(entry) || entry.method != 0) {
        return nullptr;
    }
    const char* data = reinterpret_cast<const char*>(GetData() + entry.dataOffset);
    return CheckCrc(entry, data) ? data : nullptr;
}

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

}  // namespace zip
