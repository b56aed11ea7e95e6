/*
 * Checks angle, triangle and polygon helpers against results worked out by hand. Apart from the
 * clipping test, the tests walk tables of cases and put the inputs in the failure message, so a
 * broken row can be told from its neighbours. Points a fraction of the library's tolerance past an
 * edge must still count as inside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Polygon2D.h"
#include "BaseComponents/math/Triangle.h"

namespace {

using math::vec2;
using math::vec3;

constexpr float kEps = math::Epsilon;

// Quarter turns fix the sign: from +x to -y is +pi/2, from +x to +y is -pi/2. Inputs need not be
// unit length, and a zero vector gives 0.
TEST(MathAngles, AngleBetween2DIsPositiveClockwise) {
    struct Case {
        vec2 a, b;
        float angle;
    };
    const Case cases[] = {
        {{1, 0}, {3, 0}, 0},
        {{1, 0}, {-2, 0}, math::Pi},
        {{1, 0}, {0, 1}, -math::HalfPi},
        {{1, 0}, {0, -1}, math::HalfPi},
        {{1, 1}, {-1, 1}, -math::HalfPi},
        {{0, 0}, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(math::AngleBetween2D(c.a, c.b), c.angle, 1e-6f)
            << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
    }
}

TEST(MathAngles, LerpAngleTakesTheShortWay) {
    struct Case {
        float a, b, t, result;
    };
    // The arc from 3 to -3 through pi is 2pi - 6, about 0.283 long. A quarter of it added to 3
    // gives about 3.071, still short of pi, so no wrap happens yet.
    const float across = 3.0f + (math::TwoPi - 6.0f) * 0.25f;
    const Case cases[] = {
        {0, 1, 0.25f, 0.25f},
        {0.5f, 2, 0, 0.5f},
        {0.5f, 2, kEps / 2, 0.5f},
        {0.5f, 2, 1, 2},
        {1, 1 + kEps / 2, 0.5f, 1},
        // From 3 to -3 the short way passes pi and comes back as a negative angle.
        {3, -3, 0.25f, across},
        {-3, 3, 0.25f, -across},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(math::LerpAngle(c.a, c.b, c.t), c.result, 1e-5f)
            << c.a << " " << c.b << " " << c.t;
    }
    // Halfway lands on pi itself, where rounding may yield either sign, so only the magnitude is
    // compared.
    const float half = math::LerpAngle(3, -3, 0.5f);
    EXPECT_NEAR(std::fabs(half), math::Pi, 1e-5f);  // through pi, not through 0
    EXPECT_NEAR(math::LerpAngle(3, -3, 0.75f), -3.0f - (math::TwoPi - 6.0f) * 0.25f, 1e-5f);
}

TEST(MathAngles, NormalizeAndWrap) {
    struct Case {
        float in, out;
    };
    // Results lie between -pi and pi, whatever the number of turns removed: 20 loses three and
    // becomes about 1.150.
    const Case cases[] = {
        {0, 0}, {4, 4 - math::TwoPi}, {-7, -7 + math::TwoPi}, {20, 20 - 3 * math::TwoPi}};
    for (const Case& c : cases) {
        EXPECT_NEAR(math::NormalizeAngle(c.in), c.out, 1e-5f) << c.in;
    }
    // Huge angles end in range instead of looping for ever.
    const float huge = math::NormalizeAngle(1e30f);
    EXPECT_LE(std::fabs(huge), math::Pi);
    EXPECT_TRUE(std::isnan(math::NormalizeAngle(std::nanf(""))));

    // The second angle is moved by whole turns to lie within the third argument of the first: 5
    // becomes about -1.283, near 0.
    EXPECT_NEAR(math::WrapAngleNear(0, 5, math::Pi), 5 - math::TwoPi, 1e-5f);
    EXPECT_NEAR(math::WrapAngleNear(10, -3, math::Pi), -3 + 2 * math::TwoPi, 1e-5f);
    // No whole turn brings 1 within 0.5 of 0, and then the first angle comes back.
    EXPECT_NEAR(math::WrapAngleNear(0, 1, 0.5f), 0, 1e-6f);
    EXPECT_LE(std::fabs(math::WrapAngleNear(0, 1e30f, math::Pi)), math::Pi);
}

TEST(MathTriangle, PointInTriangle2DAllowsTheTolerance) {
    const vec2 a(0, 0), b(2, 0), c(0, 2);
    struct Case {
        vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, true},   {{1, 1}, true},       {{1, 1 + kEps / 4}, true}, {{1.1f, 1}, false},
        {{-kEps / 2, 1}, true}, {{-0.01f, 1}, false}, {{1, -0.01f}, false},      {{0, 0}, true},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(math::PointInTriangle2D(cs.p, a, b, c), cs.inside) << cs.p.x << "," << cs.p.y;
        EXPECT_EQ(math::PointInTriangle2D(cs.p, a, c, b), cs.inside) << "other winding";
    }
}

TEST(MathTriangle, PointInTriangle3DUsesTheBarycentricWeights) {
    const vec3 a(0, 1, 0), b(2, 1, 0), c(0, 1, 2);
    struct Case {
        vec3 p;
        bool inside;
    };
    // With weights x / 2 for b and z / 2 for c, a point is outside once their sum clearly passes
    // 1: (1.1, 1, 1) gives 0.55 + 0.5 = 1.05.
    const Case cases[] = {
        {{0.5f, 1, 0.5f}, true},      {{1, 1, 1}, true},       {{2, 1, 0}, true},
        {{1.1f, 1, 1}, false},        {{-0.01f, 1, 1}, false}, {{1, 1, -0.01f}, false},
        {{2 + kEps / 4, 1, 0}, true},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(math::PointInTriangle(cs.p, a, b, c), cs.inside) << cs.p.x << "," << cs.p.z;
    }
    EXPECT_FALSE(math::PointInTriangle(vec3(0, 1, 0), a, a, c));  // degenerate
}

TEST(MathPolygon, ClipKeepsThePositiveSide) {
    const std::vector<vec2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<vec2> clipped = square;
    // The polygon is cut in place by the line through the given point; the side its normal points
    // to stays, here x >= 0.5.
    math::ClipPolygon2D(clipped, vec2(0.5f, 0), vec2(1, 0));
    EXPECT_EQ(clipped, (std::vector<vec2>{{0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1}}));

    std::vector<vec2> gone = square;
    math::ClipPolygon2D(gone, vec2(2, 0), vec2(1, 0));
    EXPECT_TRUE(gone.empty());

    std::vector<vec2> kept = square;
    math::ClipPolygon2D(kept, vec2(-1, 0), vec2(1, 0));
    EXPECT_EQ(kept, square);

    // A vertex on the line is followed by a copy of itself; the edge coming back in ends on it.
    std::vector<vec2> touching = {{0, 0}, {1, -1}, {1, 1}};
    math::ClipPolygon2D(touching, vec2(0, 0), vec2(-1, 0));
    // Three points remain although they enclose no area, so a non-empty result does not prove that
    // any area is left.
    EXPECT_EQ(touching, (std::vector<vec2>{{0, 0}, {0, 0}, {0, 0}}));

    std::vector<vec2> empty;
    math::ClipPolygon2D(empty, vec2(0, 0), vec2(1, 0));
    EXPECT_TRUE(empty.empty());
}

}  // namespace
