/*
 * Computes splash and direct damage by model number, and the factor by which a splash fades with
 * distance. An unknown model yields 0. Results depend on the arguments alone, except that direct
 * model 2 draws from a shared random generator.
 */
#include "GameComponents/GameObjects/core/DamageModels.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/RandomNG.h"

namespace objects {

float SplashDamageModel(std::int32_t model, float damage, float protection, float factor) {
    switch (model) {
    case 0:
        return damage * factor * 0.5f;
    case 1:
        // At 10 the logarithm is 1, so the two branches meet; protection 100 divides by 3.
        if (protection > 10.0f) {
            return damage * factor / std::log10(protection * protection * 0.1f) * 0.33333334f;
        }
        return damage * factor * 0.33333334f;
    case 2:
        return factor * 130.0f;
    default:
        return 0.0f;
    }
}

float DirectDamageModel(std::int32_t model, float damage, float protection, float attenuation) {
    const float v = damage / std::log10(std::max(attenuation, 10.0f));
    switch (model) {
    case 0:
        return v * 0.5f;
    case 1: {
        if (protection <= 1.0f) {
            return v * 0.5f;
        }
        // With v 13 and protection 10, d is 1.3, q, t and s are 1, r is 3.25 and the result 1.3.
        const float d = v / (protection * protection * 0.1f);
        const float q = d * 0.7692308f;
        const float t = std::max(d - 0.7f, 0.0f) * 1.6666666f;
        const float s = std::min(t, 1.0f);
        const float r = (q * q + (std::sqrt(t) - q * q) * s) * v * 0.25f;
        return std::min(r, v) * 0.4f;
    }
    case 2: {
        // Each call advances the generator, so an added or skipped call shifts later draws.
        const float f =
            static_cast<float>(math::RandomNG::Synchronous().Next(32767)) * 0.0030518509f + 1.0f;
        return f > 30.0f ? f * v + 50.0f : v;
    }
    default:
        return 0.0f;
    }
}

float SplashDistanceFactor(const math::vec3& point, const math::vec4& sphere) {
    // Written negated so that a NaN radius also gives 0.
    if (!(sphere.w > 0.0f)) {
        return 0.0f;
    }
    const float factor = 1.0f - (point - sphere.xyz()).Length() / sphere.w;
    return std::clamp(factor, 0.0f, 1.0f);
}

}  // namespace objects
