/*
 * Opens a file, maps all of it read-only and keeps the file, mapping and view until destruction.
 */
#include "BaseComponents/zip/MemMapFile.h"

#include "BaseComponents/IoError.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"

namespace zip {

MemMapFile::MemMapFile(std::wstring fileName)
    : m_fileName(std::move(fileName)), m_file(nullptr), m_mapping(nullptr), m_view(nullptr),
      m_size(0) {
    // The destructor does not run when the constructor throws, so this releases what was opened so
    // far. The error code is taken first because CloseHandle may change it.
    auto fail = [this]() {
        const int code = static_cast<int>(win32::GetLastError());
        if (m_mapping != nullptr) {
            win32::CloseHandle(m_mapping);
        }
        if (m_file != nullptr) {
            win32::CloseHandle(m_file);
        }
        throw common::file_open_error(m_fileName, code);
    };
    win32::HANDLE file = win32::CreateFileW(m_fileName.c_str(), win32::GENERIC_READ,
                                            win32::FILE_SHARE_READ, nullptr,
                                            win32::OPEN_EXISTING, 0, nullptr);
    if (file == win32::INVALID_HANDLE_VALUE) {
        fail();
    }
    // Stored only after the check: INVALID_HANDLE_VALUE is not null, and fail would try to close
    // it.
    m_file = file;
    win32::LARGE_INTEGER size;
    if (!win32::GetFileSizeEx(file, &size)) {
        fail();
    }
    // Zero for both size halves means the file's current size.
    m_mapping = win32::CreateFileMappingW(file, nullptr, win32::PAGE_READONLY, 0, 0, nullptr);
    if (m_mapping == nullptr) {
        fail();
    }
    m_view = static_cast<const unsigned char*>(
        win32::MapViewOfFile(m_mapping, win32::FILE_MAP_READ, 0, 0, 0));
    if (m_view == nullptr) {
        fail();
    }
    m_size = static_cast<std::size_t>(size.QuadPart);
}

MemMapFile::~MemMapFile() {
    // Released in the reverse order of creation.
    win32::UnmapViewOfFile(m_view);
    win32::CloseHandle(m_mapping);
    win32::CloseHandle(m_file);
}

}  // namespace zip
