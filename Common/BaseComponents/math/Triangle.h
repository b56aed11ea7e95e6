#pragma once
// 3D point-in-triangle test for points in the triangle's plane.

#include "BaseComponents/math/Vector.h"

namespace math {

// Barycentric weights s of b and t of c, each allowed math::Epsilon outside [0, 1]; the point is
// assumed to lie in the plane of a, b, c.
bool PointInTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c);

}  // namespace math
