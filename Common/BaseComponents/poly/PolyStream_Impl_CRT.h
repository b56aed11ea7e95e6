#pragma once
// A stream over a host file opened with its sharing. The runtime-library FILE behind it is made
// on first use: a whole-file read takes the file's bytes without one.

#include <cstdio>

#include "BaseComponents/poly/PolyStream.h"

namespace win32 {
struct StreamFile;
}

namespace poly {

class PolyStream_Impl_CRT : public PolyStream::Impl {
public:
    // Owns and closes `file`.
    explicit PolyStream_Impl_CRT(win32::StreamFile* file) : m_file(file) {}
    ~PolyStream_Impl_CRT() override;
    PolyStream_Impl_CRT(const PolyStream_Impl_CRT&) = delete;
    PolyStream_Impl_CRT& operator=(const PolyStream_Impl_CRT&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    // 0 on success, non-zero on failure; origin 2 counts the offset from the end as usual.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Tell() override;
    std::int64_t GetSize() override;
    std::FILE* GetFile() override;
    // The whole file as it was opened, read in one call; only before the FILE has been used.
    PolyBuf GetBuffer() override;

private:
    win32::StreamFile* m_file;
    bool m_streamed = false;
};

}  // namespace poly
