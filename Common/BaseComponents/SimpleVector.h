#pragma once
// A minimal array of plain elements: begin, capacity end, end. Copies allocate exactly the size
// of the source; appending grows the block by doubling from 8 elements.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace common {

template <class T>
class SimpleVector {
    static_assert(std::is_trivially_copyable_v<T>, "SimpleVector holds plain elements only");

public:
    using value_type = T;

    SimpleVector() = default;
    SimpleVector(const T* data, std::size_t n) { Assign(data, n); }
    SimpleVector(const SimpleVector& other) { Assign(other.m_begin, other.size()); }
    SimpleVector(SimpleVector&& other) noexcept { swap(other); }
    SimpleVector& operator=(const SimpleVector& other) {
        if (this != &other) {
            SimpleVector copy(other);
            swap(copy);
        }
        return *this;
    }
    SimpleVector& operator=(SimpleVector&& other) noexcept {
        SimpleVector moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~SimpleVector() { delete[] m_begin; }

    std::size_t size() const { return static_cast<std::size_t>(m_end - m_begin); }
    std::size_t capacity() const { return static_cast<std::size_t>(m_capacityEnd - m_begin); }
    bool empty() const { return m_end == m_begin; }

    T* data() { return m_begin; }
    const T* data() const { return m_begin; }
    T* begin() { return m_begin; }
    T* end() { return m_end; }
    const T* begin() const { return m_begin; }
    const T* end() const { return m_end; }
    T& operator[](std::size_t i) { return m_begin[i]; }
    const T& operator[](std::size_t i) const { return m_begin[i]; }

    // Sizes the array to n elements. A size equal to the capacity keeps the block (and its
    // contents); any other size replaces it by a new block of exactly n default elements.
    void resize(std::size_t n) {
        if (n == size()) {
            return;
        }
        if (n != capacity()) {
            T* block = n != 0 ? new T[n]() : nullptr;
            delete[] m_begin;
            m_begin = block;
            m_capacityEnd = block + n;
        }
        m_end = m_begin + n;
    }

    // Opens a gap of n elements at `where` and returns its start; the caller fills it.
    T* insert_gap(T* where, std::size_t n) {
        const std::size_t offset = static_cast<std::size_t>(where - m_begin);
        const std::size_t tail = size() - offset;
        if (n <= static_cast<std::size_t>(m_capacityEnd - m_end)) {
            std::memmove(where + n, where, tail * sizeof(T));
            m_end += n;
            return where;
        }
        std::size_t grown = capacity() != 0 ? capacity() : 8;
        while (grown < size() + n) {
            grown *= 2;
        }
        T* block = new T[grown];
        std::copy(m_begin, where, block);
        std::copy(where, m_end, block + offset + n);
        const std::size_t newSize = size() + n;
        delete[] m_begin;
        m_begin = block;
        m_capacityEnd = block + grown;
        m_end = block + newSize;
        return block + offset;
    }

    void append(const T* data, std::size_t n) {
        if (n != 0) {
            std::copy(data, data + n, insert_gap(m_end, n));
        }
    }

    void clear() {
        SimpleVector empty;
        swap(empty);
    }

    void swap(SimpleVector& other) noexcept {
        std::swap(m_begin, other.m_begin);
        std::swap(m_capacityEnd, other.m_capacityEnd);
        std::swap(m_end, other.m_end);
    }

    friend bool operator==(const SimpleVector& a, const SimpleVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void Assign(const T* data, std::size_t n) {
        if (n != 0) {
            m_begin = new T[n];
            std::copy(data, data + n, m_begin);
            m_capacityEnd = m_end = m_begin + n;
        }
    }

    T* m_begin = nullptr;
    T* m_capacityEnd = nullptr;
    T* m_end = nullptr;
};

}  // namespace common
