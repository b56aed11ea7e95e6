// Placements built from position, normal and heading, and derived back from their matrices.

#include <gtest/gtest.h>

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/Transformation.h"

namespace {

using math::vec3;
using objects::RenderTransformation;
using objects::Transformation;

// Builds placements from position, normal and angle, or derives these back from a matrix with
// SetMatrix, and checks that the two ways agree. Matrix and Inverse must stay a pair after each
// change, so their product is compared with the identity after building and after several setters.
// RenderTransformation is checked apart, because it ignores changes that are too small.
bool IsFinite(const math::mat4x4& m) {
    for (int k = 0; k < 16; ++k) {
        if (!std::isfinite(m[k])) {
            return false;
        }
    }
    return true;
}

TEST(Transformation, HeadingsDeriveBackWithTheirSignAndAHalfTurnAsMinusPi) {
    struct Case {
        float built;
        float derived;
    };
    // Half a turn either way gives the same matrix, so the sign cannot be recovered from it: Pi
    // and -Pi both come back as -Pi. The other headings keep their sign, -2.5 as well as 1.
    const Case cases[] = {
        {math::HalfPi, math::HalfPi},   {-math::HalfPi, -math::HalfPi}, {1.0f, 1.0f},
        {-2.5f, -2.5f},                 {math::Pi, -math::Pi},          {-math::Pi, -math::Pi},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.built);
        const Transformation built(vec3(3.0f, 4.0f, 5.0f), math::AxisY, c.built);
        Transformation derived;
        derived.SetMatrix(built.Matrix);
        EXPECT_NEAR(derived.Angle, c.derived, 1e-5f);
        EXPECT_TRUE(math::IsEqual(derived.Normal, math::AxisY, 1e-5f));
        // Tolerance 0: the position must come back exactly, while the angle and normal are
        // recomputed and may be off by rounding.
        EXPECT_TRUE(math::IsEqual(derived.GetPosition(), vec3(3.0f, 4.0f, 5.0f), 0.0f));
        // Rebuilt from what was derived, the placement is the same: no half turn on reload.
        Transformation again(derived.GetPosition(), derived.Normal, derived.Angle);
        EXPECT_TRUE(again.Matrix.Equals(built.Matrix));
    }
}

TEST(Transformation, ATiltedPlacementKeepsItsNormalAndHeading) {
    // Normalised first, because it is compared directly with the turned Y axis and with the
    // derived normal, both of length one.
    const vec3 normal = math::Normalize(vec3(0.3f, 1.0f, -0.2f));
    const Transformation built(vec3(1.0f, 2.0f, 3.0f), normal, 0.7f);
    EXPECT_TRUE(math::IsEqual(math::TransformNormal(math::AxisY, built.Matrix), normal, 1e-5f));
    Transformation derived;
    derived.SetMatrix(built.Matrix);
    EXPECT_NEAR(derived.Angle, 0.7f, 1e-5f);
    EXPECT_TRUE(math::IsEqual(derived.Normal, normal, 1e-5f));
    // The inverse undoes the matrix.
    EXPECT_TRUE((built.Matrix * built.Inverse).Equals(math::mat4x4::Identity));
}

TEST(Transformation, DegenerateNormalsGiveFiniteMatrices) {
    // The two normals without a single axis to tilt about: a zero vector has no direction, and
    // straight down can be reached from up about any horizontal axis. A careless division here
    // would fill the matrix with NaN.
    for (const vec3& normal : {vec3(0.0f, 0.0f, 0.0f), math::AxisNegY}) {
        SCOPED_TRACE(normal.y);
        const Transformation t(vec3(1.0f, 2.0f, 3.0f), normal, 0.5f);
        EXPECT_TRUE(IsFinite(t.Matrix));
        EXPECT_TRUE(IsFinite(t.Inverse));
        EXPECT_TRUE((t.Matrix * t.Inverse).Equals(math::mat4x4::Identity));
    }
    // Upside down keeps its heading through a derivation.
    Transformation derived;
    derived.SetMatrix(Transformation(vec3(), math::AxisNegY, 0.5f).Matrix);
    EXPECT_TRUE(math::IsEqual(derived.Normal, math::AxisNegY, 1e-5f));
    EXPECT_NEAR(derived.Angle, 0.5f, 1e-5f);
    // A matrix whose second row has no length has no normal.
    math::mat4x4 flat;
    // The second row holds the up direction; with this element cleared it is all zero, and the
    // derived normal must be zero rather than the result of a division by its length.
    flat.m[1][1] = 0.0f;
    derived.SetMatrix(flat);
    EXPECT_EQ(derived.Normal, vec3(0.0f, 0.0f, 0.0f));
}

TEST(Transformation, SettersWrapOnlyWhereTheyShould) {
    Transformation t;
    t.SetAngle(4.0f);
    // 4 lies above Pi, so one full turn is taken off: 4 - 6.2832 = -2.2832.
    EXPECT_FLOAT_EQ(t.Angle, 4.0f - math::TwoPi);
    t.SetAngle(-math::Pi);
    // The lower end belongs to the range and is kept exactly, which matches the -Pi that SetMatrix
    // derives.
    EXPECT_EQ(t.Angle, -math::Pi);
    t.Set(vec3(1.0f, 0.0f, 0.0f), math::AxisY, 4.0f);
    // Set stores the angle as given, unlike SetAngle, so 4 stays 4.
    EXPECT_EQ(t.Angle, 4.0f);
    t.SetPositionAndNormal(vec3(1.0f, 2.0f, 3.0f), vec3(0.0f, 2.0f, 0.0f));
    // The normal is stored with its length of 2, not normalised.
    EXPECT_EQ(t.Normal, vec3(0.0f, 2.0f, 0.0f));
    // SetPosition moves row 4 and the inverse with it, nothing else.
    const math::mat4x4 before = t.Matrix;
    t.SetPosition(vec3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(t.GetPosition(), vec3(7.0f, 8.0f, 9.0f));
    EXPECT_EQ(t.Matrix.m[0][2], before.m[0][2]);
    EXPECT_TRUE((t.Matrix * t.Inverse).Equals(math::mat4x4::Identity));
}

TEST(Transformation, AddAngleTurnsAndWrapsAndSetNormalRebuildsInPlace) {
    Transformation t(vec3(1.0f, 2.0f, 3.0f), math::AxisY, 3.0f);
    t.AddAngle(0.5f);
    // 3 + 0.5 = 3.5 passes Pi and becomes -2.7832; the step of -1 below gives -3.7832, which
    // passes -Pi and wraps back up to 2.5.
    EXPECT_FLOAT_EQ(t.Angle, 3.5f - math::TwoPi);
    t.AddAngle(-1.0f);
    EXPECT_FLOAT_EQ(t.Angle, 2.5f);
    const Transformation turned(vec3(1.0f, 2.0f, 3.0f), math::AxisY, 2.5f);
    EXPECT_TRUE(t.Matrix.Equals(turned.Matrix));

    const vec3 tilted = math::Normalize(vec3(0.0f, 1.0f, 1.0f));
    t.SetNormal(tilted);
    EXPECT_EQ(t.Normal, tilted);
    EXPECT_EQ(t.GetPosition(), vec3(1.0f, 2.0f, 3.0f));
    // The heading of 2.5 left by the two turns must survive the new normal, so the result equals a
    // placement built afresh from all three values.
    EXPECT_TRUE(t.Matrix.Equals(Transformation(vec3(1.0f, 2.0f, 3.0f), tilted, 2.5f).Matrix));
    EXPECT_TRUE((t.Matrix * t.Inverse).Equals(math::mat4x4::Identity));
}

TEST(RenderTransformation, SetChangesOnlyBeyondItsTolerances) {
    RenderTransformation r;
    r = Transformation(vec3(10.0f, 0.0f, 10.0f), math::AxisY, 1.0f);
    const math::mat4x4 start = r.Matrix;

    // A shift of 0.02 on each axis is within the tolerance, so the matrix keeps its old position;
    // the 0.04 on one axis further down is beyond it and is taken over.
    r.Set(vec3(10.02f, 0.02f, 10.02f), math::AxisY, 1.0f);
    EXPECT_EQ(r.Matrix.m[3][0], start.m[3][0]);

    r.Set(vec3(10.04f, 0.0f, 10.0f), math::AxisY, 1.0f);
    EXPECT_FLOAT_EQ(r.Matrix.m[3][0], 10.04f);
    // A move alone leaves the rotation part as it was.
    EXPECT_EQ(r.Matrix.m[0][0], start.m[0][0]);

    r.Set(vec3(10.04f, 0.0f, 10.0f), math::AxisY, 1.1f);
    EXPECT_FLOAT_EQ(r.Angle, 1.1f);
    // With the normal straight up, the first matrix element is the cosine of the heading, which
    // shows that the matrix was rebuilt and not just Angle stored.
    EXPECT_NEAR(r.Matrix.m[0][0], std::cos(1.1f), 1e-6f);

    // The angle is wrapped before it is compared.
    r.Set(vec3(10.04f, 0.0f, 10.0f), math::AxisY, 1.1f + math::TwoPi);
    EXPECT_NEAR(r.Angle, 1.1f, 1e-5f);
}

}  // namespace
