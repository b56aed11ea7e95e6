#pragma once
// The index of a zip archive mapped into memory. Entries are stored or deflated; names use '/'
// and folder entries lose their trailing separator. Every offset, length and size of the index
// is checked against the file: a file that is not a zip, or whose end record is damaged, has an
// empty index, and a damaged directory keeps the entries before the damage. Zip64 and multi-disk
// archives are not read (an empty index). GetIndexProblem says which of these it was.

#include <atomic>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/zip/MemMapFile.h"

namespace zip {

struct ZipEntry {
    std::wstring name;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t index = 0;
    std::uint32_t crc = 0;
    std::uint32_t dataOffset = 0;  // from the start of the file
    bool isFolder = false;
    bool compressed = false;
    std::uint16_t method = 0;  // 0 stored, 8 deflated; anything else cannot be extracted
    std::uint16_t flags = 0;
};

class ZipFile : public MemMapFile {
public:
    explicit ZipFile(std::wstring fileName);

    const std::vector<ZipEntry>& GetEntries() const { return m_entries; }
    // Why the index is empty or cut short, as what the file is ("a Zip64 archive, which packs
    // cannot be"); empty when the whole directory was read.
    const std::wstring& GetIndexProblem() const { return m_problem; }

    // The first entry whose name equals `name` letter case aside ('\' counts as '/').
    bool Find(const std::wstring& name, ZipEntry& out) const;
    // Indexes of the entries directly inside the folder `prefix` (ending in "/"), or -1.
    int FindFirstChild(const std::wstring& prefix) const;
    int FindNextChild(const std::wstring& prefix, int index) const;

    // Whether the entry's method, flags and sizes allow extraction; checked before any buffer
    // for it is allocated, so that a forged size cannot make one huge.
    bool IsExtractable(const ZipEntry& entry) const;
    // Extracts the entry into `buffer` of `capacity` bytes (at least its size). Succeeds only
    // when the data yields exactly the stored size and matches the stored CRC.
    bool Extract(const ZipEntry& entry, char* buffer, std::size_t capacity) const;
    // The bytes of a stored entry inside the mapping, null when they do not match its CRC.
    const char* StoredData(const ZipEntry& entry) const;

private:
    void ReadIndex();
    bool IsChild(const std::wstring& prefix, const ZipEntry& entry) const;
    // The mapping does not change, so each entry's CRC is computed once.
    bool CheckCrc(const ZipEntry& entry, const char* data) const;

    std::vector<ZipEntry> m_entries;
    std::wstring m_problem;
    std::unique_ptr<std::atomic<bool>[]> m_crcChecked;
};

}  // namespace zip
