#pragma once
// A line segment between two points.

#include "BaseComponents/math/Vector.h"

namespace math {

struct mat4x4;

struct segment {
    vec3 Start;
    vec3 End;

    segment() = default;
    segment(const vec3& start, const vec3& end) : Start(start), End(end) {}
};

// Both end points transformed as points.
segment TransformSegment(const segment& s, const mat4x4& m);

}  // namespace math
