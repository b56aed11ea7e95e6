#include "BaseComponents/poly/PolyStream_Impl_CRT.h"

#include "Platform/win32/FileSystem.h"

namespace poly {

PolyStream_Impl_CRT::~PolyStream_Impl_CRT() { std::fclose(m_file); }

std::size_t PolyStream_Impl_CRT::Read(void* buffer, std::size_t count) {
    return std::fread(buffer, 1, count, m_file);
}

std::size_t PolyStream_Impl_CRT::Write(const void* buffer, std::size_t count) {
    return std::fwrite(buffer, 1, count, m_file);
}

std::int64_t PolyStream_Impl_CRT::Seek(std::int64_t offset, int origin) {
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        return -1;
    }
    return std::fseek(m_file, static_cast<long>(offset), origins[origin]);
}

std::int64_t PolyStream_Impl_CRT::Tell() { return std::ftell(m_file); }

std::int64_t PolyStream_Impl_CRT::GetSize() { return win32::FileLength(m_file); }

}  // namespace poly
