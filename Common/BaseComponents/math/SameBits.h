#pragma once
// Bit-for-bit compares of floats, for caches that must take a value as the same only when it is:
// a signed zero or a NaN never matches a value it merely equals or resembles.

#include <bit>
#include <cstdint>

#include "BaseComponents/math/Vector.h"

namespace math {

inline bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

inline bool SameBits(const vec3& a, const vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace math
