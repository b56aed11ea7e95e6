/*
 * Checks rays, planes, segments and boxes with cases that lie just inside and just outside their
 * limits. A box is a centre plus half sizes, and a plane is a point plus a normal whose side
 * counts as positive. Point, ray and box tests allow the library's tolerance, so cases at half of
 * it still count as touching and cases at twice it as misses. Several methods with an output
 * parameter are also called on misses with a marker value in it, which shows when the output is
 * left alone.
 */
#include <gtest/gtest.h>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Ray.h"
#include "MathArchiveSupport.h"

namespace {

using math::box;
using math::mat4x4;
using math::plane;
using math::ray;
using math::segment;
using math::vec2;
using math::vec3;
using math::vec4;

constexpr float kEps = math::Epsilon;

void ExpectNear(const vec3& actual, const vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Spans -1 to 1 on the three axes, since the second argument is half the extent.
const box kUnit(vec3(0, 0, 0), vec3(1, 1, 1));

TEST(MathRay, ConstructionNormalisesUnlessAskedNotTo) {
    EXPECT_EQ(ray(vec3(1, 2, 3), vec3(0, 0, 5)).Direction, vec3(0, 0, 1));
    EXPECT_EQ(ray(vec3(1, 2, 3), vec3(0, 1e-6f, 0)).Direction, vec3(0, 0, 0));
    EXPECT_EQ(ray(vec3(1, 2, 3), vec3(0, 0, 5), math::AsGiven).Direction, vec3(0, 0, 5));
    EXPECT_EQ(plane(vec3(), vec3(3, 0, 0)).Normal, vec3(1, 0, 0));
    // The distance is to the endless line: the point is behind the origin, yet the result is 3 * 3
    // = 9 and not 25.
    EXPECT_FLOAT_EQ(ray(vec3(0, 0, 0), vec3(1, 0, 0)).DistanceSq(vec3(-4, 3, 0)), 9.0f);
}

TEST(MathPlane, LineParameterTellsParallelFromInPlane) {
    const plane ground(vec3(0, 1, 0), math::AxisY);
    struct Case {
        vec3 q, d;
        int result;
        float t;
    };
    // t solves q.y + t * d.y = 1: from 3 with slope -2 it is 1. It is written only when the line
    // crosses, so 99 survives in the other rows, and a slope of half a tolerance still counts as
    // parallel.
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, plane::LineInPlane, 99},
        {{0, 1 + kEps / 2, 0}, {1, 0, 0}, plane::LineInPlane, 99},
        {{0, 2, 0}, {1, 0, 0}, plane::LineParallel, 99},
        {{0, 2, 0}, {1, kEps / 2, 0}, plane::LineParallel, 99},
        {{0, 3, 0}, {0, -2, 0}, plane::LineCrosses, 1},
        {{0, -1, 0}, {0, 1, 0}, plane::LineCrosses, 2},
    };
    for (const Case& c : cases) {
        float t = 99;
        EXPECT_EQ(ground.LineParameter(t, c.q, c.d), c.result);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    // A ray lying in the plane is no hit.
    vec3 hit(7, 7, 7);
    EXPECT_FALSE(ground.IntersectRay(hit, ray(vec3(0, 1, 0), vec3(1, 0, 0))));
    EXPECT_EQ(hit, vec3(7, 7, 7));
}

TEST(MathPlane, RayAndSegmentBoundsAllowTheTolerance) {
    const plane p(vec3(0, 0, 0), math::AxisY);
    vec3 hit;
    // A hit half a tolerance behind the origin still counts; two tolerances behind do not.
    EXPECT_TRUE(p.IntersectRay(hit, ray(vec3(0, -kEps / 2, 0), vec3(0, -1, 0))));
    EXPECT_NEAR(hit.y, 0.0f, 1e-9f);
    EXPECT_FALSE(p.IntersectRay(hit, ray(vec3(0, -2 * kEps, 0), vec3(0, -1, 0))));
    EXPECT_TRUE(p.IntersectRay(hit, ray(vec3(2, 5, 0), vec3(0, -1, 0))));
    EXPECT_EQ(hit, vec3(2, 0, 0));

    struct Case {
        float endY;  // segment from y = 1 down to endY: t = 1 / (1 - endY)
        bool segmentHit;
    };
    // In turn t is 0.5, 1, just above 1, about 1.01 and -1; the bounds are 0 and 1 with a little
    // tolerance.
    const Case cases[] = {{-1, true}, {0, true}, {kEps / 2, true}, {0.01f, false}, {2, false}};
    for (const Case& c : cases) {
        const segment s(vec3(0, 1, 0), vec3(0, c.endY, 0));
        EXPECT_EQ(p.IntersectSegment(hit, s), c.segmentHit) << c.endY;
        // The line has no bounds.
        EXPECT_TRUE(p.IntersectLine(hit, s));
        EXPECT_NEAR(hit.y, 0.0f, 1e-6f);
    }
    EXPECT_FALSE(p.IntersectLine(hit, segment(vec3(0, 1, 0), vec3(4, 1, 0))));
    EXPECT_FLOAT_EQ(p.SignedDistance(vec3(3, -2, 1)), -2.0f);
    // The normal is (b - a) x (c - a), so swapping the last two points would turn it over.
    const plane fromPoints = plane::FromPoints(vec3(0, 0, 0), vec3(0, 0, 1), vec3(1, 0, 0));
    EXPECT_EQ(fromPoints.Normal, vec3(0, 1, 0));
}

TEST(MathBox, PointTestsAllowTheTolerance) {
    // Spans 0 to 2, 0 to 4 and 0 to 6. For the x-z tests the second component of the vec2 is z.
    const box b(vec3(1, 2, 3), vec3(1, 2, 3));
    EXPECT_TRUE(b.ContainsPoint(vec3(2 + kEps / 2, 2, 3)));
    EXPECT_TRUE(b.ContainsPoint(vec3(0, 4, 6)));
    EXPECT_FALSE(b.ContainsPoint(vec3(2 + 2 * kEps, 2, 3)));
    EXPECT_FALSE(b.ContainsPoint(vec3(1, 2, -kEps * 2)));
    EXPECT_TRUE(b.ContainsPointXZ(vec2(2 + kEps / 2, 6)));
    EXPECT_FALSE(b.ContainsPointXZ(vec2(1, 6.1f)));
    // Offsets outside the x-z rectangle have no tolerance.
    EXPECT_EQ(b.OffsetOutsideXZ(vec2(3, -1)), vec2(1, -1));
    EXPECT_EQ(b.OffsetOutsideXZ(vec2(1, 3)), vec2(0, 0));
    EXPECT_EQ(b.OffsetOutsideXZ(vec2(2 + kEps / 2, 7)), vec2(kEps / 2, 1));
    // Each axis takes the side the direction points to; a zero component keeps the centre, here y
    // = 2.
    EXPECT_EQ(b.GetSupportCorner(vec3(-1, 0, 2)), vec3(0, 2, 6));
    EXPECT_TRUE(box().IsEmpty());
    EXPECT_FALSE(b.IsEmpty());
}

TEST(MathBox, FacePlanesPointInwards) {
    const box b(vec3(1, 2, 3), vec3(0.5f, 1, 2));
    struct Case {
        int face;
        vec3 normal;
        vec3 onFace;
    };
    // Faces come in pairs, upper side first, in the order x, z, y. The nines are arbitrary,
    // because a face plane does not depend on the other two coordinates.
    const Case cases[] = {
        {0, {-1, 0, 0}, {1.5f, 9, 9}}, {1, {1, 0, 0}, {0.5f, 9, 9}}, {2, {0, 0, -1}, {9, 9, 5}},
        {3, {0, 0, 1}, {9, 9, 1}},     {4, {0, -1, 0}, {9, 3, 9}},   {5, {0, 1, 0}, {9, 1, 9}},
    };
    for (const Case& c : cases) {
        const plane p = b.GetFacePlane(c.face);
        EXPECT_EQ(p.Normal, c.normal);
        EXPECT_FLOAT_EQ(p.SignedDistance(c.onFace), 0.0f) << c.face;
        EXPECT_GT(p.SignedDistance(b.Origin), 0.0f);
    }
    // An index out of range gives a horizontal plane through the centre instead of an error.
    for (int face : {-1, 6}) {
        EXPECT_EQ(b.GetFacePlane(face).Normal, math::AxisY);
        EXPECT_EQ(b.GetFacePlane(face).Point, b.Origin);
    }
}

TEST(MathBox, FromCornersAndTransforms) {
    box b;
    b.SetFromCorners(vec3(-1, 0, 2), vec3(3, 2, 0));
    EXPECT_EQ(b.Origin, vec3(1, 1, 1));
    EXPECT_EQ(b.Size, vec3(2, 1, 1));
    b.SetFromCorners(vec3(3, 2, 2), vec3(-1, 0, 0));  // either corner may come first
    EXPECT_EQ(b.Origin, vec3(1, 1, 1));

    mat4x4 m;
    m.SetRotationAxis(math::AxisY, math::HalfPi);
    m.m[3][0] = 10;
    const box turned = box::Transform(b, m);
    // The quarter turn maps (x, z) to (z, -x), so the centre (1, 1, 1) goes to (1, 1, -1), then
    // the translation in row 3 adds 10 to x. The half sizes swap between x and z and stay
    // positive.
    ExpectNear(turned.Origin, vec3(11, 1, -1));
    ExpectNear(turned.Size, vec3(1, 1, 2));
    m.SetRotationAxis(math::AxisY, math::Pi / 4);
    // The result stays axis aligned and encloses the turned box, which reaches sqrt 2 along x and
    // z.
    ExpectNear(box::Transform(kUnit, m).Size, vec3(math::Sqrt2, 1, math::Sqrt2));

    mat4x4 scale(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1);
    const segment s = math::TransformSegment(segment(vec3(0, 0, 0), vec3(1, 1, 1)), scale);
    EXPECT_EQ(s.Start, vec3(5, 0, 0));
    EXPECT_EQ(s.End, vec3(7, 3, 1));
    const box moved = box::Transformed(b, scale);
    // Scale first, then shift: x is 1 * 2 + 5 = 7. The shift does not touch the size, 2 * 2 = 4.
    EXPECT_EQ(moved.Origin, vec3(7, 3, 1));
    EXPECT_EQ(moved.Size, vec3(4, 3, 1));
}

TEST(MathBox, RaySeparatingAxisTest) {
    struct Case {
        ray r;
        bool hit;
    };
    // The last two rows differ by half a unit: from y = -2.5 the ray is at y = 1.5 when x = -1,
    // above the corner, and from y = -3 it is at 1 and touches it.
    const Case cases[] = {
        {ray(vec3(-5, 0, 0), vec3(1, 0, 0)), true},
        {ray(vec3(-5, 0, 0), vec3(-1, 0, 0)), false},  // pointing away
        {ray(vec3(-5, 1.5f, 0), vec3(1, 0, 0)), false},
        {ray(vec3(-5, 1 + kEps / 2, 0), vec3(1, 0, 0)), true},
        {ray(vec3(0, 0, 0), vec3(0, 0, -1)), true},  // from inside
        {ray(vec3(-5, -5, 0), vec3(1, 1, 0)), true},
        {ray(vec3(-5, -2.5f, 0), vec3(1, 1, 0)), false},  // passes the corner
        {ray(vec3(-5, -3, 0), vec3(1, 1, 0)), true},      // through the corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.IntersectsRay(c.r), c.hit)
            << c.r.Origin.x << "," << c.r.Origin.y << " dir " << c.r.Direction.x;
        vec3 p;
        // The slab test has to agree with the separating axis test on the same rays.
        EXPECT_EQ(kUnit.IntersectRay(p, c.r), c.hit)
            << c.r.Origin.x << "," << c.r.Origin.y << " dir " << c.r.Direction.x;
    }
}

TEST(MathBox, SlabTestGivesTheEntryPoint) {
    vec3 p;
    ASSERT_TRUE(kUnit.IntersectRay(p, ray(vec3(-5, 0.5f, 0.25f), vec3(1, 0, 0))));
    ExpectNear(p, vec3(-1, 0.5f, 0.25f));
    // From inside the entry lies behind the origin.
    ASSERT_TRUE(kUnit.IntersectRay(p, ray(vec3(0.5f, 0, 0), vec3(1, 0, 0))));
    ExpectNear(p, vec3(-1, 0, 0));
    // Parallel to a face, half a tolerance outside it: still inside that slab.
    ASSERT_TRUE(kUnit.IntersectRay(p, ray(vec3(-5, 1 + kEps / 2, 1 + kEps / 2), vec3(1, 0, 0))));
    ExpectNear(p, vec3(-1, 1, 1));
    p = vec3(7, 7, 7);
    EXPECT_FALSE(kUnit.IntersectRay(p, ray(vec3(-5, 1 + 2 * kEps, 0), vec3(1, 0, 0))));
    EXPECT_EQ(p, vec3(7, 7, 7));
}

TEST(MathBox, SegmentSeparatingAxisTest) {
    struct Case {
        segment s;
        bool hit;
    };
    // Only the part between the ends counts, so the one stopping at x = -1.5 misses although its
    // line hits. The two diagonals pass x = -1 at y = 2 and at y = 1, the corner.
    const Case cases[] = {
        {{{-5, 0, 0}, {5, 0, 0}}, true},
        {{{-5, 0, 0}, {-1.5f, 0, 0}}, false},  // stops short
        {{{-5, 0, 0}, {-1 + kEps / 2, 0, 0}}, true},
        {{{0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}}, true},  // inside
        {{{-3, 0, 0}, {0, 3, 0}}, false},                  // passes the corner
        {{{-2, 0, 0}, {0, 2, 0}}, true},                   // through the corner
        {{{-3, 0, 3}, {3, 0, 3}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.IntersectsSegment(c.s), c.hit) << c.s.Start.x << " " << c.s.End.x;
    }
}

TEST(MathBox, PlaneAndSphereTests) {
    EXPECT_TRUE(kUnit.IntersectsPlane(plane(vec3(0, 0.5f, 0), math::AxisY)));
    EXPECT_TRUE(kUnit.IntersectsPlane(plane(vec3(0, 1, 0), math::AxisY)));  // touching
    EXPECT_FALSE(kUnit.IntersectsPlane(plane(vec3(0, 1.1f, 0), math::AxisY)));
    // Along the normal the plane is 1.7 / sqrt 2, about 1.202, from the centre, and the box
    // reaches 2 / sqrt 2, about 1.414. In the next case the distance is about 2.121.
    EXPECT_TRUE(kUnit.IntersectsPlane(plane(vec3(1.7f, 0, 0), vec3(1, 1, 0))));
    EXPECT_FALSE(kUnit.IntersectsPlane(plane(vec3(1.5f, 1.5f, 0), vec3(1, 1, 0))));

    struct Case {
        vec4 sphere;
        bool hit;
        vec3 nearest;
    };
    // The first three components are the centre and the fourth the radius. The corner is sqrt 2
    // away: 1.2 squared is 1.44, less than 2, but 1.5 squared is 2.25. The nearest point is
    // written in that miss as well, because the per-axis check has passed.
    const Case cases[] = {
        {{0, 0, 0, 0.1f}, true, {0, 0, 0}},
        {{3, 0, 0, 2}, true, {1, 0, 0}},
        // Within each axis' reach, but not of the corner: the squared distance decides.
        {{2, 2, 0, 1.2f}, false, {1, 1, 0}},
        {{2, 2, 0, 1.5f}, true, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.IntersectsSphere(c.sphere), c.hit);
        vec3 nearest(9, 9, 9);
        EXPECT_EQ(kUnit.IntersectsSphereAt(nearest, c.sphere), c.hit);
        EXPECT_EQ(nearest, c.nearest);
    }
    // The quick per-axis rejection leaves the point alone.
    vec3 untouched(9, 9, 9);
    EXPECT_FALSE(kUnit.IntersectsSphereAt(untouched, vec4(5, 0, 0, 1)));
    EXPECT_EQ(untouched, vec3(9, 9, 9));
}

TEST(MathBox, BoxAgainstBox) {
    // Boxes meet while the centres are no further apart on any axis than the half sizes together,
    // 1 + 1 = 2.
    EXPECT_TRUE(kUnit.IntersectsBox(box(vec3(2, 0, 0), vec3(1, 1, 1))));  // touching
    EXPECT_TRUE(kUnit.IntersectsBox(box(vec3(2 + kEps / 2, 0, 0), vec3(1, 1, 1))));
    EXPECT_FALSE(kUnit.IntersectsBox(box(vec3(2.01f, 0, 0), vec3(1, 1, 1))));
    EXPECT_FALSE(kUnit.IntersectsBox(box(vec3(0, 0, -2.5f), vec3(1, 1, 1))));
    EXPECT_TRUE(kUnit.IntersectsBox(box(vec3(0, 0, 0), vec3(0.1f, 0.1f, 0.1f))));
}

TEST(MathBox, OrientedBoxTriesEverySeparatingAxis) {
    const auto placed = [](const vec3& axis, float angle, const vec3& at) {
        mat4x4 m;
        m.SetRotationAxis(axis, angle);
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        return m;
    };
    const box other(vec3(0, 0, 0), vec3(1, 1, 1));
    const float reach = 1 + math::Sqrt2;  // a box turned 45 degrees about y reaches sqrt 2 along x
    struct Case {
        box b;
        mat4x4 m;
        bool hit;
        const char* what;
    };
    // At (2.4, 0, 2.4) the world axes do not separate, as 2.4 is below the reach of about 2.414.
    // On the turned box's diagonal axis the centres are about 3.394 apart and the reaches add up
    // to only 2.414, so it misses. In the last case the matrix moves the centre from -3 to 0;
    // leaving the box's own origin out would put it at 3 and miss.
    const Case cases[] = {
        {other, placed(math::AxisY, math::Pi / 4, vec3(reach - 0.01f, 0, 0)), true, "corner in"},
        {other, placed(math::AxisY, math::Pi / 4, vec3(reach + 0.01f, 0, 0)), false, "own axis"},
        {other, placed(math::AxisY, math::Pi / 4, vec3(2.4f, 0, 2.4f)), false, "other's axis"},
        {box(vec3(), vec3(1.6f, 0.2f, 0.15f)),
         placed(vec3(-0.25f, 0, 0.4f), 1.26f, vec3(1.18f, -0.24f, -1.55f)), false,
         "edge against edge"},
        {box(vec3(), vec3(1.6f, 0.2f, 0.15f)),
         placed(vec3(-0.25f, 0, 0.4f), 1.26f, vec3(1.05f, -0.2f, -1.4f)), true,
         "edge against edge, closer"},
        {other, placed(math::AxisX, 1.0f, vec3(5, 5, 5)), false, "spheres apart"},
        // The other box's own origin is placed by the matrix as well.
        {box(vec3(-3, 0, 0), vec3(1, 1, 1)), placed(math::AxisY, 0, vec3(3, 0, 0)), true,
         "offset origin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.IntersectsOrientedBox(c.b, c.m), c.hit) << c.what;
    }
}

TEST(MathBox, TriangleSeparatingAxisTest) {
    struct Case {
        vec3 a, b, c;
        bool hit;
        const char* what;
    };
    // The first edge axis case overlaps the box on x, y and z, on x by just 0.05, and its plane
    // cuts the box. Only an axis built from a box edge and a triangle edge can tell them apart.
    const Case cases[] = {
        {{-3, 0, -3}, {3, 0, -3}, {0, 0, 3}, true, "cuts through"},
        {{-0.1f, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}, true, "inside"},
        {{-3, 1.5f, -3}, {3, 1.5f, -3}, {0, 1.5f, 3}, false, "plane above"},
        {{2, -1, 0}, {2, 1, 0}, {2, 0, 1}, false, "beside, x"},
        {{1.5f, 0, -3}, {5, 0, -3}, {1.5f, 0, 3}, false, "beside in its plane"},
        {{-2.17f, -0.99f, 0.52f},
         {-2.48f, 0.89f, -0.81f},
         {-0.95f, 1.59f, -0.1f},
         false,
         "edge axis"},
        {{-1.9f, -0.9f, 0.45f},
         {-2.3f, 0.8f, -0.7f},
         {-0.7f, 1.4f, -0.1f},
         true,
         "edge axis, closer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kUnit.IntersectsTriangle(c.a, c.b, c.c), c.hit) << c.what;
    }
}

TEST(MathBox, ClipSegmentKeepsThePartInside) {
    segment s(vec3(-3, 0, 0), vec3(3, 0.6f, 0));
    ASSERT_TRUE(kUnit.ClipSegment(s));
    // y rises by 0.1 per unit of x, so the cuts at x = -1 and x = 1 fall at 0.2 and 0.4.
    ExpectNear(s.Start, vec3(-1, 0.2f, 0));
    ExpectNear(s.End, vec3(1, 0.4f, 0));

    segment inside(vec3(-0.5f, 0, 0), vec3(0.5f, 0, 0));
    ASSERT_TRUE(kUnit.ClipSegment(inside));
    EXPECT_EQ(inside.Start, vec3(-0.5f, 0, 0));
    EXPECT_EQ(inside.End, vec3(0.5f, 0, 0));

    segment outside(vec3(2, 0, 0), vec3(3, 0, 0));
    EXPECT_FALSE(kUnit.ClipSegment(outside));
    // Touching a corner leaves nothing of length.
    segment corner(vec3(0, 2, 0), vec3(2, 0, 0));
    EXPECT_FALSE(kUnit.ClipSegment(corner));
    // This one lies wholly inside, yet it is only about 0.0007 long and is refused too, so false
    // does not mean outside.
    segment tiny(vec3(0, 0, 0), vec3(0.0005f, 0.0005f, 0));
    EXPECT_FALSE(kUnit.ClipSegment(tiny));
}

TEST(MathArchive, BoxRoundTripsUnderOriginAndSize) {
    const box b(vec3(1, 2, 3), vec3(0.5f, 0.25f, 0.125f));
    const box x = mathtest::XmlRoundTrip(b);
    EXPECT_EQ(x.Origin, b.Origin);
    EXPECT_EQ(x.Size, b.Size);
    const box y = mathtest::BinaryRoundTrip(b);
    EXPECT_EQ(y.Origin, b.Origin);
    EXPECT_EQ(y.Size, b.Size);
    const std::string text = mathtest::WriteXml("b", b);
    // A missing Origin would give npos and fail this comparison too.
    EXPECT_LT(text.find("<Origin"), text.find("<Size"));
}

}  // namespace
