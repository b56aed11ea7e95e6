#pragma once
// Float to integer truncation that is defined for every input.

#include <cstdint>

namespace math {

// Truncated toward zero; values beyond the int32 range saturate and NaN gives 0, where a plain
// conversion would be undefined.
inline std::int32_t TruncateToInt32(float v) {
    if (v >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (v >= -2147483648.0f) {
        return static_cast<std::int32_t>(v);
    }
    return v < 0.0f ? INT32_MIN : 0;
}

inline std::int32_t TruncateToInt32(double v) {
    if (v >= 2147483648.0) {
        return INT32_MAX;
    }
    if (v > -2147483649.0) {
        return static_cast<std::int32_t>(v);
    }
    return v < 0.0 ? INT32_MIN : 0;
}

}  // namespace math
