#pragma once
// The shared constants of all geometry. Constant-initialised, so they are valid before any other
// initialiser of the program runs.

#include <limits>

namespace math {

// The one tolerance of every geometric compare: 100 float machine epsilons (1.1920929e-5).
inline constexpr float Epsilon = 100.0f * std::numeric_limits<float>::epsilon();

inline constexpr float Pi = 3.1415927f;
inline constexpr float TwoPi = 6.2831855f;
inline constexpr float HalfPi = 1.5707964f;
inline constexpr float RadToDeg = 57.295776f;
inline constexpr float DegToRad = 0.017453292f;
inline constexpr float Sqrt2 = 1.4142135f;
inline constexpr float Sqrt3 = 1.7320508f;
inline constexpr float MaxFloat = std::numeric_limits<float>::max();

}  // namespace math
