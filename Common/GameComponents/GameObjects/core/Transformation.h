#pragma once
// The placements of game objects. An object's state holds its Transformation (the map's record
// of it); units also keep a RenderTransformation for drawing and effects, which follows the
// placement only when it moved by more than small tolerances, so that a unit standing still is
// not rebuilt every epoch.

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/ObjectTransform.h"

namespace objects {

using Transformation = map::ObjectTransform;

struct RenderTransformation {
    // Tolerances of Set: per position coordinate, and of the normals' dot product from 1.
    static constexpr float PositionTolerance = 0.03f;
    static constexpr float NormalTolerance = 0.0001f;

    math::mat4x4 Matrix;
    math::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Angle = 0.0f;

    RenderTransformation& operator=(const Transformation& placement);

    // Derives Normal and Angle from Matrix.
    void UpdateFromMatrix();
    void Build(const math::vec3& position);
    // Wraps the angle; nothing changes while position, normal and angle are all within the
    // tolerances, only row 4 moves when just the position is off, else the whole is rebuilt.
    void Set(const math::vec3& position, const math::vec3& normal, float angle);
};

}  // namespace objects
