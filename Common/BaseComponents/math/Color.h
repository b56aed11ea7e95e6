#pragma once
// Float colour, each channel nominally in [0, 1].

#include <cstdint>

#include "BaseComponents/math/Truncate.h"

namespace math {

struct color4 {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr color4() = default;
    constexpr color4(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    // A in bits 24-31, R 16-23, G 8-15, B 0-7; each channel x 255 truncated. Channels outside
    // [0, 1] are not clamped: they spill into the neighbouring bits as the word is built.
    std::uint32_t ToARGB() const {
        const auto channel = [](float c) { return static_cast<std::uint32_t>(TruncateToInt32(c * 255.0f)); };
        std::uint32_t word = channel(a);
        word = (word << 8) | channel(r);
        word = (word << 8) | channel(g);
        word = (word << 8) | channel(b);
        return word;
    }
    // Each byte times 1/255.
    void FromARGB(std::uint32_t argb);

    static color4 Lerp(const color4& from, const color4& to, float t);

    color4& operator+=(const color4& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    color4& operator-=(const color4& c) {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    color4& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
};

inline color4 operator+(color4 x, const color4& y) { return x += y; }
inline color4 operator-(color4 x, const color4& y) { return x -= y; }
inline color4 operator*(color4 x, float s) { return x *= s; }
inline color4 operator*(float s, color4 x) { return x *= s; }
inline bool operator==(const color4& x, const color4& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

}  // namespace math
