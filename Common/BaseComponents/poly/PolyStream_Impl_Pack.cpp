/*
 * Serves reads and seeks from one in-memory copy of a pack entry, which the constructor extracts
 * in full; Read and Seek share m_position and keep it between 0 and m_size.
 */
#include "BaseComponents/poly/PolyStream_Impl_Pack.h"

#include <algorithm>
#include <cstring>

#include "BaseComponents/IoError.h"

namespace poly {

PolyStream_Impl_Pack::PolyStream_Impl_Pack(common::counted_ptr<zip::ZipFile> zip,
                                           const zip::ZipEntry& entry)
    : m_zip(std::move(zip)), m_size(entry.size) {
    std::string bytes;
    if (!m_zip->Extract(entry, bytes)) {
        throw common::read_write_error(entry.name, 0);
    }
    m_buffer = PolyBuf(common::counted_ptr<PolyBuf::Impl>(new PolyBuf_Impl_String(std::move(bytes))));
    // Points into the bytes that m_buffer holds, so it is taken only after they have moved there.
    m_data = m_buffer.GetData();
}

std::size_t PolyStream_Impl_Pack::Read(void* buffer, std::size_t count) {
    const std::size_t n =
        std::min(count, static_cast<std::size_t>(m_size - m_position));
    if (n != 0) {
        std::memcpy(buffer, m_data + m_position, n);
        m_position += static_cast<std::int64_t>(n);
    }
    return n;
}

std::size_t PolyStream_Impl_Pack::Write(const void*, std::size_t) { return 0; }

std::int64_t PolyStream_Impl_Pack::Seek(std::int64_t offset, int origin) {
    if (m_size == 0) {
        return 0;
    }
    // Offsets come from file data too: they are clamped before any sum could overflow.
    if (origin == SeekBegin) {
        m_position = std::clamp<std::int64_t>(offset, 0, m_size);
    } else if (origin == SeekCurrent) {
        // Both bounds are relative to the position: at 30 of 100 bytes, -50 becomes -30 and lands
        // on 0.
        m_position += std::clamp<std::int64_t>(offset, -m_position, m_size - m_position);
    } else if (origin == SeekEnd) {
        // With 100 bytes an offset of 10 gives 90; a negative one gives the end itself.
        m_position = m_size - std::clamp<std::int64_t>(offset, 0, m_size);
    }
    return m_position;
}

}  // namespace poly
