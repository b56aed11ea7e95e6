#pragma once
// The growth rule shared by the vertex and index buffers.

#include <cstdint>
#include <stdexcept>

namespace geometry {

// Starts from 8 or the capacity, whichever is more, and doubles at least once and until `n`
// more items fit.
inline std::int32_t GrowCapacity(std::int32_t capacity, std::int32_t n) {
    std::int64_t c = capacity < 8 ? 8 : capacity;
    do {
        c *= 2;
    } while (c - capacity < n);
    if (c > INT32_MAX) {
        throw std::length_error("geometry buffer too large");
    }
    return static_cast<std::int32_t>(c);
}

}  // namespace geometry
