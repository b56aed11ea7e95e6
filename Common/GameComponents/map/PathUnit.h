#pragma once
// What the path search asks of the unit it plans for: the map cannot include the object model,
// so a moving unit (objects::Unit; tests implement their own in tests/support/) answers the
// search through this role interface. The search decides nothing about what a unit is: which
// steps it may take, what they cost and how far the goal seems are all the unit's.
//
// The cells are counted handles of neighbouring cells (the estimate's `to` is the goal); the
// search's start cell is the one for which GridMap::IsSearchStart holds. Costs are int32 values >= 0, the
// largest int32 standing for an impossible step or a missing cell. Nothing is thrown.

#include <cstdint>

#include "BaseComponents/Counted.h"
#include "GameComponents/map/Cell.h"

namespace map {

class GameMap;
class GridMap;

class PathUnit : public virtual common::basic_counted {
public:
    // The estimated cost from `from` to the goal `to`.
    virtual std::int32_t GetStepCost(const CellPtr& from, const CellPtr& to, GridMap& grid) = 0;
    // The cost of the one step from `from` to its neighbour `to`.
    virtual std::int32_t GetDetourStepCost(const CellPtr& from, const CellPtr& to,
                                           GridMap& grid) = 0;
    // Whether the unit may step from `from` to its neighbour `to`. `gameMap` is the map that
    // owns the grid, null for a grid of its own.
    virtual bool CanStep(const CellPtr& from, const CellPtr& to, GameMap* gameMap,
                         GridMap& grid) = 0;
    // CanStep, also keeping clear of the other units near the unit.
    virtual bool CanStepAvoidingUnits(const CellPtr& from, const CellPtr& to, GameMap* gameMap,
                                      GridMap& grid) = 0;
};

}  // namespace map
