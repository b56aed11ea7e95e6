#pragma once
// A table of floats the map file carries under "Distance"; the game stores it and gives it back
// but never reads it.

#include "BaseComponents/SimpleArray.h"

namespace map {

struct DistanceModifier {
    common::SimpleArray<float> Data;
};

}  // namespace map
