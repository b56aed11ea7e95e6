#pragma once
// A growable array of plain (not owned, not counted) pointers. It starts at 8 slots and doubles,
// and Reserve allocates exactly what is asked. The new storage is allocated before the old one
// is freed, so a failed allocation leaves the array as it was.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace common {

template <class T>
class GrowArray {
public:
    static constexpr std::size_t InitialCapacity = 8;

    GrowArray() = default;
    GrowArray(const GrowArray& other) { *this = other; }
    GrowArray& operator=(const GrowArray& other) {
        if (this != &other) {
            Clear();
            Reserve(other.m_size);
            std::copy(other.begin(), other.end(), m_slots.get());
            m_size = other.m_size;
        }
        return *this;
    }
    GrowArray(GrowArray&& other) noexcept { *this = std::move(other); }
    GrowArray& operator=(GrowArray&& other) noexcept {
        m_slots = std::move(other.m_slots);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    void Reserve(std::size_t n) {
        if (n <= m_capacity) {
            return;
        }
        std::unique_ptr<T*[]> slots(new T*[n]);
        std::copy(begin(), end(), slots.get());
        m_slots = std::move(slots);
        m_capacity = n;
    }

    void PushBack(T* p) {
        if (m_size == m_capacity) {
            std::size_t capacity = m_capacity != 0 ? m_capacity : InitialCapacity;
            while (capacity < m_size + 1) {
                capacity *= 2;
            }
            Reserve(capacity);
        }
        m_slots[m_size++] = p;
    }

    void PopBack() { --m_size; }
    // Drops the entries `remove` holds for, keeping the others in order; it is asked once per
    // entry, front to back, so it may act on what it is asked about.
    template <class Predicate>
    void RemoveIf(Predicate remove) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_size; ++i) {
            T* p = m_slots[i];
            if (!remove(p)) {
                m_slots[kept++] = p;
            }
        }
        m_size = kept;
    }
    // Empties the array and keeps its storage.
    void Clear() { m_size = 0; }
    // Empties the array and frees its storage.
    void Free() {
        m_slots.reset();
        m_capacity = 0;
        m_size = 0;
    }

    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_size == 0; }

    T*& operator[](std::size_t i) { return m_slots[i]; }
    T* operator[](std::size_t i) const { return m_slots[i]; }
    T** begin() { return m_slots.get(); }
    T** end() { return m_slots.get() + m_size; }
    T* const* begin() const { return m_slots.get(); }
    T* const* end() const { return m_slots.get() + m_size; }

private:
    std::unique_ptr<T*[]> m_slots;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
};

}  // namespace common
