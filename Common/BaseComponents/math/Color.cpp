#include "BaseComponents/math/Color.h"

#include "BaseComponents/math/Truncate.h"

namespace math {

namespace {

std::uint32_t Channel(float c) { return static_cast<std::uint32_t>(TruncateToInt32(c * 255.0f)); }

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
