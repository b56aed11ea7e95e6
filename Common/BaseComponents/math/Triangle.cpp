/*
 * Solves for a point's barycentric weights in a 3D triangle using dot products alone.
 */
#include "BaseComponents/math/Triangle.h"

#include "BaseComponents/math/Constants.h"

namespace math {

bool PointInTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c) {
    const vec3 e1 = b - a;
    const vec3 e2 = c - a;
    const vec3 w = p - a;
    const float u = Dot(e2, e1);
    const float v = Dot(e2, e2);
    const float q = Dot(e1, e1);
    const float we1 = Dot(w, e1);
    const float we2 = Dot(w, e2);
    // The divisor is minus four times the squared area, so callers must rule out degenerate
    // triangles first, as the plane test in IntersectRayMeshTriangle does.
    const float k = 1.0f / (u * u - v * q);
    const float s = k * (u * we2 - v * we1);
    if (s < -Epsilon || s > 1.0f + Epsilon) {
        return false;
    }
    const float t = k * (u * we1 - q * we2);
    return t >= -Epsilon && s + t <= 1.0f + Epsilon;
}

}  // namespace math
