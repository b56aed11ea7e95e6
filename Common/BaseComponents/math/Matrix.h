#pragma once
// The 4x4 float matrix: row-major m[row][column], row vectors on the left (A·B applies A first),
// translation in elements 12, 13, 14 (the fourth row), left-handed, depth 0 to 1.

namespace math {

struct vec3;
struct quaternion;

struct mat4x4 {
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                     {0.0f, 1.0f, 0.0f, 0.0f},
                     {0.0f, 0.0f, 1.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}};

    static const mat4x4 Identity;

    // The identity.
    constexpr mat4x4() = default;
    constexpr mat4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                     float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                     float m32, float m33)
        : m{{m00, m01, m02, m03},
            {m10, m11, m12, m13},
            {m20, m21, m22, m23},
            {m30, m31, m32, m33}} {}

    // Element k in storage order: row k / 4, column k % 4.
    float& operator[](int k) { return m[k >> 2][k & 3]; }
    float operator[](int k) const { return m[k >> 2][k & 3]; }

    void SetIdentity() { *this = mat4x4(); }
    // this = this·M; M may be this matrix itself.
    void Multiply(const mat4x4& M);
    // Every element pair within math::Epsilon.
    bool Equals(const mat4x4& M) const;
    void Abs();
    static void Transpose(mat4x4& out, const mat4x4& M);

    // Inverse of a rotation plus translation: the 3x3 part transposed and the translation
    // carried back through it. M may be this matrix itself.
    void SetInverseRigid(const mat4x4& M);
    static void SetInverseRigidOf(mat4x4& out, const mat4x4& M);

    // Rotation by angle (radians) about axis; an axis shorter than math::Epsilon gives identity.
    void SetRotationAxis(const vec3& axis, float angle);
    // Rotation of q scaled by 2/|q|; a quaternion not longer than math::Epsilon gives identity.
    void SetRotationQuaternion(const quaternion& q);
    // Rotation taking direction `from` to direction `to`; opposite directions turn by pi about x.
    void SetRotationBetween(const vec3& from, const vec3& to);
    // Left-handed view matrix.
    void SetLookAt(const vec3& eye, const vec3& target, const vec3& up);
    // Left-handed orthographic projection of a w x h view, depth zn..zf mapped to 0..1.
    void SetOrthographic(float w, float h, float zn, float zf);
};

inline constexpr mat4x4 mat4x4::Identity{};

// out = A·B, four floats at a time; any of the three may be the same matrix and none needs to
// be aligned.
void MultiplyMatrix(mat4x4& out, const mat4x4& A, const mat4x4& B);
// out = A·B through a copy of A and mat4x4::Multiply.
void TransformMatrix(mat4x4& out, const mat4x4& A, const mat4x4& B);

inline mat4x4 operator*(const mat4x4& A, const mat4x4& B) {
    mat4x4 out;
    MultiplyMatrix(out, A, B);
    return out;
}

}  // namespace math
