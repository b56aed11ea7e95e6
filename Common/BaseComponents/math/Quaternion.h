#pragma once
// Rotation quaternion: vector part x, y, z, scalar part w last.

namespace math {

struct mat4x4;

struct quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation.
    constexpr quaternion() = default;
    constexpr quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // this = the unit quaternion of the rotation in M's 3x3 part; the inverse of
    // mat4x4::SetRotationQuaternion.
    void FromMatrix(const mat4x4& M);

    // Spherical interpolation along the shorter arc from q0 (t = 0) to q1 (t = 1); the result is
    // not renormalised.
    static void Slerp(quaternion& out, const quaternion& q0, const quaternion& q1, float t);
};

inline bool operator==(const quaternion& a, const quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace math
