#include "BaseComponents/math/Color.h"

namespace math {

namespace {

// Channel x 255 truncated toward zero. Values beyond the int range give the hardware's
// "integer indefinite" instead of undefined behaviour.
std::uint32_t Channel(float c) {
    const float v = c * 255.0f;
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
        return 0x80000000u;
    }
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
}

}  // namespace

std::uint32_t color4::ToARGB() const {
    std::uint32_t word = Channel(a);
    word = (word << 8) | Channel(r);
    word = (word << 8) | Channel(g);
    word = (word << 8) | Channel(b);
    return word;
}

void color4::FromARGB(std::uint32_t argb) {
    constexpr float k = 1.0f / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) * k;
    g = static_cast<float>((argb >> 8) & 0xFF) * k;
    b = static_cast<float>(argb & 0xFF) * k;
    a = static_cast<float>((argb >> 24) & 0xFF) * k;
}

color4 color4::Lerp(const color4& from, const color4& to, float t) {
    return from + (to - from) * t;
}

}  // namespace math
