#pragma once
// The per-epoch state every object keeps twice (current and next): the map's placement record
// and the epoch the state belongs to. Families derive their own states from it.

#include <cstdint>

#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/ObjectState.h"

namespace objects {

struct GameObjectState : map::ObjectState {
    std::int32_t Epoch = 0;
};

// The state layers of the family bases, which the families' states derive from. The standing
// and the special families' states are exactly a GameObjectState unless the family adds fields;
// each layer is still a record of its own in the archives.
struct StandingObjectState : GameObjectState {};
struct SpecialObjectState : GameObjectState {};
struct ShellObjectState : GameObjectState {
    // Metres per epoch: a projectile's launch velocity, the same for its whole flight; zero
    // until it is launched. Written from the projectile states' version 2.
    math::vec3 Velocity;
};

}  // namespace objects
