/*
 * Keeps one owned byte block together with the number of vertices it can hold and the number in
 * use. Sizes are vertex counts times the stride, so a format has to be set before room is made; at
 * the initial stride of 0 a block comes out null. Replace swaps in a block without contents and
 * Regrow one that keeps the vertices in use, and the methods that make room end in one of the two.
 * Either one invalidates pointers taken into the old block.
 */
#include "BaseComponents/VIBuffers/VertexBuffer.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "BaseComponents/Exception.h"
#include "BaseComponents/VIBuffers/Capacity.h"
#include "BaseComponents/VIBuffers/FVFTable.h"

namespace geometry {
namespace {

// Multiplies in size_t, so the product is not formed in 32 bits. Zero bytes give null, and the
// bytes of a new block are uninitialized.
std::unique_ptr<std::uint8_t[]> NewBlock(std::int32_t n, std::int32_t stride) {
    if (n < 0 || stride < 0) {
        throw std::length_error("negative vertex buffer size");
    }
    const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(stride);
    return bytes == 0 ? nullptr : std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
}

// SetFormat and Assign call this before they touch a member, so a rejected format leaves the
// buffer as it was.
void CheckFormat(std::uint32_t fvf) {
    if (fvf == 0) {
        throw common::failure(common::SourceLocation("Common/BaseComponents/VIBuffers", 11),
                              L"Invalid Vertex FVF (0)");
    }
}

}  // namespace

// The copy is sized to the count, so spare capacity of the source is not carried over.
VertexBuffer::VertexBuffer(const VertexBuffer& other)
    : m_data(NewBlock(other.m_count, other.m_stride)),
      m_capacity(other.m_count),
      m_count(other.m_count),
      m_stride(other.m_stride),
      m_fvf(other.m_fvf) {
    if (m_data) {
        std::memcpy(m_data.get(), other.m_data.get(), static_cast<size_t>(GetByteSize()));
    }
}

VertexBuffer& VertexBuffer::operator=(const VertexBuffer& other) {
    if (this != &other) {
        // The copy is made before anything changes here, so a failed allocation leaves this buffer
        // intact; the old block goes with the temporary.
        VertexBuffer copy(other);
        Swap(copy);
    }
    return *this;
}

VertexBuffer& VertexBuffer::operator=(VertexBuffer&& other) noexcept {
    // Going through a temporary keeps the contents on self-move: they leave for the temporary and
    // the swap brings them back.
    VertexBuffer moved(std::move(other));
    Swap(moved);
    return *this;
}

void VertexBuffer::Replace(std::int32_t n) {
    m_data = NewBlock(n, m_stride);
    m_capacity = n;
    m_count = 0;
}

void VertexBuffer::SetFormat(std::uint32_t fvf, std::int32_t capacity) {
    CheckFormat(fvf);
    const std::int32_t stride = FVFTable::Instance().Lookup(fvf).stride;
    // The block keeps its bytes: in another stride it holds another number of vertices, and
    // a capacity counted in the old stride would let writes run past its end.
    if (stride != m_stride && stride > 0) {
        // Needs the old m_stride, so it runs before the new one is stored. Ten vertices of 12
        // bytes are 120 bytes, which at stride 32 gives a capacity of 3. The product is taken in
        // 64 bits.
        m_capacity = static_cast<std::int32_t>(static_cast<std::int64_t>(m_capacity) * m_stride /
                                               stride);
    }
    m_fvf = fvf;
    m_stride = stride;
    if (m_capacity < capacity) {
        Replace(capacity);
    }
    m_count = 0;
}

void VertexBuffer::Allocate(std::int32_t n) {
    if (m_capacity < n) {
        Replace(n);
    }
}

void VertexBuffer::Reserve(std::int32_t n) {
    if (m_capacity < n) {
        Regrow(n);
    }
}

// Requires n to be at least the count, since all vertices in use are copied. The old block is
// released only after the copy.
void VertexBuffer::Regrow(std::int32_t n) {
    std::unique_ptr<std::uint8_t[]> block = NewBlock(n, m_stride);
    if (GetByteSize() > 0) {
        std::memcpy(block.get(), m_data.get(), static_cast<size_t>(GetByteSize()));
    }
    m_data = std::move(block);
    m_capacity = n;
}

std::int32_t VertexBuffer::NextCapacity(std::int32_t n) const {
    return GrowCapacity(m_capacity, n);
}

std::uint8_t* VertexBuffer::Extend(std::int32_t n) {
    if (m_capacity - m_count < n) {
        Reserve(NextCapacity(n));
    }
    // Taken after growing, because growth moves the block, and before the count is raised, so it
    // points at the first added vertex.
    std::uint8_t* first = GetVertex(m_count);
    m_count += n;
    return first;
}

std::uint16_t VertexBuffer::Append(const void* vertex) {
    const auto index = static_cast<std::uint16_t>(m_count);
    std::memcpy(Extend(1), vertex, static_cast<size_t>(m_stride));
    return index;
}

void VertexBuffer::Shrink() {
    if (m_count == 0) {
        m_data.reset();
        m_capacity = 0;
    } else if (m_count < m_capacity) {
        Regrow(m_count);
    }
}

// Stride and FVF stay, so Allocate can make room again without another SetFormat.
void VertexBuffer::Free() {
    if (m_data) {
        m_data.reset();
        m_count = 0;
        m_capacity = 0;
    }
}

void VertexBuffer::Assign(const VertexBuffer& other) {
    // Without this check Free would drop the very vertices to be copied.
    if (this == &other) {
        return;
    }
    CheckFormat(other.m_fvf);
    Free();
    SetFormat(other.m_fvf, 0);
    // A buffer read from an archive may keep a stride of its own; its vertices stay whole.
    m_stride = other.m_stride;
    // Follows the stride, which sets the block size, and precedes the count, which Replace resets
    // to 0.
    Replace(other.m_count);
    m_count = other.m_count;
    if (GetByteSize() > 0) {
        std::memcpy(m_data.get(), other.m_data.get(), static_cast<size_t>(GetByteSize()));
    }
}

void VertexBuffer::Swap(VertexBuffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_count, other.m_count);
    std::swap(m_stride, other.m_stride);
    std::swap(m_fvf, other.m_fvf);
}

void VertexBuffer::SetCount(std::int32_t count) {
    if (count < 0 || count > m_capacity) {
        throw std::out_of_range("vertex count beyond the capacity");
    }
    m_count = count;
}

}  // namespace geometry
