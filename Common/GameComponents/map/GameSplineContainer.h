#pragma once
// The map's splines in id order. The mission fills it from "splines.dat" (or its own archive)
// and saved games restore it; nothing changes it while a mission runs.

#include <set>

#include "GameComponents/map/GameSpline.h"

namespace map {

struct GameSplineContainer {
    std::set<GameSpline> GameSplines;
};

}  // namespace map
