#pragma once
// The damage formulas the families choose between: model 0 is the base's, 1 the units', 2 the
// soldiers'; any other model does no damage.

#include <cstdint>

namespace objects {

float SplashDamageModel(std::int32_t model, float damage, float protection, float factor);
// Model 2 draws from the synchronous generator without a history line.
float DirectDamageModel(std::int32_t model, float damage, float protection, float attenuation);

}  // namespace objects
