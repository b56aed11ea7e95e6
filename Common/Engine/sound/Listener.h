#pragma once
// The ear: its position and orientation in world units. OpenAL sees the values only when
// Apply hands them over. The sound worker reads the position during its updates, so the main
// thread moves the ear through Place, which writes and applies under the sound manager's lock.

#include "BaseComponents/math/Vector.h"

namespace sound {

class Listener {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Listener& Instance();

    // AL_POSITION and AL_ORIENTATION (forward, then the up vector negated).
    void Apply() const;
    // Writes the three vectors and applies them, under the sound manager's lock.
    void Place(const math::vec3& position, const math::vec3& forward, const math::vec3& up);

    math::vec3 Position;
    math::vec3 Forward;
    math::vec3 Up;
};

}  // namespace sound
