#pragma once
// A file opened for reading for as long as the object lives, read at given offsets. Reads go
// through the host's read calls, never a memory mapping: a file that shrinks while it is open
// gives short reads, not a fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"

namespace win32 {
struct StreamFile;
}

namespace zip {

class ReadOnlyFile : public common::basic_counted {
public:
    // Opened shared for reading; common::file_open_error (name, system code) when it cannot be.
    explicit ReadOnlyFile(std::wstring fileName);
    ~ReadOnlyFile() override;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    const std::wstring& GetFileName() const { return m_fileName; }
    // The size when the file was opened.
    std::uint64_t GetSize() const { return m_size; }
    // Exactly `count` bytes at `offset`; false when the file no longer holds them or a read fails.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;

private:
    std::wstring m_fileName;
    win32::StreamFile* m_file;
    std::uint64_t m_size;
};

}  // namespace zip
