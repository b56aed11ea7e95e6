#pragma once
// 2D point-in-triangle test and polygon clipping against a line.

#include <vector>

#include "BaseComponents/math/Vector.h"

namespace math {

// Barycentric test with the tolerance math::Epsilon on each weight.
bool PointInTriangle2D(const vec2& p, const vec2& a, const vec2& b, const vec2& c);

// Keeps the part of the polygon on the positive side of the line through o with normal n; the
// polygon is rebuilt in place. A vertex on the line is followed by a copy of itself.
void ClipPolygon2D(std::vector<vec2>& polygon, const vec2& o, const vec2& n);

}  // namespace math
