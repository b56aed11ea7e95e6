/*
 * Implements an axis-aligned box stored as a centre, Origin, and half extents, Size, so a side
 * runs from Origin - Size to Origin + Size. Most overlap tests look for an axis on which the
 * projections of the two shapes are disjoint and report a hit when none is found. The tests
 * written out here widen their limits by Epsilon, so shapes that just touch count as meeting. The
 * plane test rests on the support corners, the triangle test on the plane test, and segment
 * clipping on the face planes.
 */
#include "BaseComponents/math/Box.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"

namespace math {


// Both centre and extents must be near zero, so a box of no size placed away from the world origin
// is not empty.
bool box::IsEmpty() const {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(Origin[i]) > Epsilon || std::fabs(Size[i]) > Epsilon) {
            return false;
        }
    }
    return true;
}

bool box::ContainsPoint(const vec3& p) const {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(p[i] - Origin[i]) > Size[i] + Epsilon) {
            return false;
        }
    }
    return true;
}

// The y member of q is compared with the box's z, since a vec2 here holds a point of the ground
// plane.
bool box::ContainsPointXZ(const vec2& q) const {
    return std::fabs(q.x - Origin.x) <= Size.x + Epsilon &&
           std::fabs(q.y - Origin.z) <= Size.z + Epsilon;
}

// The result is signed and zero inside. For a centre of 0 and half extent 2, 5 gives 3, -3 gives
// -1 and 1 gives 0.
vec2 box::OffsetOutsideXZ(const vec2& q) const {
    const auto offset = [](float v, float o, float s) {
        if (v < o - s) {
            return v - (o - s);
        }
        if (v > o + s) {
            return v - (o + s);
        }
        return 0.0f;
    };
    return vec2(offset(q.x, Origin.x, Size.x), offset(q.y, Origin.z, Size.z));
}

// Gives the point of the box farthest along d. A zero component takes the centre, so d = (1, 0, 0)
// yields the middle of the +x face.
vec3 box::GetSupportCorner(const vec3& d) const {
    vec3 corner;
    for (int i = 0; i < 3; ++i) {
        corner[i] =
            d[i] < 0.0f ? Origin[i] - Size[i] : (d[i] > 0.0f ? Origin[i] + Size[i] : Origin[i]);
    }
    return corner;
}

// Normals point into the box, and ClipSegment relies on this to read a negative distance as
// outside. The half extent is added to all three coordinates, but only the one along the normal
// decides where the plane lies.
plane box::GetFacePlane(int i) const {
    const auto all = [](float s) { return vec3(s, s, s); };
    switch (i) {
        case FacePosX:
            return plane(Origin + all(Size.x), vec3(-1, 0, 0), AsGiven);
        case FaceNegX:
            return plane(Origin - all(Size.x), vec3(1, 0, 0), AsGiven);
        case FacePosZ:
            return plane(Origin + all(Size.z), vec3(0, 0, -1), AsGiven);
        case FaceNegZ:
            return plane(Origin - all(Size.z), vec3(0, 0, 1), AsGiven);
        case FacePosY:
            return plane(Origin + all(Size.y), vec3(0, -1, 0), AsGiven);
        case FaceNegY:
            return plane(Origin - all(Size.y), vec3(0, 1, 0), AsGiven);
        default:
            return plane(Origin, AxisY, AsGiven);
    }
}

void box::SetFromCorners(const vec3& a, const vec3& b) {
    for (int i = 0; i < 3; ++i) {
        // Corners 5 and 1 give a half extent of 2 and a centre of 1 + 2 = 3.
        Size[i] = std::fabs(b[i] - a[i]) / 2.0f;
        // From the lower corner, so that either corner may come first.
        Origin[i] = std::min(a[i], b[i]) + Size[i];
    }
}

// Returns an axis-aligned box that encloses the transformed one. Absolute matrix entries add up
// the reach of each old axis, whatever its sign: a quarter turn about y takes half extents (1, 2,
// 3) to (3, 2, 1).
box box::Transform(const box& b, const mat4x4& M) {
    const auto& m = M.m;
    box out;
    out.Origin = TransformCoord(b.Origin, M);
    for (int i = 0; i < 3; ++i) {
        out.Size[i] = std::fabs(m[0][i]) * b.Size.x + std::fabs(m[1][i]) * b.Size.y +
                      std::fabs(m[2][i]) * b.Size.z;
    }
    return out;
}

box box::Transformed(const box& b, const mat4x4& M) {
    return box(TransformCoord(b.Origin, M), TransformNormal(b.Size, M));
}

bool box::IntersectsRay(const ray& r) const {
    const vec3 delta = r.Origin - Origin;
    const vec3& d = r.Direction;
    for (int i = 0; i < 3; ++i) {
        // Outside this slab and not moving towards it.
        if (std::fabs(delta[i]) > Size[i] + Epsilon && d[i] * delta[i] + Epsilon >= 0.0f) {
            return false;
        }
    }
    // The remaining candidate axes are the cross products of the ray direction with the three box
    // axes. The slab checks alone would accept a ray that heads towards the box but passes an
    // edge.
    const vec3& s = Size;
    if (std::fabs(d.z * delta.y - d.y * delta.z) >
        Epsilon + s.y * std::fabs(d.z) + s.z * std::fabs(d.y)) {
        return false;
    }
    if (std::fabs(d.x * delta.z - d.z * delta.x) >
        Epsilon + s.x * std::fabs(d.z) + s.z * std::fabs(d.x)) {
        return false;
    }
    if (std::fabs(d.y * delta.x - d.x * delta.y) >
        Epsilon + s.y * std::fabs(d.x) + s.x * std::fabs(d.y)) {
        return false;
    }
    return true;
}

// Narrows the range of ray parameters that lie within all three slabs. For a box at 0 with half
// extents 1, a ray from (-3, 0, 0) along +x has the range 2 to 4 and enters at (-1, 0, 0). The
// point is set only on success, and it lies behind the ray's start when that start is inside the
// box.
bool box::IntersectRay(vec3& point, const ray& r) const {
    float tmin = -MaxFloat;
    float tmax = MaxFloat;
    for (int i = 0; i < 3; ++i) {
        const float origin = r.Origin[i];
        const float d = r.Direction[i];
        const float lo = Origin[i] - Size[i];
        const float hi = Origin[i] + Size[i];
        // A ray parallel to this slab never crosses its sides, so it is tested by position and the
        // division is avoided.
        if (std::fabs(d) <= Epsilon) {
            if (origin < lo - Epsilon || origin > hi + Epsilon) {
                return false;
            }
            continue;
        }
        float t1 = (lo - origin) / d;
        float t2 = (hi - origin) / d;
        if (t1 > t2 + Epsilon) {
            std::swap(t1, t2);
        }
        if (t1 > tmin + Epsilon) {
            tmin = t1;
        }
        if (tmax > t2 + Epsilon) {
            tmax = t2;
        }
        // Either the slabs share no common range, or the box lies wholly behind the ray's start.
        if (tmin > tmax + Epsilon || tmax + Epsilon < 0.0f) {
            return false;
        }
    }
    point = r.Origin + r.Direction * tmin;
    return true;
}

bool box::IntersectsSegment(const segment& seg) const {
    const vec3 mid = (seg.Start + seg.End) * 0.5f;
    // Working with the midpoint and half vector makes the segment symmetric, so its reach along an
    // axis is simply the absolute value of h there.
    const vec3 h = seg.Start - mid;
    const vec3 delta = Origin - mid;
    const vec3& s = Size;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(delta[i]) > Epsilon + s[i] + std::fabs(h[i])) {
            return false;
        }
    }
    if (std::fabs(h.z * delta.y - h.y * delta.z) >
        Epsilon + s.y * std::fabs(h.z) + s.z * std::fabs(h.y)) {
        return false;
    }
    if (std::fabs(h.x * delta.z - h.z * delta.x) >
        Epsilon + s.x * std::fabs(h.z) + s.z * std::fabs(h.x)) {
        return false;
    }
    if (std::fabs(h.y * delta.x - h.x * delta.y) >
        Epsilon + s.x * std::fabs(h.y) + s.y * std::fabs(h.x)) {
        return false;
    }
    return true;
}

bool box::IntersectsPlane(const plane& p) const {
    const vec3 far = GetSupportCorner(p.Normal);
    const vec3 near = GetSupportCorner(-p.Normal);
    // The nearest and farthest corners lie on opposite sides when the product is negative, and a
    // corner on the plane makes it zero.
    return Dot(p.Normal, far - p.Point) * Dot(p.Normal, near - p.Point) <= Epsilon;
}

bool box::IntersectsSphereAt(vec3& point, const vec4& sphere) const {
    return detail::SphereTest(*this, sphere, &point);
}

bool box::IntersectsBox(const box& other) const {
    for (int i = 0; i < 3; ++i) {
        if (other.Origin[i] - other.Size[i] > Origin[i] + Size[i] + Epsilon ||
            Origin[i] - Size[i] > other.Origin[i] + other.Size[i] + Epsilon) {
            return false;
        }
    }
    return true;
}

// M places the other box in this box's space. Its rows are used as unit axes and the other half
// extents are not rescaled, so M should hold only rotation and translation.
bool box::IntersectsOrientedBox(const box& other, const mat4x4& M) const {
    const vec3 cb = TransformCoord(other.Origin, M);
    const vec3 t = cb - Origin;
    const float rA = Size.Length();
    const float rB = other.Size.Length();
    // Bounding spheres reject distant pairs before the fifteen axis tests.
    if (t.LengthSq() > (rA + rB) * (rA + rB) + Epsilon) {
        return false;
    }
    // c[i][j]: this box's axis i against the other's axis j (row j of M's rotation).
    float c[3][3];
    float ac[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            c[i][j] = M.m[j][i];
            ac[i][j] = std::fabs(c[i][j]);
        }
    }
    const vec3& a = Size;
    const vec3& b = other.Size;
    for (int i = 0; i < 3; ++i) {
        const float rb = b.x * ac[i][0] + b.y * ac[i][1] + b.z * ac[i][2];
        if (std::fabs(t[i]) > a[i] + rb + Epsilon) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.x * ac[0][j] + a.y * ac[1][j] + a.z * ac[2][j];
        const float tj = t.x * c[0][j] + t.y * c[1][j] + t.z * c[2][j];
        if (std::fabs(tj) > ra + b[j] + Epsilon) {
            return false;
        }
    }
    // The last nine axes are cross products of one axis from each box. For parallel axes the
    // product vanishes and both sides come out near zero, where Epsilon keeps rounding from
    // reporting a gap.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = a[i1] * ac[i2][j] + a[i2] * ac[i1][j];
            const float rb = b[j1] * ac[i][j2] + b[j2] * ac[i][j1];
            if (std::fabs(t[i2] * c[i1][j] - t[i1] * c[i2][j]) > ra + rb + Epsilon) {
                return false;
            }
        }
    }
    return true;
}

// The points are relative to the box centre. The axis need not be normalised, because its length
// scales both sides, and a zero axis separates nothing.
bool box::SeparatedOnAxis(const vec3& axis, const vec3& p0, const vec3& p1) const {
    const float a = Dot(axis, p0);
    const float b = Dot(axis, p1);
    const float radius =
        Size.x * std::fabs(axis.x) + Size.y * std::fabs(axis.y) + Size.z * std::fabs(axis.z);
    return std::min(a, b) > radius + Epsilon || std::max(a, b) < -radius - Epsilon;
}

bool box::IntersectsTriangle(const vec3& a, const vec3& b, const vec3& c) const {
    if (!IntersectsPlane(plane(a, Cross(b - a, c - a)))) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const float lo = std::min({a[i], b[i], c[i]});
        const float hi = std::max({a[i], b[i], c[i]});
        if (lo > Origin[i] + Epsilon + Size[i] || hi < Origin[i] - Size[i] - Epsilon) {
            return false;
        }
    }
    // Edge k starts at vertex k, so vertex (k + 2) % 3 is the one not on it.
    const vec3 edges[3] = {b - a, c - b, a - c};
    const vec3 v[3] = {a - Origin, b - Origin, c - Origin};
    for (const vec3& boxAxis : {AxisX, AxisY, AxisZ}) {
        for (int k = 0; k < 3; ++k) {
            // The two vertices of edge k project alike; the third gives the other end.
            if (SeparatedOnAxis(Cross(boxAxis, edges[k]), v[k], v[(k + 2) % 3])) {
                return false;
            }
        }
    }
    return true;
}

// Shortens s in place, one face after another, so s may already be changed when the result is
// false.
bool box::ClipSegment(segment& s) const {
    for (int face = 0; face < 6; ++face) {
        const plane p = GetFacePlane(face);
        const float da = Dot(p.Normal, s.Start - p.Point);
        const float db = Dot(p.Normal, s.End - p.Point);
        if (da < 0.0f) {
            if (db < 0.0f) {
                return false;
            }
            // With a face at x = 1, a start at x = 3 and an end at 0 give da = -2 and db = 1. The
            // factor 2/3 moves the start to x = 1.
            s.Start = s.Start + (s.End - s.Start) * (-da / (db - da));
        } else if (db < 0.0f) {
            s.End = s.Start + (s.End - s.Start) * (da / (da - db));
        }
    }
    // A remainder no longer than 0.001 on every axis counts as a miss, so merely touching a corner
    // returns false.
    const vec3 rest = s.End - s.Start;
    return !(std::fabs(rest.x) <= 0.001f && std::fabs(rest.y) <= 0.001f &&
             std::fabs(rest.z) <= 0.001f);
}

}  // namespace math
