#pragma once
// An eye position and orientation as saved games keep it.

#include "BaseComponents/math/Vector.h"

namespace math {

struct CameraPosition {
    vec3 Eye;
    vec3 Dir;
    vec3 Up;
};

}  // namespace math
