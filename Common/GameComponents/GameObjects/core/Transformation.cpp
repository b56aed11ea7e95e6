/*
 * Keeps a drawing copy of a placement and rebuilds its matrix only when needed. Assignment and
 * UpdateFromMatrix bring matrix, normal and angle into agreement, and Set measures each new
 * placement against those held values before it moves or composes.
 */
#include "GameComponents/GameObjects/core/Transformation.h"

#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"

namespace objects {

RenderTransformation& RenderTransformation::operator=(const Transformation& placement) {
    Matrix = placement.Matrix;
    Normal = placement.Normal;
    Angle = placement.Angle;
    return *this;
}

void RenderTransformation::UpdateFromMatrix() {
    Transformation::DeriveNormalAndAngle(Matrix, Normal, Angle);
}

void RenderTransformation::Build(const math::vec3& position) {
    Transformation::Compose(Matrix, position, Normal, Angle);
}

void RenderTransformation::Set(const math::vec3& position, const math::vec3& normal,
                               float angle) {
    angle = math::NormalizeAngle(angle);
    const math::vec3 held(Matrix.m[3][0], Matrix.m[3][1], Matrix.m[3][2]);
    const bool close = math::IsEqual(position, held, PositionTolerance);
    const bool sameNormal = std::fabs(1.0f - math::Dot(Normal, normal)) <= NormalTolerance;
    const bool sameAngle = std::fabs(angle - Angle) <= math::Epsilon;
    if (sameNormal && sameAngle) {
        // Small moves are dropped but not lost, since the held row stays the reference: from y
        // 1.00, a step to 1.02 changes nothing and the next to 1.04 moves the row.
        if (!close) {
            Matrix.m[3][0] = position.x;
            Matrix.m[3][1] = position.y;
            Matrix.m[3][2] = position.z;
        }
        return;
    }
    Angle = angle;
    Normal = normal;
    Build(position);
}

}  // namespace objects
