/*
 * Keeps a binary stream open with writing by others denied, notes its length once and serves reads
 * at given offsets.
 */
#include "BaseComponents/zip/ReadOnlyFile.h"

#include <cerrno>

#include "BaseComponents/IoError.h"
#include "Platform/win32/FileSystem.h"

namespace zip {

ReadOnlyFile::ReadOnlyFile(std::wstring fileName)
    : m_fileName(std::move(fileName)),
      m_file(win32::OpenStreamFile(m_fileName.c_str(), L"rb", win32::SH_DENYWR)), m_size(0) {
    if (m_file == nullptr) {
        throw common::file_open_error(m_fileName, errno);
    }
    const std::int64_t length = win32::FileLength(m_file);
    if (length < 0) {
        // Saved before closing, which may change errno; the destructor will not run after this
        // throw.
        const int code = errno;
        win32::CloseStreamFile(m_file);
        throw common::file_open_error(m_fileName, code);
    }
    m_size = static_cast<std::uint64_t>(length);
}

ReadOnlyFile::~ReadOnlyFile() { win32::CloseStreamFile(m_file); }

bool ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        // One call may return less than asked: if 60 of 100 bytes arrive, the next asks for 40 at
        // offset + 60.
        const std::int64_t n = win32::ReadFileAt(m_file, static_cast<std::int64_t>(offset), at, count);
        // The end of the file counts as failure too, and the buffer may then be partly filled.
        if (n <= 0) {
            return false;
        }
        at += n;
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace zip
