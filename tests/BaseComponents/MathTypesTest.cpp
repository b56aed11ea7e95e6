/*
 * Checks the math value types against results worked out by hand or reached by a second route,
 * such as a plain triple loop for the matrix product. The transforms treat points as row vectors,
 * so translation sits in the fourth matrix row and the left factor of a product acts first. The
 * two ExpectNear overloads carry most comparisons, and Rotation builds the matrices that the
 * matrix and quaternion tests share. The archive tests go through the helpers in mathtest and pin
 * both the values and the exact XML text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Compare.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/math/Vector.h"
#include "MathArchiveSupport.h"

namespace {

using math::color4;
using math::mat4x4;
using math::quaternion;
using math::vec2;
using math::vec3;
using math::vec4;

constexpr float kTol = 1e-6f;

// The bound is inclusive, so a tolerance of 0 demands equal values; the tests pass 0 where the
// arithmetic is exact or a result must be copied unchanged.
void ExpectNear(const vec3& actual, const vec3& expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

void ExpectNear(const mat4x4& actual, const mat4x4& expected, float tol = kTol) {
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(actual[k], expected[k], tol) << "element " << k;
    }
}

// The axis need not have unit length: callers pass (1, 2, 3) and still expect a pure rotation. An
// axis too short to normalize gives the identity.
mat4x4 Rotation(const vec3& axis, float angle) {
    mat4x4 m;
    m.SetRotationAxis(axis, angle);
    return m;
}

TEST(MathConstants, HaveTheirFloatValues) {
    // This is a hundred times FLT_EPSILON, so it must not be mistaken for the standard constant.
    EXPECT_FLOAT_EQ(math::Epsilon, 1.1920929e-5f);
    EXPECT_EQ(math::TwoPi, 6.2831855f);
    EXPECT_EQ(math::HalfPi, 1.5707964f);
    EXPECT_EQ(math::RadToDeg, 180.0f / math::Pi);
    EXPECT_EQ(math::DegToRad, 0.017453292f);
}

TEST(MathCompare, AllowTheToleranceInTheDocumentedDirection) {
    const float e = math::Epsilon;
    // The bound itself still counts as zero.
    EXPECT_TRUE(math::IsZero(e, e));
    EXPECT_FALSE(math::IsZero(-2 * e, e));
    EXPECT_TRUE(math::IsEqual(1.0f, 1.0f + e / 2, e));
    EXPECT_TRUE(math::NotAbove(1.0f + e / 2, 1.0f, e));
    EXPECT_FALSE(math::NotAbove(1.0f + 2 * e, 1.0f, e));
    // Here the second argument may exceed the first by no more than the tolerance: 1 + e/2 passes
    // against 1 and 1 + 2e fails. The call therefore cannot be read as "first <= second".
    EXPECT_TRUE(math::LessEqualEps(1.0f, 1.0f + e / 2, e));
    EXPECT_FALSE(math::LessEqualEps(1.0f, 1.0f + 2 * e, e));
}

TEST(MathVector, NormalizeZeroesVectorsWithinEpsilon) {
    struct Case {
        vec3 in;
        vec3 out;
    };
    // The cases straddle Epsilon, about 1.19e-5: a length of 1e-5 collapses to zero while 2e-5 is
    // scaled up to a full unit vector. For (3, 4, 0) the length is 5, giving 0.6 and 0.8.
    const Case cases[] = {
        {{1e-6f, 0, 0}, {0, 0, 0}}, {{0, -1e-5f, 0}, {0, 0, 0}},  {{2e-5f, 0, 0}, {1, 0, 0}},
        {{0, 0, -3}, {0, 0, -1}},   {{3, 4, 0}, {0.6f, 0.8f, 0}},
    };
    for (const Case& c : cases) {
        vec3 v = c.in;
        v.Normalize();
        ExpectNear(v, c.out);
        ExpectNear(math::Normalize(c.in), c.out);
        // The flat version must agree with the 3D one at z = 0. The case (0, 0, -3) becomes a zero
        // vector here, so it also covers the short-vector branch in two dimensions.
        const vec2 flat = math::Normalize2D(vec2(c.in.x, c.in.y));
        const vec3 flatOut = math::Normalize(vec3(c.in.x, c.in.y, 0));
        EXPECT_NEAR(flat.x, flatOut.x, kTol);
        EXPECT_NEAR(flat.y, flatOut.y, kTol);
    }
}

TEST(MathVector, TransformsIgnoreWhatTheirKindLeavesOut) {
    // The fourth column holds large numbers so that any leak of it into a three-component result
    // is obvious.
    mat4x4 m(1, 2, 3, 100,  //
             4, 5, 6, 200,  //
             7, 8, 9, 300,  //
             10, 20, 30, 400);
    const vec3 p(1, 2, 3);
    // The fourth column never enters a point transform (no division by w).
    ExpectNear(math::TransformCoord(p, m),
               vec3(1 + 8 + 21 + 10, 2 + 10 + 24 + 20, 3 + 12 + 27 + 30));
    // A normal is a direction, so the translation row 10, 20, 30 is left out as well.
    ExpectNear(math::TransformNormal(p, m), vec3(1 + 8 + 21, 2 + 10 + 24, 3 + 12 + 27));
    vec4 h(1, 2, 3, 2);
    // With w = 2 the translation row counts twice: x becomes 1 + 8 + 21 + 20 = 50. All four
    // columns take part, and w is not divided out.
    h.Transform(m);
    EXPECT_EQ(h, vec4(50, 76, 102, 100 + 400 + 900 + 800));
    EXPECT_EQ(math::Cross(math::AxisX, math::AxisY), math::AxisZ);
    EXPECT_FLOAT_EQ(math::Distance(vec3(1, 1, 1), vec3(4, 5, 1)), 5.0f);
    EXPECT_FLOAT_EQ(math::Distance2D(vec2(1, 1), vec2(4, 5)), 5.0f);
    // The centre moves like a point, while the radius 7 passes through unscaled even though this
    // matrix is no rigid motion.
    EXPECT_EQ(math::TransformSphere(vec4(1, 2, 3, 7), m),
              vec4(1 + 8 + 21 + 10, 2 + 10 + 24 + 20, 3 + 12 + 27 + 30, 7));
    // The line runs through the two given points without end: x = 3 lies beyond the stretch from 1
    // to 2 and is not clamped to it.
    ExpectNear(math::ProjectOnLine(vec3(3, 5, 0), vec3(1, 0, 0), vec3(2, 0, 0)), vec3(3, 0, 0));
    // Two equal points define no direction, so the result is that point.
    EXPECT_EQ(math::ProjectOnLine(vec3(3, 5, 0), vec3(1, 0, 0), vec3(1, 0, 0)), vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(math::DistanceSq(vec3(1, 1, 1), vec3(4, 5, 1)), 25.0f);
}

TEST(MathVector, AngleAxisBetween) {
    struct Case {
        vec3 a, b;
        float angle;
        vec3 axis;
    };
    // Parallel, opposite and zero-length inputs have no usable cross product, so the axis falls
    // back to x; only the opposite pair gets the angle Pi. Otherwise the axis is the normalized
    // cross product of a and b: (1, 0, 0) x (0, 0, 5) = (0, -5, 0), giving (0, -1, 0).
    const Case cases[] = {
        {{0, 2, 0}, {0, 2, 0}, 0.0f, {1, 0, 0}},
        {{0, 2, 0}, {0, -3, 0}, math::Pi, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, 5}, math::HalfPi, {0, -1, 0}},
        {{1, 0, 0}, {1, 1, 0}, math::Pi / 4, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Starts with values that match no case, so an axis left unwritten is noticed.
        vec3 axis(9, 9, 9);
        EXPECT_NEAR(math::AngleAxisBetween(axis, c.a, c.b), c.angle, kTol);
        ExpectNear(axis, c.axis);
    }
}

TEST(MathColor, ArgbTruncatesAndDoesNotClamp) {
    struct Case {
        color4 c;
        std::uint32_t argb;
    };
    // Channels are scaled by 255 and cut off: 0.5 gives 127.5 and so 0x7F, 0.999 gives 254.7 and
    // so 0xFE.
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00u},
        {{0.999f, 0.999f, 0.999f, 0.999f}, 0xFEFEFEFEu},
        {{0, 0, 0, 0}, 0u},
        // Out of range: red 510 spills into alpha's bits as the word is shifted together.
        {{2, 0, 0, 0}, 510u << 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.ToARGB(), c.argb) << std::hex << c.argb;
    }
    color4 back;
    back.FromARGB(0x80FF0000u);
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.g, 0.0f);
    EXPECT_EQ(back.b, 0.0f);
    EXPECT_FLOAT_EQ(back.a, 128.0f / 255.0f);
    const color4 mid = color4::Lerp(color4(0, 0, 0, 0), color4(1, 0.5f, 0.25f, 1), 0.5f);
    EXPECT_EQ(mid, color4(0.5f, 0.25f, 0.125f, 0.5f));
}

TEST(MathMatrix, MultiplyMayUseTheMatrixItself) {
    // All products are small integers that a float holds exactly, which is why the comparisons
    // below use a tolerance of 0.
    const mat4x4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    mat4x4 expected;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[r][k] * a.m[k][c];
            }
            expected.m[r][c] = sum;
        }
    }
    mat4x4 squared = a;
    // The argument is also the destination, so an element written too early would spoil the sums
    // still to come.
    squared.Multiply(squared);
    ExpectNear(squared, expected, 0);
    mat4x4 aliased = a;
    math::MultiplyMatrix(aliased, aliased, aliased);
    ExpectNear(aliased, expected, 0);
    mat4x4 viaCopy;
    math::TransformMatrix(viaCopy, a, a);
    ExpectNear(viaCopy, expected, 0);
    EXPECT_TRUE(squared.Equals(expected));
    // This element is 356, where neighbouring floats lie about 3.05e-5 apart. Adding 2.4e-5 rounds
    // up to one such step, which exceeds Epsilon; adding a single Epsilon would round away and
    // change nothing.
    expected.m[2][1] += 2 * math::Epsilon;
    EXPECT_FALSE(squared.Equals(expected));
}

TEST(MathMatrix, ProductAppliesTheLeftMatrixFirst) {
    mat4x4 translate;
    // A default matrix is the identity, so setting this one element gives a pure shift along x.
    translate.m[3][0] = 5;
    const mat4x4 turn = Rotation(math::AxisY, math::HalfPi);
    // Translate, then turn a quarter about y: x -> -z in this left-handed frame.
    ExpectNear(math::TransformCoord(vec3(1, 0, 0), translate * turn), vec3(0, 0, -6), 1e-5f);
    // In the other order (1, 0, 0) first turns to (0, 0, -1) and is then shifted by 5.
    ExpectNear(math::TransformCoord(vec3(1, 0, 0), turn * translate), vec3(5, 0, -1), 1e-5f);
}

TEST(MathMatrix, InverseRigidUndoesRotationAndTranslation) {
    mat4x4 m = Rotation(vec3(1, 2, 3), 0.7f);
    m.m[3][0] = 4;
    m.m[3][1] = -5;
    m.m[3][2] = 6;
    mat4x4 inverse;
    inverse.SetInverseRigid(m);
    ExpectNear(m * inverse, mat4x4::Identity, 1e-5f);
    mat4x4 inPlace = m;
    // Source and destination are the same matrix, and the result must match the separate one bit
    // for bit in value.
    inPlace.SetInverseRigid(inPlace);
    ExpectNear(inPlace, inverse, 0);
    mat4x4 transposed;
    mat4x4::Transpose(transposed, m);
    // Transposing moves the translation row into the fourth column, so the -5 from m[3][1] lands
    // in [1][3], where Abs later makes it 5.
    EXPECT_EQ(transposed.m[0][3], 4.0f);
    EXPECT_EQ(transposed.m[1][0], m.m[0][1]);
    transposed.Abs();
    EXPECT_EQ(transposed.m[1][3], 5.0f);
}

TEST(MathMatrix, RotationBetweenDirections) {
    mat4x4 same;
    same.m[0][1] = 7;  // must be overwritten
    same.SetRotationBetween(vec3(0, 0, 1), vec3(0, 0, 1));
    ExpectNear(same, mat4x4::Identity, 0);

    mat4x4 opposite;
    // Opposite directions leave the axis open; the half turn about x is the one chosen, and it
    // also flips y.
    opposite.SetRotationBetween(vec3(0, 0, 1), vec3(0, 0, -1));
    ExpectNear(opposite, Rotation(math::AxisX, math::Pi), 0);
    ExpectNear(math::TransformNormal(vec3(0, 1, 0), opposite), vec3(0, -1, 0));

    const vec3 from = math::Normalize(vec3(1, 2, -1));
    const vec3 to = math::Normalize(vec3(-3, 0.5f, 2));
    mat4x4 general;
    general.SetRotationBetween(from, to);
    ExpectNear(math::TransformNormal(from, general), to, 1e-5f);
}

TEST(MathMatrix, AxisRotationOfAZeroAxisIsIdentity) {
    ExpectNear(Rotation(vec3(0, 0, 0), 1.0f), mat4x4::Identity, 0);
    // The length 1e-6 lies below Epsilon and is treated like a zero axis.
    ExpectNear(Rotation(vec3(0, 1e-6f, 0), 1.0f), mat4x4::Identity, 0);
}

TEST(MathMatrix, LookAtAndOrthographic) {
    mat4x4 view;
    // The eye maps to the origin and the viewing direction to +z, so a point 3 units ahead gets z
    // = 3. Looking down -z with y up puts the view's right side at world -x, hence the -1 below.
    view.SetLookAt(vec3(0, 0, 1), vec3(0, 0, 0), math::AxisY);
    ExpectNear(math::TransformCoord(vec3(0, 0, 1), view), vec3(0, 0, 0));
    ExpectNear(math::TransformCoord(vec3(0, 0, -2), view), vec3(0, 0, 3));
    ExpectNear(math::TransformCoord(vec3(1, 0, 1), view), vec3(-1, 0, 0));

    mat4x4 ortho;
    ortho.SetOrthographic(4, 2, 1, 11);
    // Width 4 and height 2 give 2/4 and 2/2; near 1 and far 11 give 1/10 and -1/10. Depth thus
    // runs from 0 to 1: 11 * 0.1 - 0.1 = 1.
    ExpectNear(ortho, mat4x4(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1));
    EXPECT_NEAR(math::TransformCoord(vec3(2, -1, 11), ortho).z, 1.0f, kTol);
}

TEST(MathQuaternion, MatrixRoundTrips) {
    struct Case {
        vec3 axis;
        float angle;
    };
    // At a half turn w is zero, so the conversion cannot rest on dividing by w. The Pi cases make
    // x, y and z the dominant component in turn, and (1, 1, 0) ties two of them.
    const Case cases[] = {
        {{0, 1, 0}, 0.0f},     {{0, 1, 0}, 1.0f},     {{1, 2, 3}, 2.5f},     {{1, 0, 0}, math::Pi},
        {{0, 1, 0}, math::Pi}, {{0, 0, 1}, math::Pi}, {{1, 1, 0}, math::Pi}, {{-2, 1, 5}, -1.2f},
    };
    for (const Case& c : cases) {
        const mat4x4 m = Rotation(c.axis, c.angle);
        quaternion q;
        q.FromMatrix(m);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        mat4x4 back;
        back.SetRotationQuaternion(q);
        // Matrices are compared because q and -q describe the same rotation; the sign that
        // FromMatrix picks is left open, as in the fabs check below.
        ExpectNear(back, m, 1e-5f);
    }
    quaternion half;
    half.FromMatrix(Rotation(math::AxisY, math::Pi));
    EXPECT_NEAR(std::fabs(half.y), 1.0f, kTol);
    EXPECT_NEAR(half.x, 0.0f, kTol);
    EXPECT_NEAR(half.z, 0.0f, kTol);
    EXPECT_NEAR(half.w, 0.0f, kTol);
}

TEST(MathQuaternion, ZeroQuaternionGivesIdentityAndScaleDividesByLength) {
    mat4x4 m;
    // Leaves a stale translation behind to prove that the whole matrix is rewritten.
    m.m[3][1] = 3;
    m.SetRotationQuaternion(quaternion(0, 0, 0, 0));
    ExpectNear(m, mat4x4::Identity, 0);
    // Scaled by 2/|q|, not 2/|q|^2: a doubled identity quaternion is no longer the identity.
    m.SetRotationQuaternion(quaternion(0, 0, 0, 2));
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    m.SetRotationQuaternion(quaternion(2, 0, 0, 0));
    // The scale is 2/2 = 1, so the element is 1 - 1 * 2 * 2 = -3. For a unit quaternion both
    // scalings agree.
    EXPECT_FLOAT_EQ(m.m[1][1], -3.0f);
}

TEST(MathQuaternion, Slerp) {
    quaternion quarter;
    quarter.FromMatrix(Rotation(math::AxisY, math::HalfPi));
    const quaternion negated(-quarter.x, -quarter.y, -quarter.z, -quarter.w);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        quaternion out;
        // The two ends are the same rotation with opposite signs. The start is flipped to the
        // end's sign, so even t = 0 yields the negated form, and the zero angle left between them
        // must not lead to a division by its sine.
        quaternion::Slerp(out, quarter, negated, t);
        EXPECT_NEAR(out.x, negated.x, kTol);
        EXPECT_NEAR(out.y, negated.y, kTol);
        EXPECT_NEAR(out.z, negated.z, kTol);
        EXPECT_NEAR(out.w, negated.w, kTol);
    }
    quaternion mid;
    quaternion::Slerp(mid, quaternion(), quarter, 0.5f);
    quaternion eighth;
    eighth.FromMatrix(Rotation(math::AxisY, math::HalfPi / 2));
    EXPECT_NEAR(mid.y, eighth.y, kTol);
    EXPECT_NEAR(mid.w, eighth.w, kTol);
    // The shorter arc: the start is flipped when the two lie on opposite hemispheres.
    quaternion::Slerp(mid, quaternion(0, 0, 0, -1), quarter, 0.5f);
    EXPECT_NEAR(mid.y, eighth.y, kTol);
    EXPECT_NEAR(mid.w, eighth.w, kTol);
}

TEST(MathArchive, ValueTypesRoundTripThroughXmlAndBinary) {
    // The values include ones with no exact short decimal form. The XML carries ten significant
    // digits and nine are enough to restore any float, so exact equality can be required.
    const vec2 v2(1.5f, -2.25f);
    const vec3 v3(0.1f, 1e-30f, -7);
    const vec4 v4(-3.5f, 0.3f, 1e-20f, 65504.125f);
    const color4 c(0.25f, 0.5f, 0.75f, 1);
    const quaternion q(0.1f, 0.2f, 0.3f, 0.9f);
    const mat4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0.123456789f);
    EXPECT_EQ(mathtest::XmlRoundTrip(v2), v2);
    EXPECT_EQ(mathtest::BinaryRoundTrip(v2), v2);
    EXPECT_EQ(mathtest::XmlRoundTrip(v3), v3);
    EXPECT_EQ(mathtest::BinaryRoundTrip(v3), v3);
    EXPECT_EQ(mathtest::XmlRoundTrip(v4), v4);
    EXPECT_EQ(mathtest::BinaryRoundTrip(v4), v4);
    EXPECT_EQ(mathtest::XmlRoundTrip(c), c);
    EXPECT_EQ(mathtest::BinaryRoundTrip(c), c);
    EXPECT_EQ(mathtest::XmlRoundTrip(q), q);
    EXPECT_EQ(mathtest::BinaryRoundTrip(q), q);
    ExpectNear(mathtest::XmlRoundTrip(m), m, 0);
    ExpectNear(mathtest::BinaryRoundTrip(m), m, 0);
}

TEST(MathArchive, XmlUsesTheDocumentedItemNames) {
    // The signature and version are written by Boost, so another Boost release may change this
    // text without any change to the math types.
    const std::string header =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n";
    EXPECT_EQ(mathtest::WriteXml("v", vec3(1, 2, 3)),
              header +
                  "<v class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                  "\t<X>1.000000000e+00</X>\n\t<Y>2.000000000e+00</Y>\n\t<Z>3.000000000e+00</Z>\n"
                  "</v>\n</boost_serialization>\n\n");
    EXPECT_EQ(mathtest::WriteXml("c", color4(1, 0, 0, 0.5f)),
              header +
                  "<c class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                  "\t<R>1.000000000e+00</R>\n\t<G>0.000000000e+00</G>\n"
                  "\t<B>0.000000000e+00</B>\n\t<A>5.000000000e-01</A>\n"
                  "</c>\n</boost_serialization>\n\n");
    const std::string v4 = mathtest::WriteXml("v", vec4(1, 2, 3, 4));
    EXPECT_NE(v4.find("\t<X>1.000000000e+00</X>\n\t<Y>2.000000000e+00</Y>\n"
                      "\t<Z>3.000000000e+00</Z>\n\t<W>4.000000000e+00</W>\n</v>"),
              std::string::npos)
        << v4;
    const std::string q = mathtest::WriteXml("q", quaternion(0, 0, 0, 1));
    EXPECT_NE(q.find("\t<Z>0.000000000e+00</Z>\n\t<W>1.000000000e+00</W>\n</q>"), std::string::npos)
        << q;
    std::string items;
    for (int k = 0; k < 16; ++k) {
        // Every fifth of the 16 elements is on the diagonal, so this is the identity that a
        // default matrix holds.
        items += "\t\t<item>" + std::string(k % 5 == 0 ? "1" : "0") + ".000000000e+00</item>\n";
    }
    EXPECT_EQ(mathtest::WriteXml("m", mat4x4()),
              header +
                  "<m class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
                  "\t<data>\n\t\t<count>16</count>\n" +
                  items + "\t</data>\n</m>\n</boost_serialization>\n\n");
}

TEST(MathArchive, MatrixWithTooManyElementsIsRefused) {
    std::string text = mathtest::WriteXml("value", mat4x4());
    // Only the count is raised; the 16 items stay. The matrix has room for 16, so loading has to
    // throw instead of writing past its end.
    text.replace(text.find("<count>16"), 9, "<count>17");
    mat4x4 m;
    EXPECT_THROW(mathtest::ReadXml(text, "value", m), boost::archive::archive_exception);
}

}  // namespace
