#pragma once
// Angle helpers, in radians.

#include "BaseComponents/math/Vector.h"

namespace math {

// Signed angle from a to b in [-pi, pi], positive clockwise (a.x·b.y − a.y·b.x < 0). Nearly
// equal directions give 0, nearly opposite ones pi; so does a zero-length input give 0.
float AngleBetween2D(const vec2& a, const vec2& b);
// Interpolates from a towards b the short way round; results stay within (-pi, pi).
float LerpAngle(float a, float b, float t);
// Adds or subtracts whole turns until a lies in [-pi, pi].
float NormalizeAngle(float a);
// b shifted by multiples of 2 * halfPeriod until it lies within halfPeriod of reference.
float WrapAngleNear(float reference, float b, float halfPeriod);

}  // namespace math
