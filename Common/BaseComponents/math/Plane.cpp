/*
 * Measures points against a plane and intersects rays, lines and segments with it. The three
 * intersection methods share LineParameter and differ in the range of t they accept. They write
 * the point only when they return true.
 */
#include "BaseComponents/math/Plane.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace math {

plane plane::FromPoints(const vec3& p0, const vec3& p1, const vec3& p2) {
    return plane(p0, Cross(p1 - p0, p2 - p0));
}

float plane::SignedDistance(const vec3& p) const { return Dot(p - Point, Normal); }

int plane::LineParameter(float& t, const vec3& q, const vec3& d) const {
    const float h = Dot(Normal, d);
    const float offset = Dot(Normal, q - Point);
    // h scales with the length of d, so a very short segment also counts as parallel.
    if (std::fabs(h) <= Epsilon) {
        return std::fabs(offset) <= Epsilon ? LineInPlane : LineParallel;
    }
    // For the plane z = 2 with normal (0,0,1), q = (0,0,5) and d = (0,0,-1): offset is 3, h is -1
    // and t is 3.
    t = -offset / h;
    return LineCrosses;
}

bool plane::IntersectRay(vec3& point, const ray& r) const {
    float t = 0.0f;
    if (LineParameter(t, r.Origin, r.Direction) != LineCrosses || t + Epsilon < 0.0f) {
        return false;
    }
    point = r.Origin + r.Direction * t;
    return true;
}

bool plane::IntersectLine(vec3& point, const segment& s) const {
    const vec3 d = s.End - s.Start;
    float t = 0.0f;
    if (LineParameter(t, s.Start, d) != LineCrosses) {
        return false;
    }
    point = s.Start + d * t;
    return true;
}

bool plane::IntersectSegment(vec3& point, const segment& s) const {
    const vec3 d = s.End - s.Start;
    float t = 0.0f;
    if (LineParameter(t, s.Start, d) != LineCrosses || t + Epsilon < 0.0f || t > 1.0f + Epsilon) {
        return false;
    }
    point = s.Start + d * t;
    return true;
}

}  // namespace math
