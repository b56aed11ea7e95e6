#pragma once
// 2-, 3- and 4-component float vectors. Row vectors: a point p is transformed by M as
// (p.x, p.y, p.z, 1)·M, a direction as (d.x, d.y, d.z, 0)·M. On the map x and z span the ground
// and y is the height.

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace math {

struct mat4x4;

struct vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr vec2() = default;
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}

    float Length() const { return std::sqrt(LengthSq()); }
    float LengthSq() const { return x * x + y * y; }

    vec2& operator+=(const vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    vec2& operator-=(const vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
};

struct vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Length() const { return std::sqrt(LengthSq()); }
    float LengthSq() const { return x * x + y * y + z * z; }
    // A vector not longer than math::Epsilon becomes zero; otherwise it is scaled by one
    // reciprocal of its length.
    void Normalize() {
        const float length = Length();
        if (length <= Epsilon) {
            x = y = z = 0.0f;
            return;
        }
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    // Point transform: the fourth row is added, the fourth column is ignored (no division by w).
    void TransformCoord(const mat4x4& m);
    // Direction transform: the translation row is left out.
    void TransformNormal(const mat4x4& m);

    // Component 0, 1 or 2.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    vec3& operator+=(const vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vec3& operator-=(const vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

// A homogeneous point, or a sphere (centre x, y, z and radius w).
struct vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr vec4() = default;
    constexpr vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr vec4(const vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr vec3 xyz() const { return vec3(x, y, z); }
    // (x, y, z, w)·M with all four columns.
    void Transform(const mat4x4& m);
};

inline vec2 operator+(vec2 a, const vec2& b) { return a += b; }
inline vec2 operator-(vec2 a, const vec2& b) { return a -= b; }
inline vec2 operator-(const vec2& a) { return vec2(-a.x, -a.y); }
inline vec2 operator*(vec2 a, float s) { return a *= s; }
inline vec2 operator*(float s, vec2 a) { return a *= s; }
inline bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
inline float Dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }

inline vec3 operator+(vec3 a, const vec3& b) { return a += b; }
inline vec3 operator-(vec3 a, const vec3& b) { return a -= b; }
inline vec3 operator-(const vec3& a) { return vec3(-a.x, -a.y, -a.z); }
inline vec3 operator*(vec3 a, float s) { return a *= s; }
inline vec3 operator*(float s, vec3 a) { return a *= s; }
inline vec3 operator/(vec3 a, float s) { return a /= s; }
inline bool operator==(const vec3& a, const vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float Dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline bool operator==(const vec4& a, const vec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline float Dot(const vec4& a, const vec4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

// Inline, as the small operations above: the motion steps take several of them per unit.
inline vec3 Cross(const vec3& a, const vec3& b) {
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float Distance2D(const vec2& p, const vec2& q) { return (q - p).Length(); }
inline float Distance(const vec3& a, const vec3& b) { return (b - a).Length(); }
// Inline: the sphere walks over many units take it for every unit they find.
inline float DistanceSq(const vec3& a, const vec3& b) { return (b - a).LengthSq(); }
// Every component within eps of the other's.
bool IsEqual(const vec3& a, const vec3& b, float eps);

inline vec3 Normalize(const vec3& v) {
    vec3 n = v;
    n.Normalize();
    return n;
}
// Normalises (x, y) by the 2D length, with the same rule as vec3::Normalize.
inline vec2 Normalize2D(const vec2& v) {
    const float length = v.Length();
    if (length <= Epsilon) {
        return vec2();
    }
    const float inverse = 1.0f / length;
    return vec2(v.x * inverse, v.y * inverse);
}
vec3 TransformCoord(const vec3& v, const mat4x4& m);
vec3 TransformNormal(const vec3& v, const mat4x4& m);
// A sphere (centre x, y, z, radius w) with its centre transformed as a point; the radius kept.
vec4 TransformSphere(const vec4& sphere, const mat4x4& m);
// The point of the line through a and b nearest to p (a itself when a and b coincide).
vec3 ProjectOnLine(const vec3& p, const vec3& a, const vec3& b);

// The angle (radians) between two directions from their dot product and the product of their
// lengths: 0 within Epsilon of the same direction or when a length is 0, pi within Epsilon of
// the opposite one.
float AngleOfCosine(float dot, float lengths);
// The angle (radians) and axis of the rotation from direction a to direction b. Equal
// directions and zero-length inputs give angle 0, opposite ones pi; both about (1, 0, 0).
float AngleAxisBetween(vec3& axis, const vec3& a, const vec3& b);

inline constexpr vec3 AxisX(1.0f, 0.0f, 0.0f);
inline constexpr vec3 AxisY(0.0f, 1.0f, 0.0f);
inline constexpr vec3 AxisNegY(0.0f, -1.0f, 0.0f);
inline constexpr vec3 AxisZ(0.0f, 0.0f, 1.0f);
inline constexpr vec3 AxisNegZ(0.0f, 0.0f, -1.0f);

}  // namespace math
