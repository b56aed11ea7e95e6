#pragma once
// A gathering of the units around several unit queries near each other.

#include <cstdint>
#include <vector>

#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

class MapObject;

// The units of a rectangle of sectors, gathered by one walk (GameMap::GatherUnits), from which
// the unit queries of spheres near each other are answered as each query alone would answer
// (GameMap::CollectGatheredUnits): for the cars of one train, say, which would otherwise walk
// mostly the same sectors one after the other.
struct UnitGathering {
    struct Entry {
        std::int32_t Id;
        std::int32_t Column;
        std::int32_t Row;
        MapObject* Unit;
    };
    std::uint64_t Revision = 0;  // the tree's when gathered; 0 for none
    ObjectQuadTree::LeafRectangle Sectors{0, -1, 0, -1};
    // A unit once for every sector of the rectangle holding it, by id, then unit, then sector.
    std::vector<Entry> Entries;
    // Two units of one id, whose order in a query's set only its own walk tells.
    bool SharedIds = false;
};

}  // namespace map
