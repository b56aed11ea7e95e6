/*
 * Applies row-vector matrices to points, directions, 4-vectors and spheres, and measures angles
 * between vectors. The free transform functions copy their input and call the member of the same
 * name. AngleAxisBetween relies on AngleOfCosine to snap nearly parallel and nearly opposite
 * vectors to exactly 0 and Pi.
 */
#include "BaseComponents/math/Vector.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"

namespace math {

void vec3::TransformCoord(const mat4x4& M) {
    const auto& m = M.m;
    // Each result needs the old x, y and z, so nothing is stored until all are computed. The
    // point's w is taken as 1 and the fourth column is ignored: there is no perspective divide.
    const float tx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float ty = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    const float tz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    x = tx;
    y = ty;
    z = tz;
}

void vec3::TransformNormal(const mat4x4& M) {
    const auto& m = M.m;
    // Leaving out the fourth row keeps translation off directions. The result is not renormalised.
    const float tx = x * m[0][0] + y * m[1][0] + z * m[2][0];
    const float ty = x * m[0][1] + y * m[1][1] + z * m[2][1];
    const float tz = x * m[0][2] + y * m[1][2] + z * m[2][2];
    x = tx;
    y = ty;
    z = tz;
}

void vec4::Transform(const mat4x4& M) {
    const auto& m = M.m;
    const float tx = x * m[0][0] + y * m[1][0] + z * m[2][0] + w * m[3][0];
    const float ty = x * m[0][1] + y * m[1][1] + z * m[2][1] + w * m[3][1];
    const float tz = x * m[0][2] + y * m[1][2] + z * m[2][2] + w * m[3][2];
    const float tw = x * m[0][3] + y * m[1][3] + z * m[2][3] + w * m[3][3];
    x = tx;
    y = ty;
    z = tz;
    w = tw;
}

bool IsEqual(const vec3& a, const vec3& b, float eps) {
    return std::fabs(b.x - a.x) <= eps && std::fabs(b.y - a.y) <= eps &&
           std::fabs(b.z - a.z) <= eps;
}

vec3 TransformCoord(const vec3& v, const mat4x4& m) {
    vec3 t = v;
    t.TransformCoord(m);
    return t;
}

vec3 TransformNormal(const vec3& v, const mat4x4& m) {
    vec3 t = v;
    t.TransformNormal(m);
    return t;
}

vec4 TransformSphere(const vec4& sphere, const mat4x4& m) {
    // The radius in w passes through unchanged, so the matrix should not scale.
    return vec4(TransformCoord(sphere.xyz(), m), sphere.w);
}

vec3 ProjectOnLine(const vec3& p, const vec3& a, const vec3& b) {
    const vec3 d = b - a;
    const float lengthSq = d.LengthSq();
    // Written as a negation so that a NaN length also returns a, like coincident points.
    if (!(lengthSq > 0.0f)) {
        return a;
    }
    // The factor is not clamped: p = (3,4,0), a = (0,0,0), b = (2,0,0) gives 6/4 = 1.5 and the
    // point (3,0,0), beyond b.
    return a + d * (Dot(p - a, d) / lengthSq);
}

float AngleOfCosine(float dot, float lengths) {
    // A zero-length input has no direction; without this the quotient would be NaN.
    if (!(lengths > 0.0f)) {
        return 0.0f;
    }
    const float k = dot / lengths;
    // Snapping both ends also keeps acos within its domain when rounding pushes the cosine
    // slightly past 1 or -1.
    if (k + Epsilon >= 1.0f) {
        return 0.0f;
    }
    if (k <= Epsilon - 1.0f) {
        return Pi;
    }
    return std::acos(k);
}

float AngleAxisBetween(vec3& axis, const vec3& a, const vec3& b) {
    const float angle = AngleOfCosine(Dot(a, b), b.Length() * a.Length());
    // Only a turn strictly between the two snapped ends has an axis of its own.
    axis = angle > 0.0f && angle < Pi ? Normalize(Cross(a, b)) : AxisX;
    return angle;
}

}  // namespace math
