#pragma once
// A leaf of the object tree: one 32 x 32 unit sector of the map and every map object whose
// bounds overlap it. The map keeps the box's vertical extent around the objects.

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/ObjectBuckets.h"

namespace map {

struct ObjectLeaf {
    math::box Box;
    ObjectBuckets Objects;
};

}  // namespace map
