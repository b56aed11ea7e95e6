#pragma once
// The game clock's two constants and the tick conversions built on them. They live down here so
// that the field descriptors and the game clock (managers::TimeManager) share one definition.

#include <cstdint>

#include "BaseComponents/math/Truncate.h"

namespace common {

inline constexpr float EpochsPerSecond = 10.0f;
inline constexpr float SecondsPerEpoch = 0.1f;

// Epochs (ticks) to float seconds, as descriptors and archives show and store them.
inline float TicksToSeconds(std::int32_t ticks) {
    return static_cast<float>(ticks) * SecondsPerEpoch;
}

// Seconds back to ticks: the float product truncated toward zero (0.7 s -> 7 in float; the
// same product in double would give 6).
inline std::int32_t SecondsToTicks(float seconds) {
    return math::TruncateToInt32(seconds * EpochsPerSecond);
}

// Rates are held per epoch and shown and stored per second.
inline float RatePerSecond(float perEpoch) { return perEpoch * EpochsPerSecond; }
inline float RatePerEpoch(float perSecond) { return perSecond * SecondsPerEpoch; }

}  // namespace common
