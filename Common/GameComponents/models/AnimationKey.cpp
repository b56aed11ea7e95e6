/*
 * Blends two bone poses, the translation linearly and the rotation by spherical interpolation.
 */
#include "GameComponents/models/AnimationKey.h"

namespace models {

void AnimationKey::Interpolate(AnimationKey& out, const AnimationKey& a, const AnimationKey& b, float factor) {
    // From 2 to 6, a factor of 0.25 gives 3; factors outside 0 to 1 extrapolate.
    out.Translation.x = a.Translation.x + (b.Translation.x - a.Translation.x) * factor;
    out.Translation.y = a.Translation.y + (b.Translation.y - a.Translation.y) * factor;
    out.Translation.z = a.Translation.z + (b.Translation.z - a.Translation.z) * factor;
    math::quaternion::Slerp(out.Rotation, a.Rotation, b.Rotation, factor);
}

}  // namespace models
