#pragma once
// An object's placement on the map: a rigid object-to-world matrix with its inverse, the
// object's up vector (its normal, the tilt of the ground it stands on) and its heading about the
// vertical. A placement is built from a position, a normal and a heading, and the normal and the
// heading can be derived back from any matrix, so that both forms stay interchangeable.
//
// Matrices are row-vector form (rows 1-3 the rotated axes, row 4 the position); the world's up
// axis is (0, 1, 0) and the heading is measured from (1, 0, 0). A zero normal stands for no tilt
// and (0, -1, 0) for upside down, turned about x; both give finite matrices.

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"

namespace map {

struct ObjectTransform {
    math::mat4x4 Matrix;
    math::mat4x4 Inverse;
    math::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Angle = 0.0f;

    ObjectTransform() = default;
    // Normal and angle as given, then Build(position).
    ObjectTransform(const math::vec3& position, const math::vec3& normal, float angle);

    math::vec3 GetPosition() const {
        return math::vec3(Matrix.m[3][0], Matrix.m[3][1], Matrix.m[3][2]);
    }

    // Copies the matrix, then UpdateFromMatrix.
    void SetMatrix(const math::mat4x4& matrix);
    // Derives Inverse, Normal and Angle from Matrix.
    void UpdateFromMatrix();
    // Matrix from Angle and Normal at the position, then Inverse.
    void Build(const math::vec3& position);
    // Build at the position held in row 4.
    void Rebuild();
    // Moves row 4 only; Normal and Angle stay.
    void SetPosition(const math::vec3& position);
    // Wraps the angle into [-pi, pi] first.
    void SetAngle(float angle);
    // Turns the heading by delta, wrapped as SetAngle wraps.
    void AddAngle(float delta);
    // The normal is kept as given; the placement is rebuilt at its position.
    void SetNormal(const math::vec3& normal);
    // Both kept as given, the angle unwrapped; the placement is rebuilt at its position.
    void SetNormalAndAngle(const math::vec3& normal, float angle);
    // The normal is kept as given, unit or not.
    void SetPositionAndNormal(const math::vec3& position, const math::vec3& normal);
    // The angle is kept as given, unwrapped.
    void Set(const math::vec3& position, const math::vec3& normal, float angle);

    // The matrix Build makes, into a plain matrix: the heading turned first, then the tilt.
    static void Compose(math::mat4x4& out, const math::vec3& position, const math::vec3& normal,
                        float angle);
    // The normal (unit, or zero for a degenerate second row) and the heading of a matrix. A
    // half turn derives as -pi: headings of +pi and -pi are one placement.
    static void DeriveNormalAndAngle(const math::mat4x4& matrix, math::vec3& normal, float& angle);
};

}  // namespace map
