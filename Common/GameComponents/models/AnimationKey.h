#pragma once
// One timed pose of a bone: a translation and a rotation that together give the bone's
// transform relative to its parent. Keys are stored in archives as their 32-byte memory images,
// so the layout is fixed.

#include <type_traits>

#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/math/Vector.h"

namespace models {

struct AnimationKey {
    float Time = 0.0f;  // seconds from the start of the set
    math::vec3 Translation;
    math::quaternion Rotation;  // the identity by default

    // out's Translation and Rotation := the pose `factor` of the way from a to b (the rotation
    // along the shorter arc); out's Time stays.
    static void Interpolate(AnimationKey& out, const AnimationKey& a, const AnimationKey& b, float factor);
};

static_assert(sizeof(AnimationKey) == 32 && std::is_trivially_copyable_v<AnimationKey>,
              "animation keys are stored as their memory images");

}  // namespace models
