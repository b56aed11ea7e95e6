#pragma once
// The map file's "Distance" table: one value per patch, row-major over the map's n x n patches
// (i along x, j along z), each standing for its patch's centre. The mission reads it at the
// camera's target for the camera's distance range.

#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/math/Vector.h"

namespace map {

struct DistanceModifier {
    // Bilinear between the patch centres, clamped to the outer ones. A table of any other size
    // than n x n for the current map settings counts as empty: 0.
    float GetValue(const math::vec3& point) const;

    common::SimpleArray<float> Data;
};

}  // namespace map
