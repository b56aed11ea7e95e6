#include "BaseComponents/poly/PolyStream_Impl_CRT.h"

#include "Platform/win32/FileSystem.h"

namespace poly {

PolyStream_Impl_CRT::~PolyStream_Impl_CRT() { win32::CloseStreamFile(m_file); }

std::FILE* PolyStream_Impl_CRT::GetFile() {
    m_streamed = true;
    return win32::StreamOf(m_file);
}

std::size_t PolyStream_Impl_CRT::Read(void* buffer, std::size_t count) {
    std::FILE* file = GetFile();
    return file != nullptr ? std::fread(buffer, 1, count, file) : 0;
}

std::size_t PolyStream_Impl_CRT::Write(const void* buffer, std::size_t count) {
    std::FILE* file = GetFile();
    return file != nullptr ? std::fwrite(buffer, 1, count, file) : 0;
}

std::int64_t PolyStream_Impl_CRT::Seek(std::int64_t offset, int origin) {
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::FILE* file = GetFile();
    if (file == nullptr || origin < 0 || origin > 2) {
        return -1;
    }
    return std::fseek(file, static_cast<long>(offset), origins[origin]);
}

std::int64_t PolyStream_Impl_CRT::Tell() {
    std::FILE* file = GetFile();
    return file != nullptr ? std::ftell(file) : -1;
}

std::int64_t PolyStream_Impl_CRT::GetSize() { return win32::FileLength(m_file); }

PolyBuf PolyStream_Impl_CRT::GetBuffer() {
    // Once the FILE has been used, its buffer may hold what the file does not yet.
    const std::int64_t length = m_streamed ? -1 : win32::OpenedLength(m_file);
    if (length < 0) {
        return PolyBuf();
    }
    const auto size = static_cast<std::size_t>(length);
    PolyBuf buffer(common::counted_ptr<PolyBuf::Impl>(new PolyBuf_Impl_HeapMem(size)));
    // One byte more than expected tells a file that grew since it was opened; that one, and one
    // that shrank, is left to the ordinary read.
    if (win32::ReadFileAt(m_file, 0, buffer.GetData(), size + 1) != length) {
        return PolyBuf();
    }
    buffer.GetData()[size] = 0;
    return buffer;
}

}  // namespace poly
