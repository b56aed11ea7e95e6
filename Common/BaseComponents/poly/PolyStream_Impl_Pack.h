#pragma once
// One entry of a pack as a read-only stream, extracted into memory when the stream is opened.

#include "BaseComponents/poly/PolyStream.h"
#include "BaseComponents/zip/ZipFile.h"

namespace poly {

class PolyStream_Impl_Pack : public PolyStream::Impl {
public:
    // Throws common::read_write_error (entry name) when the entry cannot be extracted.
    PolyStream_Impl_Pack(common::counted_ptr<zip::ZipFile> zip, const zip::ZipEntry& entry);

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    // Origin 2 counts the offset back from the end. Returns the new position.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override { return m_position; }
    std::int64_t GetSize() override { return m_size; }
    std::FILE* GetFile() override { return nullptr; }
    PolyBuf GetBuffer() override { return m_buffer; }

private:
    common::counted_ptr<zip::ZipFile> m_zip;
    PolyBuf m_buffer;  // the extracted bytes
    const char* m_data = nullptr;
    std::int64_t m_size;
    std::int64_t m_position = 0;
};

}  // namespace poly
