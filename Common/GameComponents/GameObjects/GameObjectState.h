#pragma once
// The per-epoch state every object keeps twice (current and next): the map's placement record
// and the epoch the state belongs to. Families derive their own states from it.

#include <cstdint>

#include "GameComponents/map/ObjectState.h"

namespace objects {

struct GameObjectState : map::ObjectState {
    std::int32_t Epoch = 0;
};

}  // namespace objects
