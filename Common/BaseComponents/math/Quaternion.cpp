/*
 * Extracts a quaternion from a rotation matrix, by the trace or by the largest diagonal element,
 * and interpolates between two quaternions.
 */
#include "BaseComponents/math/Quaternion.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"

namespace math {

void quaternion::FromMatrix(const mat4x4& M) {
    const auto& m = M.m;
    // For a pure rotation t equals 4w², so s is 1/(4w). The identity gives t = 4, s = 0.25 and w =
    // 1.
    const float t = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (t > Epsilon) {
        const float s = 0.5f / std::sqrt(t);
        x = (m[1][2] - m[2][1]) * s;
        y = (m[2][0] - m[0][2]) * s;
        z = (m[0][1] - m[1][0]) * s;
        w = 0.25f / s;
        return;
    }
    // Near a half turn the trace carries no information: start from the largest diagonal
    // element, with j and k the two axes after i in cyclic order.
    int i = 0;
    if (m[1][1] > m[0][0]) {
        i = 1;
    }
    if (m[2][2] > m[i][i]) {
        i = 2;
    }
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    // S is four times component i. A half turn about z has diagonal (-1,-1,1): i = 2, S = 4 and z
    // = 1.
    const float S = 2.0f * std::sqrt(1.0f + m[i][i] - m[j][j] - m[k][k]);
    float v[3];
    v[i] = S / 4.0f;
    v[j] = (m[i][j] + m[j][i]) / S;
    v[k] = (m[i][k] + m[k][i]) / S;
    x = v[0];
    y = v[1];
    z = v[2];
    w = (m[j][k] - m[k][j]) / S;
}

void quaternion::Slerp(quaternion& out, const quaternion& q0, const quaternion& q1, float t) {
    quaternion a = q0;
    float d = a.x * q1.x + a.y * q1.y + a.z * q1.z + a.w * q1.w;
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (d < 0.0f) {
        a = quaternion(-a.x, -a.y, -a.z, -a.w);
        d = -d;
    }
    float s0;
    float s1;
    // Close rotations use linear weights, as sinTheta nears zero there. This also keeps a d
    // rounded above 1 away from acos.
    if (1.0f - d >= 0.05f) {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        s0 = std::sin((1.0f - t) * theta) / sinTheta;
        s1 = std::sin(t * theta) / sinTheta;
    } else {
        s0 = 1.0f - t;
        s1 = t;
    }
    out = quaternion(s0 * a.x + s1 * q1.x, s0 * a.y + s1 * q1.y, s0 * a.z + s1 * q1.z,
                     s0 * a.w + s1 * q1.w);
}

}  // namespace math
