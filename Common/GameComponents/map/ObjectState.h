#pragma once
// What the map reads of an object's per-epoch state: its placement. The object model's state
// records derive from ObjectState, so that an object answers the map with its own state.

#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"

namespace map {

// World matrix (translation in the fourth row) and its inverse.
struct ObjectTransform {
    math::mat4x4 Matrix;
    math::mat4x4 Inverse;

    math::vec3 GetPosition() const {
        return math::vec3(Matrix.m[3][0], Matrix.m[3][1], Matrix.m[3][2]);
    }
};

struct ObjectState {
    ObjectTransform Transformation;
};

}  // namespace map
