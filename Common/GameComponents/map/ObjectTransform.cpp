/*
 * Holds an object's placement in two forms, a matrix with its inverse and a normal with a heading
 * angle, and keeps them in step. Setters of normal or angle store the new values and recompose the
 * matrix, while a matrix given whole has its normal and angle derived from it. Each path ends with
 * the inverse matching the matrix.
 */
#include "GameComponents/map/ObjectTransform.h"

#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"

namespace map {

ObjectTransform::ObjectTransform(const math::vec3& position, const math::vec3& normal, float angle)
    : Normal(normal), Angle(angle) {
    Build(position);
}

void ObjectTransform::SetMatrix(const math::mat4x4& matrix) {
    Matrix = matrix;
    UpdateFromMatrix();
}

void ObjectTransform::UpdateFromMatrix() {
    // The rigid inverse undoes only rotation and translation, so the matrix must carry no scale.
    Inverse.SetInverseRigid(Matrix);
    DeriveNormalAndAngle(Matrix, Normal, Angle);
}

void ObjectTransform::Build(const math::vec3& position) {
    Compose(Matrix, position, Normal, Angle);
    Inverse.SetInverseRigid(Matrix);
}

void ObjectTransform::Rebuild() { Build(GetPosition()); }

void ObjectTransform::SetPosition(const math::vec3& position) {
    // Normal and angle do not depend on position, so only the translation row and the inverse
    // change.
    Matrix.m[3][0] = position.x;
    Matrix.m[3][1] = position.y;
    Matrix.m[3][2] = position.z;
    Inverse.SetInverseRigid(Matrix);
}

void ObjectTransform::SetAngle(float angle) {
    // Angles are normalized here and so through AddAngle; the setters that take a normal with an
    // angle store it as given.
    Angle = math::NormalizeAngle(angle);
    Rebuild();
}

void ObjectTransform::AddAngle(float delta) { SetAngle(Angle + delta); }

void ObjectTransform::SetNormal(const math::vec3& normal) {
    Normal = normal;
    Rebuild();
}

void ObjectTransform::SetNormalAndAngle(const math::vec3& normal, float angle) {
    Normal = normal;
    Angle = angle;
    Rebuild();
}

void ObjectTransform::SetPositionAndNormal(const math::vec3& position, const math::vec3& normal) {
    Normal = normal;
    Build(position);
}

void ObjectTransform::Set(const math::vec3& position, const math::vec3& normal, float angle) {
    Angle = angle;
    Normal = normal;
    Build(position);
}

void ObjectTransform::Compose(math::mat4x4& out, const math::vec3& position,
                              const math::vec3& normal, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Vectors are rows: a quarter turn (c = 0, s = 1) takes the X axis to (0, 0, -1).
    const math::mat4x4 heading(c, 0.0f, -s, 0.0f,  //
                               0.0f, 1.0f, 0.0f, 0.0f,  //
                               s, 0.0f, c, 0.0f,  //
                               0.0f, 0.0f, 0.0f, 1.0f);
    math::mat4x4 tilt;
    tilt.SetRotationBetween(math::AxisY, normal);
    // Heading comes first, so the object turns about its own up axis before that axis is tilted
    // onto the normal.
    math::MultiplyMatrix(out, heading, tilt);
    // Written after the product, which fills the whole matrix.
    out.m[3][0] = position.x;
    out.m[3][1] = position.y;
    out.m[3][2] = position.z;
}

void ObjectTransform::DeriveNormalAndAngle(const math::mat4x4& matrix, math::vec3& normal,
                                           float& angle) {
    normal = math::Normalize(math::TransformNormal(math::AxisY, matrix));
    math::mat4x4 untilt;
    untilt.SetRotationBetween(normal, math::AxisY);
    // With the tilt undone, what remains of the X axis shows the heading alone.
    const math::vec3 forward =
        math::TransformNormal(math::TransformNormal(math::AxisX, matrix), untilt);
    math::vec3 axis;
    // The axis supplies the sign: forward (0, 0, -1) turns about +Y and keeps its quarter turn
    // positive, while (0, 0, 1) turns about -Y and is negated.
    angle = math::AngleAxisBetween(axis, math::AxisX, forward);
    // A half turn has no axis of its own and takes the negative sign.
    if (!math::IsEqual(axis, math::AxisY, math::Epsilon)) {
        angle = -angle;
    }
}

}  // namespace map
