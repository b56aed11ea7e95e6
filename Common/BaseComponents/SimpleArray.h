#pragma once
// A plain sized array of simple elements (heights, bytes, floats), owned and counted. Resizing
// does not keep the old contents; new elements start zeroed.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "BaseComponents/Counted.h"

namespace common {

template <class T>
class SimpleArray : public basic_counted {
public:
    SimpleArray() = default;
    explicit SimpleArray(std::uint32_t count) { Resize(count); }
    SimpleArray(const SimpleArray& other) : basic_counted(other) { *this = other; }
    SimpleArray& operator=(const SimpleArray& other) {
        if (this != &other) {
            // Every element is copied over: new storage need not be zeroed first.
            if (other.m_size != m_size) {
                const auto count = static_cast<std::uint32_t>(other.m_size);
                Adopt(count != 0 ? std::make_unique_for_overwrite<T[]>(count) : nullptr, count);
            }
            std::copy(other.begin(), other.end(), m_data.get());
        }
        return *this;
    }
    // The elements move with their storage; the array moved from is left empty.
    SimpleArray(SimpleArray&& other) noexcept : basic_counted(other) { *this = std::move(other); }
    SimpleArray& operator=(SimpleArray&& other) noexcept {
        if (this != &other) {
            m_data = std::move(other.m_data);
            m_size = other.m_size;
            other.m_size = 0;
        }
        return *this;
    }

    // Nothing when the count is unchanged; otherwise a fresh zeroed array of `count` elements.
    void Resize(std::uint32_t count) {
        CheckCount(count);
        if (static_cast<std::int32_t>(count) == m_size) {
            return;
        }
        m_data.reset(count != 0 ? new T[count]() : nullptr);
        m_size = static_cast<std::int32_t>(count);
    }
    // Takes `data`, `count` elements made by the caller, in place of the array's own.
    void Adopt(std::unique_ptr<T[]> data, std::uint32_t count) {
        CheckCount(count);
        m_data = std::move(data);
        m_size = static_cast<std::int32_t>(count);
    }
    void Free() {
        m_data.reset();
        m_size = 0;
    }

    std::int32_t GetSize() const { return m_size; }
    T* GetData() { return m_data.get(); }
    const T* GetData() const { return m_data.get(); }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T* begin() { return m_data.get(); }
    T* end() { return m_data.get() + m_size; }
    const T* begin() const { return m_data.get(); }
    const T* end() const { return m_data.get() + m_size; }

private:
    static void CheckCount(std::uint32_t count) {
        if (count > static_cast<std::uint32_t>(INT32_MAX)) {
            throw std::length_error("SimpleArray: too many elements");
        }
    }

    std::int32_t m_size = 0;
    std::unique_ptr<T[]> m_data;
};

}  // namespace common
