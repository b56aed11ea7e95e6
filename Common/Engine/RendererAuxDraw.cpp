// The debug shapes of the renderer base, reduced to lines, line lists, line strips and
// triangles that the implementation draws.

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "Engine/Renderer.h"

namespace render {
namespace {

// Rays are drawn as lines this many times their direction (or point distance) long.
constexpr float kRayLength = 32768.0f;

// Axis colours shared by AuxDrawAxes and AuxDrawAxisRays: x is red, y is green and z is blue.
constexpr math::color4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
constexpr math::color4 kGreen(0.0f, 1.0f, 0.0f, 1.0f);
constexpr math::color4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// The six quads of a box or frustum, each as two triangles, from their corner numbers.
void DrawQuadFaces(Renderer& renderer, const math::vec3* c, const int (&faces)[6][4],
                   const math::color4& color, const math::mat4x4& transform) {
    // Both triangles start at the face's first corner and share the diagonal to its third, so the
    // four numbers must go round the outline. {0, 2, 3, 1} gives 0-2-3 and 0-3-1; listed
    // crosswise, the two would overlap and leave part of the quad open.
    for (const auto& f : faces) {
        renderer.AuxDrawTriangle(c[f[0]], c[f[1]], c[f[2]], color, transform);
        renderer.AuxDrawTriangle(c[f[0]], c[f[2]], c[f[3]], color, transform);
    }
}

// A degenerate arc: too small a radius or too short a span.
bool IsDegenerateArc(float radius, float from, float to) {
    // Angles are in radians, so spans below about 0.57 degrees are dropped, whichever end is
    // larger. The negated comparison also rejects a NaN radius, which `radius <= Epsilon` would
    // let through.
    return !(radius > math::Epsilon) || std::fabs(to - from) < 0.01f;
}

// The arc from min(a0, a1) to max(a0, a1) as a strip of k + 1 points made by `at`; degenerate
// arcs and counts below 1 (no step to walk the arc by) draw nothing.
template <class At>
void DrawArcStrip(Renderer& renderer, float radius, float a0, float a1, int k, const math::color4& color,
                  const math::mat4x4& transform, At at) {
    if (IsDegenerateArc(radius, a0, a1) || k < 1) {
        return;
    }
    // The ends may come in either order: 3 to 1 gives the same points as 1 to 3, so a caller can't
    // choose the direction or ask for an arc that wraps past zero.
    const float from = std::min(a0, a1);
    // From 0 to 2 pi with k = 4 the step is pi / 2 and the loop makes five points, at 0, pi / 2,
    // pi, 3 pi / 2 and 2 pi. The k < 1 test above keeps this division from a zero count.
    const float step = (std::max(a0, a1) - from) / static_cast<float>(k);
    std::vector<math::vec3> points;
    points.reserve(static_cast<std::size_t>(k) + 1);
    for (int i = 0; i <= k; ++i) {
        // Each angle is worked out from the start instead of by adding to the last one, so
        // rounding errors don't pile up over many steps and the strip ends where it should.
        points.push_back(at(from + static_cast<float>(i) * step));
    }
    renderer.AuxDrawLineStrip(points.data(), static_cast<int>(points.size()), color, transform);
}

}  // namespace

void Renderer::AuxDrawBoxEdges(const math::box& box, const math::color4& color,
                               const math::mat4x4& transform) {
    const math::vec3 lo = box.Min();
    const math::vec3 hi = box.Max();
    // A line list: every two points form one separate edge and differ in a single coordinate.
    // Twelve edges take 24 points, so the count passed below must change with the table.
    const math::vec3 points[24] = {
        // parallel to z
        {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
        {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z},
        // parallel to y
        {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z},
        // parallel to x
        {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z},
    };
    AuxDrawLines(points, 24, color, transform);
}

void Renderer::AuxDrawBoxFaces(const math::box& box, const math::color4& color,
                               const math::mat4x4& transform) {
    const math::vec3 lo = box.Min();
    const math::vec3 hi = box.Max();
    // Corner i has x from bit 0, y from bit 1, z from bit 2.
    math::vec3 c[8];
    // Corner 5 is binary 101, so it takes hi.x, lo.y and hi.z. The face table below depends on
    // this numbering.
    for (int i = 0; i < 8; ++i) {
        c[i] = math::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    }
    // In each face the cross product of (second - first) and (third - first) points out of the
    // box, as for -z: corners 0, 2, 3 give y cross (x + y), which is -z. Keep that order when
    // editing, or the face turns the other way under back-face culling.
    static const int kFaces[6][4] = {
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
        {0, 1, 5, 4},  // -y
        {2, 6, 7, 3},  // +y
    };
    DrawQuadFaces(*this, c, kFaces, color, transform);
}

void Renderer::AuxDrawBox(const math::box& box, const math::color4& fill,
                          const math::color4& edge, const math::mat4x4& transform) {
    // The fill is submitted before the edges so that the outline comes after the faces it borders.
    AuxDrawBoxFaces(box, fill, transform);
    AuxDrawBoxEdges(box, edge, transform);
}

// Empty in the base: the segments, rays, axes, frustum edges and triangle outlines here all end in
// this call, so they show nothing until the implementation draws lines.
void Renderer::AuxDrawLine(const math::vec3&, const math::vec3&, const math::color4&,
                           const math::mat4x4&) {}

void Renderer::AuxDrawRayThrough(const math::vec3& a, const math::vec3& b,
                                 const math::color4& color, const math::mat4x4& transform) {
    // The difference is not normalised, so the reach grows with the distance between the points:
    // one unit apart gives 32768 units to each side of a, two units apart give 65536. Equal points
    // give a line of no length.
    const math::vec3 d = b - a;
    AuxDrawLine(a - kRayLength * d, a + kRayLength * d, color, transform);
}

void Renderer::AuxDrawSegment(const math::segment& segment, const math::color4& color,
                              const math::mat4x4& transform) {
    AuxDrawLine(segment.Start, segment.End, color, transform);
}

void Renderer::AuxDrawRay(const math::ray& ray, const math::color4& color,
                          const math::mat4x4& transform) {
    // Runs one way only, from the origin onwards, unlike AuxDrawRayThrough. The direction is used
    // as it is, so one of length 2 gives a line of 65536 units.
    AuxDrawLine(ray.Origin, ray.Origin + kRayLength * ray.Direction, color, transform);
}

void Renderer::AuxDrawCornerEdges(const math::frustrum& frustum, const math::color4& color,
                                  const math::mat4x4& transform) {
    const math::vec3* c = frustum.Corners;
    // The first four pairs go round the near face, the next four round the far face, and the last
    // four join each near corner i to far corner i + 4.
    static const int kEdges[12][2] = {{1, 0}, {2, 3}, {1, 2}, {0, 3}, {5, 4}, {6, 7},
                                      {5, 6}, {4, 7}, {1, 5}, {0, 4}, {2, 6}, {3, 7}};
    for (const auto& e : kEdges) {
        AuxDrawLine(c[e[0]], c[e[1]], color, transform);
    }
}

void Renderer::AuxDrawCornerFaces(const math::frustrum& frustum, const math::color4& color,
                                  const math::mat4x4& transform) {
    const math::vec3* c = frustum.Corners;
    // Read together, the faces fix the corner order: 0 is left top, 1 right top, 2 right bottom
    // and 3 left bottom on the near plane, and 4 to 7 repeat that on the far plane. The edge table
    // relies on the same order.
    static const int kFaces[6][4] = {
        {0, 1, 2, 3},  // near
        {5, 4, 7, 6},  // far
        {4, 0, 3, 7},  // left
        {1, 5, 6, 2},  // right
        {4, 5, 1, 0},  // top
        {3, 2, 6, 7},  // bottom
    };
    DrawQuadFaces(*this, c, kFaces, color, transform);
}

void Renderer::AuxDrawCorners(const math::frustrum& frustum, const math::color4& fill,
                              const math::color4& edge, const math::mat4x4& transform) {
    // As with the box, the faces go first and the outline follows.
    AuxDrawCornerFaces(frustum, fill, transform);
    AuxDrawCornerEdges(frustum, edge, transform);
}

void Renderer::AuxDrawAxes(const math::vec3& origin, float length, const math::mat4x4& transform) {
    // Each line starts at the origin and runs to one side, so the drawn end shows the positive
    // direction for a positive length.
    AuxDrawLine(origin, origin + length * math::AxisX, kRed, transform);
    AuxDrawLine(origin, origin + length * math::AxisY, kGreen, transform);
    AuxDrawLine(origin, origin + length * math::AxisZ, kBlue, transform);
}

void Renderer::AuxDrawAxisRays(const math::mat4x4& transform) {
    const math::vec3 origin;
    // Going through AuxDrawRayThrough makes each line run to both sides of the origin, so the
    // colour tells the axis but not its sign.
    AuxDrawRayThrough(origin, math::AxisX, kRed, transform);
    AuxDrawRayThrough(origin, math::AxisY, kGreen, transform);
    AuxDrawRayThrough(origin, math::AxisZ, kBlue, transform);
}

void Renderer::AuxDrawCone(const math::vec3& apex, const math::vec3& axis, float radius,
                           int segments, const math::color4& fill, const math::mat4x4& transform,
                           const math::color4& edge) {
    // Without a positive count there is no step to divide the turn by, so nothing is drawn.
    if (segments <= 0) {
        return;
    }
    // The axis carries the height as well as the direction: its length is the distance from the
    // apex to the base centre.
    const math::vec3 base = apex + axis;
    const math::vec3 u = math::Normalize(axis);
    const float step = math::TwoPi / static_cast<float>(segments);
    auto rim = [&](int k) {
        math::mat4x4 rotation;
        rotation.SetRotationAxis(u, static_cast<float>(k) * step);
        return base + math::TransformNormal(math::vec3(radius, 0.0f, 0.0f), rotation);
    };
    math::vec3 previous = rim(0);
    // Each step reuses the last rim point, so neighbouring triangles share it exactly. At k =
    // segments the angle is a whole turn, which brings the rim back to its start and closes the
    // shape.
    for (int k = 1; k <= segments; ++k) {
        const math::vec3 current = rim(k);
        // One triangle for the side and one for the base. They take the two rim points in opposite
        // order because they face opposite ways, the side away from the axis and the base away
        // from the apex.
        AuxDrawTriangleWithEdges(apex, current, previous, fill, transform, edge);
        AuxDrawTriangleWithEdges(base, previous, current, fill, transform, edge);
        previous = current;
    }
}

// Empty in the base like AuxDrawLine; box, frustum, cone and plane fills all come down to this
// call.
void Renderer::AuxDrawTriangle(const math::vec3&, const math::vec3&, const math::vec3&,
                               const math::color4&, const math::mat4x4&) {}

void Renderer::AuxDrawTriangleWithEdges(const math::vec3& p0, const math::vec3& p1,
                                        const math::vec3& p2, const math::color4& fill,
                                        const math::mat4x4& transform, const math::color4& edge) {
    // The fill comes first, then the outline, whose last line returns to p0 to close it.
    AuxDrawTriangle(p0, p1, p2, fill, transform);
    AuxDrawLine(p0, p1, edge, transform);
    AuxDrawLine(p1, p2, edge, transform);
    AuxDrawLine(p2, p0, edge, transform);
}

void Renderer::AuxDrawPlane(const math::plane& plane, const math::color4& color,
                            const math::mat4x4& transform, float size) {
    const math::vec3 u = math::Normalize(plane.Normal);
    // The helper axis must not be parallel to the normal, or the cross product below would be zero
    // and the quad would collapse. Y serves unless the normal itself runs along Y, up or down;
    // then Z takes its place.
    const bool alongY = std::fabs(u.x) <= math::Epsilon && std::fabs(u.z) <= math::Epsilon;
    const math::vec3 h = alongY ? math::AxisZ : math::AxisY;
    const math::vec3 r = math::Cross(h, u);
    const math::vec3 m = math::Cross(u, r);
    const math::vec3& p = plane.Point;
    // With normal (0, 0, 1) and size 10, r is +x and m is +y, so the corners lie at (-10, -10),
    // (10, -10), (10, 10) and (-10, 10) from the plane's point.
    const math::vec3 q1 = p - (m + r) * size;
    const math::vec3 q2 = p + (r - m) * size;
    const math::vec3 q3 = p + (m + r) * size;
    const math::vec3 q4 = p - (r - m) * size;
    AuxDrawTriangle(q1, q2, q3, color, transform);
    AuxDrawTriangle(q3, q4, q1, color, transform);
    // The same two triangles with their corners reversed, so the plane shows from both sides when
    // back faces are culled.
    AuxDrawTriangle(q3, q2, q1, color, transform);
    AuxDrawTriangle(q1, q4, q3, color, transform);
}

void Renderer::AuxDrawArcAtOrigin(const math::vec3& normal, float radius, float from, float to,
                                  int segments, const math::color4& color,
                                  const math::mat4x4& transform) {
    AuxDrawArc(math::vec3(), normal, radius, from, to, segments, color, transform);
}

void Renderer::AuxDrawArc(const math::vec3& centre, const math::vec3& normal, float radius,
                          float from, float to, int segments, const math::color4& color,
                          const math::mat4x4& transform) {
    const math::vec3 u = math::Normalize(normal);
    const math::vec3 U = math::Cross(u, math::AxisZ);
    const math::vec3 V = math::Cross(u, math::AxisX);
    DrawArcStrip(*this, radius, from, to, segments, color, transform,
                 [&](float t) { return centre + (U * std::cos(t) + V * std::sin(t)) * radius; });
}

void Renderer::AuxDrawCircleAtOrigin(const math::vec3& normal, float radius, int segments,
                                     const math::color4& color, const math::mat4x4& transform) {
    // A circle is an arc over the whole turn: 8 segments give 9 points, the last falling on the
    // first to close the strip.
    AuxDrawArc(math::vec3(), normal, radius, 0.0f, math::TwoPi, segments, color, transform);
}

void Renderer::AuxDrawCircle(const math::vec3& centre, const math::vec3& normal, float radius,
                             int segments, const math::color4& color,
                             const math::mat4x4& transform) {
    AuxDrawArc(centre, normal, radius, 0.0f, math::TwoPi, segments, color, transform);
}

void Renderer::AuxDrawArcXY(float radius, float from, float to, int segments,
                            const math::color4& color, const math::mat4x4& transform) {
    // Angle 0 lies on +x and pi / 2 on +y. Radius 2 from 0 to pi in two segments gives (2, 0, 0),
    // (0, 2, 0) and (-2, 0, 0); the transform moves the arc elsewhere.
    DrawArcStrip(*this, radius, from, to, segments, color, transform,
                 [radius](float t) { return math::vec3(radius * std::cos(t), radius * std::sin(t), 0.0f); });
}

void Renderer::AuxDrawArcXZ(float radius, float from, float to, int segments,
                            const math::color4& color, const math::mat4x4& transform) {
    // As in AuxDrawArcXY, but pi / 2 lies on +z.
    DrawArcStrip(*this, radius, from, to, segments, color, transform,
                 [radius](float t) { return math::vec3(radius * std::cos(t), 0.0f, radius * std::sin(t)); });
}

}  // namespace render
