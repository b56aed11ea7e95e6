/*
 * Unpacks a 32-bit colour word into float channels and blends two colours linearly, alpha
 * included.
 */
#include "BaseComponents/math/Color.h"

namespace math {

void color4::FromARGB(std::uint32_t argb) {
    constexpr float k = 1.0f / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) * k;
    g = static_cast<float>((argb >> 8) & 0xFF) * k;
    b = static_cast<float>(argb & 0xFF) * k;
    a = static_cast<float>((argb >> 24) & 0xFF) * k;
}

// t is not clamped: values outside [0, 1] extrapolate.
color4 color4::Lerp(const color4& from, const color4& to, float t) {
    return from + (to - from) * t;
}

}  // namespace math
