#pragma once
// What the map reads of an object's per-epoch state: its placement. The object model's state
// records derive from ObjectState, so that an object answers the map with its own state.

#include "GameComponents/map/ObjectTransform.h"

namespace map {

struct ObjectState {
    ObjectTransform Transformation;
};

}  // namespace map
