#pragma once
// A whole file mapped read-only into memory for as long as the object lives.

#include <cstddef>
#include <string>

#include "BaseComponents/Counted.h"

namespace zip {

class MemMapFile : public common::basic_counted {
public:
    // Throws common::file_open_error (name, system code) when the file cannot be mapped; an
    // empty file cannot.
    explicit MemMapFile(std::wstring fileName);
    ~MemMapFile() override;
    MemMapFile(const MemMapFile&) = delete;
    MemMapFile& operator=(const MemMapFile&) = delete;

    const std::wstring& GetFileName() const { return m_fileName; }
    const unsigned char* GetData() const { return m_view; }
    std::size_t GetSize() const { return m_size; }

private:
    std::wstring m_fileName;
    void* m_file;
    void* m_mapping;
    const unsigned char* m_view;
    std::size_t m_size;
};

}  // namespace zip
