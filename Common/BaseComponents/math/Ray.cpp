/*
 * Gets the distance by removing the offset's component along the direction.
 */
#include "BaseComponents/math/Ray.h"

namespace math {

float ray::DistanceSq(const vec3& p) const {
    const vec3 w = p - Origin;
    return (w - Direction * Dot(w, Direction)).LengthSq();
}

}  // namespace math
