#pragma once
// Bit-for-bit compares of floats, for caches that must take a value as the same only when it is:
// a signed zero or a NaN never matches a value it merely equals or resembles.

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "BaseComponents/math/Vector.h"

namespace math {

inline bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

inline bool SameBits(const vec3& a, const vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// Every byte of two values of a plain type (whose padding, if any, was written alike).
template <class T>
    requires std::is_trivially_copyable_v<T>
bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace math
