#pragma once
// One particle as it is born: everything later is a closed-form function of its age
// a = t - BirthTime. Its centre is Position + Drift * a - Offset * (1 - e^(-a / DragTime)), the
// exact path of a body that starts at its birth velocity V and tends to the terminal velocity
// Drift under gravity and linear drag.

#include <cstdint>

#include "BaseComponents/math/Vector.h"

namespace partsys {

struct Particle {
    math::vec3 Position;  // at birth, world space
    float Size = 0.0f;
    float BirthTime = 0.0f;  // game time
    float Life = 0.0f;       // seconds
    float Angle = 0.0f;      // rotation of the quad at birth, radians
    float Spin = 0.0f;       // radians per second
    float DragTime = 1.0f;   // tau = mass / Deceleration, never below math::Epsilon
    math::vec3 Drift;        // GravityInfluence * gravity * tau
    math::vec3 Offset;       // GravityInfluence * gravity * tau^2 - tau * V
    std::int32_t Image = 0;  // fixed atlas image number, 0 for a plain texture
};

static_assert(sizeof(Particle) == 64);

}  // namespace partsys
