/*
 * Derives the texture matrix from Scale and Rotation; after either changes, GetMatrix returns the
 * old matrix until UpdateMatrix runs.
 */
#include "GameComponents/map/TerrainLayer.h"

#include "BaseComponents/math/Vector.h"

namespace map {

void TerrainLayer::UpdateMatrix() {
    math::mat4x4 scale(Scale, 0, 0, 0, 0, Scale, 0, 0, 0, 0, Scale, 0, 0, 0, 0, 1);
    math::mat4x4 rotation;
    rotation.SetRotationAxis(math::vec3(0.0f, 1.0f, 0.0f), -Rotation);
    scale.Multiply(rotation);
    m_matrix = scale;
}

}  // namespace map
