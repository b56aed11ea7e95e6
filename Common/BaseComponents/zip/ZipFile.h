#pragma once
// The index of a zip archive. Entries are stored or deflated; names use '/' and folder entries
// lose their trailing separator. Every offset, length and size of the index is checked against
// the file: a file that is not a zip, or whose end record is damaged, has an empty index, and a
// damaged directory keeps the entries before the damage. Zip64 and multi-disk archives are not
// read (an empty index); GetIndexProblem says which of these it was. Entries are indexed once by their
// folded name and by the folder that holds them, so lookups and listings do not walk the whole
// archive.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BaseComponents/zip/ReadOnlyFile.h"

namespace zip {

// No entry is extracted to more than this, whatever size it declares: a pack cannot make the
// game commit gigabytes.
constexpr std::uint32_t MaxEntrySize = 512u << 20;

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

class ZipFile : public ReadOnlyFile {
public:
    explicit ZipFile(std::wstring fileName);

    const std::vector<ZipEntry>& GetEntries() const { return m_entries; }
    // Why the index is empty or cut short, as what the file is ("a Zip64 archive, which packs
    // cannot be"); empty when the whole directory was read.
    const std::wstring& GetIndexProblem() const { return m_problem; }

    // The first entry whose name equals `name` letter case aside ('\' counts as '/').
    bool Find(const std::wstring& name, ZipEntry& out) const;
    // Indexes of the entries directly inside the folder `prefix` (empty for the root, else
    // ending in "/"), in index order.
    const std::vector<std::uint32_t>& Children(const std::wstring& prefix) const;
    int FindFirstChild(const std::wstring& prefix) const;
    int FindNextChild(const std::wstring& prefix, int index) const;

    // Whether the entry's method, flags and sizes allow extraction; checked before any buffer
    // for it is allocated, so that a forged size cannot make one huge.
    bool IsExtractable(const ZipEntry& entry) const;
    // Replaces `out` by the entry's bytes. Deflated data is inflated into a buffer that grows
    // with the output. Succeeds only when the data can be read (the file may have shrunk since
    // it was opened) and yields exactly the stored size and CRC.
    template <class Bytes>
    bool Extract(const ZipEntry& entry, Bytes& out) const;

private:
    void ReadIndex();
    void IndexNames();
    template <class Bytes>
    bool Inflate(const ZipEntry& entry, Bytes& out) const;
    // The file's content does not change while it is open, so each entry's CRC is computed once.
    bool CheckCrc(const ZipEntry& entry, const char* data) const;

    std::vector<ZipEntry> m_entries;
    std::wstring m_problem;
    std::unordered_map<std::wstring, std::uint32_t> m_byName;  // folded name: first entry
    std::unordered_map<std::wstring, std::vector<std::uint32_t>> m_children;  // folded folder
    std::unique_ptr<std::atomic<bool>[]> m_crcChecked;
};

}  // namespace zip
