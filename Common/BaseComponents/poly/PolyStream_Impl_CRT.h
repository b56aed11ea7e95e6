#pragma once
// A stream over a runtime-library FILE, which it owns and closes.

#include <cstdio>

#include "BaseComponents/poly/PolyStream.h"

namespace poly {

class PolyStream_Impl_CRT : public PolyStream::Impl {
public:
    explicit PolyStream_Impl_CRT(std::FILE* file) : m_file(file) {}
    ~PolyStream_Impl_CRT() override;
    PolyStream_Impl_CRT(const PolyStream_Impl_CRT&) = delete;
    PolyStream_Impl_CRT& operator=(const PolyStream_Impl_CRT&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    // 0 on success, non-zero on failure; origin 2 counts the offset from the end as usual.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override;
    std::int64_t GetSize() override;
    std::FILE* GetFile() override { return m_file; }
    // The whole file as it was opened, read in one call past the stream's buffer.
    PolyBuf GetBuffer() override;

private:
    std::FILE* m_file;
};

}  // namespace poly
