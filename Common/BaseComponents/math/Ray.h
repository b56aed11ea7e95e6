#pragma once
// A ray: an origin and a unit (or zero) direction.

#include "BaseComponents/math/Vector.h"

namespace math {

// Selects the constructors that keep a direction or normal exactly as given.
struct AsGivenTag {};
inline constexpr AsGivenTag AsGiven{};

struct ray {
    vec3 Origin;
    vec3 Direction;

    ray() = default;
    // The direction is normalised; a direction within math::Epsilon of zero becomes zero.
    ray(const vec3& origin, const vec3& direction)
        : Origin(origin), Direction(Normalize(direction)) {}
    ray(const vec3& origin, const vec3& direction, AsGivenTag)
        : Origin(origin), Direction(direction) {}

    vec3 At(float t) const { return Origin + Direction * t; }
    // Squared distance from p to the line of the ray (both directions); needs a unit direction.
    float DistanceSq(const vec3& p) const;
};

}  // namespace math
