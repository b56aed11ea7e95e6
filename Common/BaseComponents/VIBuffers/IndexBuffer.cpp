/*
 * Keeps the indices in one owned block with a count in use and a capacity. Growth fills a new
 * block before the old one is released, so pointers from GetData or Extend are invalid after it.
 * Appending goes through Extend, which at least doubles the capacity, while Reserve and Assign
 * allocate exactly.
 */
#include "BaseComponents/VIBuffers/IndexBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "BaseComponents/VIBuffers/Capacity.h"

namespace geometry {
namespace {

// The slots are left uninitialised, so callers must write them before use.
std::unique_ptr<std::uint16_t[]> NewIndices(std::int32_t n) {
    if (n < 0) {
        throw std::length_error("negative index count");
    }
    return n == 0 ? nullptr : std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<size_t>(n));
}

}  // namespace

IndexBuffer& IndexBuffer::operator=(const IndexBuffer& other) {
    Assign(other);
    return *this;
}

IndexBuffer& IndexBuffer::operator=(IndexBuffer&& other) noexcept {
    // Going through a temporary lets a move onto itself keep its contents.
    IndexBuffer moved(std::move(other));
    Swap(moved);
    return *this;
}

void IndexBuffer::Free() {
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}

void IndexBuffer::Assign(const IndexBuffer& other) {
    if (this != &other) {
        Assign(other.m_data.get(), other.m_size);
    }
}

// The copy is made before the old block goes, so the source may lie in this buffer, as in Shrink.
void IndexBuffer::Assign(const std::uint16_t* indices, std::int32_t count) {
    std::unique_ptr<std::uint16_t[]> block = NewIndices(count);
    std::copy_n(indices, count, block.get());
    m_data = std::move(block);
    m_size = count;
    m_capacity = count;
}

std::int32_t IndexBuffer::NextCapacity(std::int32_t n) const { return GrowCapacity(m_capacity, n); }

void IndexBuffer::Reserve(std::int32_t n) {
    if (m_capacity >= n) {
        return;
    }
    std::unique_ptr<std::uint16_t[]> block = NewIndices(n);
    std::copy_n(m_data.get(), m_size, block.get());
    m_data = std::move(block);
    m_capacity = n;
}

void IndexBuffer::Resize(std::int32_t n) {
    // Reserve returns early for a negative count, which would then end up in m_size.
    if (n < 0) {
        throw std::length_error("negative index count");
    }
    Reserve(n);
    if (n > m_size) {
        std::fill(m_data.get() + m_size, m_data.get() + n, std::uint16_t(0));
    }
    m_size = n;
}

std::uint16_t* IndexBuffer::Extend(std::int32_t n) {
    // With 15 of 16 slots used, asking for 3 grows the capacity to 32.
    if (m_capacity - m_size < n) {
        Reserve(NextCapacity(n));
    }
    std::uint16_t* first = m_data.get() + m_size;
    m_size += n;
    return first;
}

void IndexBuffer::PushBack(std::uint16_t index) {
    *Extend(1) = index;
}

void IndexBuffer::AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    std::uint16_t* corners = Extend(3);
    corners[0] = a;
    corners[1] = b;
    corners[2] = c;
}

void IndexBuffer::ReserveDiscard(std::int32_t n) {
    if (m_capacity < n) {
        m_data = NewIndices(n);
        m_capacity = n;
        m_size = 0;
    }
}

void IndexBuffer::Shrink() {
    if (m_size == 0) {
        Free();
    } else if (m_size < m_capacity) {
        Assign(m_data.get(), m_size);
    }
}

void IndexBuffer::Swap(IndexBuffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

}  // namespace geometry
