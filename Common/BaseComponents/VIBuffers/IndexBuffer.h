#pragma once
// A growable array of 16-bit vertex indices.

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/VIBuffers/ArchiveMembers.h"

namespace geometry {

class IndexBuffer {
public:
    // The old archive form of the indices: a plain container of the values.
    struct DummyIndices {
        std::vector<std::uint16_t> Indices;

    private:
        GEOMETRY_ARCHIVE_MEMBERS;
    };

    IndexBuffer() = default;
    IndexBuffer(const IndexBuffer& other) { Assign(other); }
    IndexBuffer& operator=(const IndexBuffer& other);
    IndexBuffer(IndexBuffer&& other) noexcept { Swap(other); }
    IndexBuffer& operator=(IndexBuffer&& other) noexcept;
    ~IndexBuffer() = default;

    void Free();
    // An exact copy: the capacity equals the count.
    void Assign(const IndexBuffer& other);
    void Assign(const std::uint16_t* indices, std::int32_t count);
    // The capacity to grow to before `n` more indices are written (as the vertex buffer's).
    std::int32_t NextCapacity(std::int32_t n) const;
    // Room for exactly `n` indices when there is less; the indices in use are kept.
    void Reserve(std::int32_t n);
    // Room for `n` indices when there is less, in new empty storage (the indices are dropped);
    // otherwise nothing changes.
    void ReserveDiscard(std::int32_t n);
    // `n` indices in use, growing as Reserve does; new ones are 0.
    void Resize(std::int32_t n);
    // `n` more indices in use behind the others, for the caller to write, growing by
    // NextCapacity(n) when fewer than `n` slots are free; returns the first of them.
    std::uint16_t* Extend(std::int32_t n);
    // Appends, growing by NextCapacity when full.
    void PushBack(std::uint16_t index);
    // Appends three indices, growing by NextCapacity(3) when fewer than 3 slots are free.
    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    void Clear() { m_size = 0; }
    void Shrink();
    void Swap(IndexBuffer& other) noexcept;

    std::uint16_t* GetData() { return m_data.get(); }
    const std::uint16_t* GetData() const { return m_data.get(); }
    std::int32_t GetCount() const { return m_size; }
    std::int32_t GetCapacity() const { return m_capacity; }
    std::uint16_t& operator[](std::int32_t i) { return m_data[static_cast<std::size_t>(i)]; }
    std::uint16_t operator[](std::int32_t i) const { return m_data[static_cast<std::size_t>(i)]; }

private:
    GEOMETRY_SPLIT_ARCHIVE_MEMBERS;

    std::unique_ptr<std::uint16_t[]> m_data;
    std::int32_t m_size = 0;
    std::int32_t m_capacity = 0;
};

}  // namespace geometry
