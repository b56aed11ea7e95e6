#pragma once
// Tolerance compares of floats; callers pass the tolerance, in practice math::Epsilon.

#include <cmath>

namespace math {

inline bool IsZero(float x, float eps) { return std::fabs(x) <= eps; }
inline bool IsEqual(float a, float b, float eps) { return std::fabs(b - a) <= eps; }
// a <= b allowing the tolerance: false only when a lies above b + eps.
inline bool NotAbove(float a, float b, float eps) { return a <= b + eps; }
// b <= a allowing the tolerance: false only when b lies above a + eps.
inline bool LessEqualEps(float a, float b, float eps) { return b <= a + eps; }

}  // namespace math
