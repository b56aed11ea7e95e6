/*
 * Builds, combines and compares 4x4 matrices for row vectors. Every product ends in
 * MultiplyMatrix, which works on four floats at a time; Multiply and TransformMatrix put a
 * temporary around it. The rotation, view and projection setters compute a whole matrix and then
 * assign it, so nothing of the previous value survives. SetRotationBetween gets an axis and angle
 * from AngleAxisBetween and passes them to SetRotationAxis.
 */
#include "BaseComponents/math/Matrix.h"

#include <xmmintrin.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/math/Vector.h"

namespace math {

void MultiplyMatrix(mat4x4& out, const mat4x4& A, const mat4x4& B) {
    const __m128 b0 = _mm_loadu_ps(B.m[0]);
    const __m128 b1 = _mm_loadu_ps(B.m[1]);
    const __m128 b2 = _mm_loadu_ps(B.m[2]);
    const __m128 b3 = _mm_loadu_ps(B.m[3]);
    // Every row of A is read before anything is stored, so out may alias A or B. The sums run
    // in the order of the scalar product, which keeps both forms bit-identical.
    __m128 rows[4];
    for (int r = 0; r < 4; ++r) {
        // Row r of the product is the sum of B's rows weighted by the four elements of A's row r.
        // For a translation row (x, y, z, 1) this is x·b0 + y·b1 + z·b2 + b3: A's translation is
        // carried through B, then B's own is added.
        __m128 row = _mm_mul_ps(_mm_set1_ps(A.m[r][0]), b0);
        row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(A.m[r][1]), b1));
        row = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(A.m[r][2]), b2));
        rows[r] = _mm_add_ps(row, _mm_mul_ps(_mm_set1_ps(A.m[r][3]), b3));
    }
    for (int r = 0; r < 4; ++r) {
        _mm_storeu_ps(out.m[r], rows[r]);
    }
}

void TransformMatrix(mat4x4& out, const mat4x4& A, const mat4x4& B) {
    mat4x4 product = A;
    product.Multiply(B);
    out = product;
}

void mat4x4::Multiply(const mat4x4& M) {
    mat4x4 product;
    MultiplyMatrix(product, *this, M);
    *this = product;
}

bool mat4x4::Equals(const mat4x4& M) const {
    for (int k = 0; k < 16; ++k) {
        // The tolerance is absolute, not scaled to the size of the elements; a difference of
        // exactly Epsilon still passes.
        if (std::fabs(M[k] - (*this)[k]) > Epsilon) {
            return false;
        }
    }
    return true;
}

void mat4x4::Abs() {
    for (auto& row : m) {
        for (float& e : row) {
            e = std::fabs(e);
        }
    }
}

void mat4x4::Transpose(mat4x4& out, const mat4x4& M) {
    // The copy lets out and M be the same matrix: writing element [0][1] in place would destroy
    // the value still needed for [1][0].
    const mat4x4 source = M;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = source.m[c][r];
        }
    }
}

void mat4x4::SetInverseRigid(const mat4x4& M) { SetInverseRigidOf(*this, M); }

void mat4x4::SetInverseRigidOf(mat4x4& out, const mat4x4& M) {
    const auto& s = M.m;
    const vec3 t(s[3][0], s[3][1], s[3][2]);
    mat4x4 inverse;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            inverse.m[r][c] = s[c][r];
        }
        inverse.m[r][3] = 0.0f;
        // Dotting with row r of M multiplies the translation by the transposed 3x3 part. With rows
        // (0,1,0), (-1,0,0), (0,0,1) and translation (5,0,0) the result is (0,5,0). This is the
        // inverse only while the 3x3 part is free of scale and shear.
        inverse.m[3][r] = -(t.x * s[r][0] + t.y * s[r][1] + t.z * s[r][2]);
    }
    inverse.m[3][3] = 1.0f;
    out = inverse;
}

void mat4x4::SetRotationAxis(const vec3& axis, float angle) {
    // A near-zero axis normalises to zero. Then x, y and z are all 0, and since every term besides
    // the constants has one of them as a factor, the identity comes out whatever the angle.
    const vec3 n = Normalize(axis);
    const float s = std::sin(angle / 2.0f);
    // The half angle gives unit quaternion parts. About z by pi/2, z and w are both about 0.7071,
    // so the first row becomes (0, 1, 0): the x axis turns onto the y axis.
    const float c = std::cos(angle / 2.0f);
    const float x = n.x * s;
    const float y = n.y * s;
    const float z = n.z * s;
    const float w = c;
    *this = mat4x4(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y),
                   0.0f,  //
                   2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x),
                   0.0f,  //
                   2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y),
                   0.0f,  //
                   0.0f, 0.0f, 0.0f, 1.0f);
}

void mat4x4::SetRotationQuaternion(const quaternion& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Stops a quaternion of almost no length before the division by n below.
    if (n <= Epsilon) {
        SetIdentity();
        return;
    }
    // Two over the length, not the squared length: exact for unit quaternions only.
    const float s = 2.0f / n;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    *this = mat4x4(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f,  //
                   xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f,  //
                   xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f,  //
                   0.0f, 0.0f, 0.0f, 1.0f);
}

void mat4x4::SetRotationBetween(const vec3& from, const vec3& to) {
    // This compares the vectors themselves, not their directions. Parallel vectors of different
    // length pass on, get angle 0 from AngleAxisBetween and still end as the identity.
    if (IsEqual(from, to, Epsilon)) {
        SetIdentity();
        return;
    }
    vec3 axis;
    const float angle = AngleAxisBetween(axis, from, to);
    SetRotationAxis(axis, angle);
}

void mat4x4::SetLookAt(const vec3& eye, const vec3& target, const vec3& up) {
    const vec3 zaxis = Normalize(target - eye);
    // up needs neither unit length nor a right angle to the view, but must not be parallel to it,
    // or the cross product leaves no x axis. The y axis needs no Normalize, being the product of
    // two perpendicular unit vectors.
    const vec3 xaxis = Normalize(Cross(up, zaxis));
    const vec3 yaxis = Cross(zaxis, xaxis);
    *this = mat4x4(xaxis.x, yaxis.x, zaxis.x, 0.0f,  //
                   xaxis.y, yaxis.y, zaxis.y, 0.0f,  //
                   xaxis.z, yaxis.z, zaxis.z, 0.0f,  //
                   -Dot(xaxis, eye), -Dot(yaxis, eye), -Dot(zaxis, eye), 1.0f);
}

// Depth becomes (z - zn) / (zf - zn): with zn = 1 and zf = 101, z = 51 gives 0.51 - 0.01 = 0.5. w,
// h and zf - zn must not be zero.
void mat4x4::SetOrthographic(float w, float h, float zn, float zf) {
    *this = mat4x4(2.0f / w, 0.0f, 0.0f, 0.0f,          //
                   0.0f, 2.0f / h, 0.0f, 0.0f,          //
                   0.0f, 0.0f, 1.0f / (zf - zn), 0.0f,  //
                   0.0f, 0.0f, -zn / (zf - zn), 1.0f);
}

}  // namespace math
