#pragma once
// A mission's spline: a polyline over the map with a numeric id, read by the units that follow
// one (a train finds its rails among them). Splines order by id.

#include <cstdint>
#include <vector>

#include "BaseComponents/math/Vector.h"

namespace map {

struct GameSpline {
    std::int64_t Id = 0;
    std::vector<math::vec3> Points;  // world coordinates, in order

    bool operator<(const GameSpline& other) const { return Id < other.Id; }
};

}  // namespace map
