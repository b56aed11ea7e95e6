#pragma once
// A plane as a point and a unit normal; the normal's side is the positive one (the inside of
// every set of planes).

#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"

namespace math {

struct plane {
    vec3 Point;
    vec3 Normal;

    plane() = default;
    // The normal is normalised (zero when within math::Epsilon of zero), as for math::ray.
    plane(const vec3& point, const vec3& normal) : Point(point), Normal(Normalize(normal)) {}
    plane(const vec3& point, const vec3& normal, AsGivenTag) : Point(point), Normal(normal) {}

    // Through p0, normal (p1 - p0) x (p2 - p0) normalised.
    static plane FromPoints(const vec3& p0, const vec3& p1, const vec3& p2);

    // (p - Point)·Normal: positive on the normal's side.
    float SignedDistance(const vec3& p) const;

    enum LineResult { LineCrosses = 0, LineParallel = 1, LineInPlane = 2 };
    // Parameter t of the line q + d·t where it meets the plane; t is written only when the
    // line crosses (result 0). A line within the tolerance of parallel gives 1, or 2 when it
    // also lies in the plane.
    int LineParameter(float& t, const vec3& q, const vec3& d) const;
    // False when parallel or when the hit lies more than math::Epsilon behind the origin.
    bool IntersectRay(vec3& point, const ray& r) const;
    // The unbounded line through the segment's two points.
    bool IntersectLine(vec3& point, const segment& s) const;
    // As IntersectLine, but only for t within [-eps, 1 + eps].
    bool IntersectSegment(vec3& point, const segment& s) const;
};

}  // namespace math
