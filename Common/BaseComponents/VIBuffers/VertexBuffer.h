#pragma once
// A system-memory vertex array in the layout of an FVF code: one contiguous block of
// capacity × stride bytes, handed to the renderer unchanged.

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <memory>

#include "BaseComponents/VIBuffers/ArchiveMembers.h"

namespace geometry {

class VertexBuffer {
public:
    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer& other);
    VertexBuffer& operator=(const VertexBuffer& other);
    VertexBuffer(VertexBuffer&& other) noexcept { Swap(other); }
    VertexBuffer& operator=(VertexBuffer&& other) noexcept;
    ~VertexBuffer() { Free(); }

    // FVF 0 throws "Invalid Vertex FVF (0)" and changes nothing. Otherwise takes the format's
    // stride, makes room for `capacity` vertices (exactly that many when the block is too
    // small) and drops the contents.
    void SetFormat(std::uint32_t fvf, std::int32_t capacity);
    // Room for `n` vertices; a new block (contents dropped, count 0) only when it is too small.
    void Allocate(std::int32_t n);
    // Room for `n` vertices, keeping the ones in use.
    void Reserve(std::int32_t n);
    // The capacity to grow to before `n` more vertices are written: at least 8, doubled at
    // least once and until `n` more fit.
    std::int32_t NextCapacity(std::int32_t n) const;
    // Copies one vertex of the buffer's stride from `vertex` behind the others, growing by
    // NextCapacity when full; returns its index (the count before the call).
    std::uint16_t Append(const void* vertex);
    // `n` more vertices in use behind the others, their bytes for the caller to write, growing
    // by NextCapacity(n) when fewer than `n` are free; returns the first of them.
    std::uint8_t* Extend(std::int32_t n);
    // Gives back the room beyond the vertices in use.
    void Shrink();
    void Free();
    // A copy of `other`, whose FVF must not be 0, in `other`'s own stride.
    void Assign(const VertexBuffer& other);
    void Swap(VertexBuffer& other) noexcept;

    std::uint8_t* GetData() { return m_data.get(); }
    const std::uint8_t* GetData() const { return m_data.get(); }
    std::uint8_t* GetVertex(std::int32_t i) { return m_data.get() + std::ptrdiff_t(i) * m_stride; }
    std::int32_t GetCapacity() const { return m_capacity; }
    std::int32_t GetCount() const { return m_count; }
    // Vertices in use, at most the capacity (std::out_of_range beyond it).
    void SetCount(std::int32_t count);
    std::int32_t GetStride() const { return m_stride; }
    std::uint32_t GetFVF() const { return m_fvf; }
    std::int32_t GetByteSize() const { return m_count * m_stride; }

private:
    GEOMETRY_SPLIT_ARCHIVE_MEMBERS;

    // A new block of exactly `n` vertices in the current stride; count 0.
    void Replace(std::int32_t n);
    // A new block of exactly `n` (at least the count) vertices holding the ones in use.
    void Regrow(std::int32_t n);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::int32_t m_capacity = 0;
    std::int32_t m_count = 0;
    std::int32_t m_stride = 0;
    std::uint32_t m_fvf = 0;
};

}  // namespace geometry

BOOST_CLASS_VERSION(geometry::VertexBuffer, 1)
