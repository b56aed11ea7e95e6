/*
 * Computes signed angles, interpolates them and brings them into a chosen period. The wrapping
 * functions step by whole periods and shorten large distances with fmod first.
 */
#include "BaseComponents/math/Angles.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace math {

float AngleBetween2D(const vec2& a, const vec2& b) {
    const float angle = AngleOfCosine(Dot(a, b), a.Length() * b.Length());
    return angle > 0.0f && angle < Pi && a.x * b.y - a.y * b.x > 0.0f ? -angle : angle;
}

float LerpAngle(float a, float b, float t) {
    float g = b - a;
    if (std::fabs(g) <= Epsilon || std::fabs(t) <= Epsilon) {
        return a;
    }
    if (std::fabs(1.0f - t) <= Epsilon) {
        return b;
    }
    if (g <= Epsilon - Pi) {
        g += TwoPi;
    } else if (g >= Pi - Epsilon) {
        g -= TwoPi;
    }
    const float r = a + g * t;
    if (r <= Epsilon - Pi) {
        return r + TwoPi;
    }
    if (r >= Pi - Epsilon) {
        return r - TwoPi;
    }
    return r;
}

// Beyond this many periods the stepping loops below are reduced first: they would take long or,
// once a step falls below the float spacing, never end.
constexpr float kLoopLimit = 64.0f;

float NormalizeAngle(float a) {
    // Subtracting a period from infinity leaves infinity, so the loops below would never end.
    if (!std::isfinite(a)) {
        return a;
    }
    if (std::fabs(a) > kLoopLimit * TwoPi) {
        a = std::fmod(a, TwoPi);
    }
    while (a < -Pi) {
        a += TwoPi;
    }
    while (a > Pi) {
        a -= TwoPi;
    }
    return a;
}

float WrapAngleNear(float reference, float b, float halfPeriod) {
    const float period = 2.0f * halfPeriod;
    // The negated comparison also catches a NaN period.
    if (!std::isfinite(b) || !std::isfinite(reference) || !(period > 0.0f)) {
        return b;
    }
    if (std::fabs(b - reference) > kLoopLimit * period) {
        b = reference + std::fmod(b - reference, period);
    }
    while (b - reference > halfPeriod) {
        b -= period;
    }
    // With reference 3, b = -3 and halfPeriod pi, one step gives 3.283.
    while (reference - b > halfPeriod) {
        b += period;
    }
    return b;
}

}  // namespace math
