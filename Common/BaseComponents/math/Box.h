#pragma once
// Axis-aligned box: centre Origin and half extents Size; it spans Origin - Size to
// Origin + Size. Every test allows the tolerance math::Epsilon in the direction stated.

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"

namespace math {

struct mat4x4;

struct box {
    vec3 Origin;
    vec3 Size;

    box() = default;
    box(const vec3& origin, const vec3& size) : Origin(origin), Size(size) {}

    vec3 Min() const { return Origin - Size; }
    vec3 Max() const { return Origin + Size; }
    // All six numbers within math::Epsilon of zero.
    bool IsEmpty() const;

    bool ContainsPoint(const vec3& p) const;
    // q.x against x and q.y against z.
    bool ContainsPointXZ(const vec2& q) const;
    // How far q lies outside the box's x-z rectangle per axis (0 inside), without tolerance.
    vec2 OffsetOutsideXZ(const vec2& q) const;
    // The corner furthest along d; the centre's coordinate where d has a zero component.
    vec3 GetSupportCorner(const vec3& d) const;

    enum Face { FacePosX = 0, FaceNegX, FacePosZ, FaceNegZ, FacePosY, FaceNegY };
    // The plane of face i with its normal pointing into the box; (Origin, +y) for other i.
    plane GetFacePlane(int i) const;
    // The box with opposite corners a and b.
    void SetFromCorners(const vec3& a, const vec3& b);

    // The axis-aligned box enclosing b under M.
    static box Transform(const box& b, const mat4x4& M);
    // Origin transformed as a point and Size as a direction, without absolute values: for
    // matrices that do not rotate.
    static box Transformed(const box& b, const mat4x4& M);

    // Separating-axis test of the half-line.
    bool IntersectsRay(const ray& r) const;
    // Slab test; the point is where the ray enters the box (behind the origin when the origin
    // is inside).
    bool IntersectRay(vec3& point, const ray& r) const;
    bool IntersectsSegment(const segment& s) const;
    bool IntersectsPlane(const plane& p) const;
    // sphere: centre x, y, z and radius w.
    bool IntersectsSphere(const vec4& sphere) const;
    // As IntersectsSphere, and writes the box point nearest to the centre once the quick
    // per-axis rejection has passed.
    bool IntersectsSphereAt(vec3& point, const vec4& sphere) const;
    bool IntersectsBox(const box& other) const;
    // This box against `other` placed by M (rotation and translation, no scaling).
    bool IntersectsOrientedBox(const box& other, const mat4x4& M) const;
    bool IntersectsTriangle(const vec3& a, const vec3& b, const vec3& c) const;
    // Clips the segment to the box; false when nothing of length remains.
    bool ClipSegment(segment& s) const;

    // Whether the interval of the triangle points p0, p1 on axis lies wholly outside the box's
    // projection, by more than math::Epsilon; p0 and p1 are relative to the centre.
    bool SeparatedOnAxis(const vec3& axis, const vec3& p0, const vec3& p1) const;
};

namespace detail {

// The sphere test with or without the nearest point; the point is written only once the
// quick per-axis rejection has passed.
[[gnu::always_inline]] inline bool SphereTest(const box& b, const vec4& sphere, vec3* nearest) {
    const vec3 c = sphere.xyz();
    const float r = sphere.w;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(c[i] - b.Origin[i]) > b.Size[i] + Epsilon + r) {
            return false;
        }
    }
    float d2 = 0.0f;
    vec3 n;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.Origin[i] - b.Size[i];
        const float hi = b.Origin[i] + b.Size[i];
        if (lo > c[i] + Epsilon) {
            d2 += (c[i] - lo) * (c[i] - lo);
            n[i] = lo;
        } else if (c[i] > hi + Epsilon) {
            d2 += (c[i] - hi) * (c[i] - hi);
            n[i] = hi;
        } else {
            n[i] = c[i];
        }
    }
    if (nearest != nullptr) {
        *nearest = n;
    }
    return d2 <= r * r + Epsilon;
}

}  // namespace detail

// Inline: the object queries test a sphere against many boxes.
[[gnu::always_inline]] inline bool box::IntersectsSphere(const vec4& sphere) const {
    return detail::SphereTest(*this, sphere, nullptr);
}

}  // namespace math
