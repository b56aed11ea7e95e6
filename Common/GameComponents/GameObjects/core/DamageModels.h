#pragma once
// The damage formulas the families choose between: model 0 is the base's, 1 the units', 2 the
// soldiers'; any other model does no damage.

#include <cstdint>

#include "BaseComponents/math/Vector.h"

namespace objects {

float SplashDamageModel(std::int32_t model, float damage, float protection, float factor);
// Model 2 draws from the synchronous generator without a history line.
float DirectDamageModel(std::int32_t model, float damage, float protection, float attenuation);
// How much of an explosion (centre, radius) reaches the point: 1 at the centre, falling to 0 at
// the radius and beyond. An explosion without a radius reaches nothing.
float SplashDistanceFactor(const math::vec3& point, const math::vec4& sphere);

}  // namespace objects
