#pragma once
// The search's view of the moving unit for one query: the unit's answers, the map and grid it
// plans on, and the two expansion limits (this search's own and the epoch's shared budget).
// A helper lives on the stack of the query that made it.

#include <cstdint>

#include "GameComponents/map/Cell.h"
#include "GameComponents/map/PathUnit.h"

namespace map {

class GameMap;
class GridMap;

namespace detail {

class PathHelper {
public:
    PathHelper(PathUnit& unit, GameMap* gameMap, GridMap& grid, std::int32_t limit,
               std::int32_t* budget);
    PathHelper(const PathHelper&) = delete;
    PathHelper& operator=(const PathHelper&) = delete;
    virtual ~PathHelper() = default;

    // The unit's plain step test.
    virtual bool CanStep(const CellPtr& from, const CellPtr& to);

    // Inline: the search asks these for every neighbour.
    std::int32_t Estimate(const CellPtr& from, const CellPtr& to) {
        return Unit.GetStepCost(from, to, Grid);
    }
    std::int32_t StepCost(const CellPtr& from, const CellPtr& to) {
        return Unit.GetDetourStepCost(from, to, Grid);
    }

    PathUnit& Unit;
    GameMap* Map;
    GridMap& Grid;
    std::int32_t Limit;     // expansions this search may still make
    std::int32_t* Budget;   // expansions the epoch has left, shared by its searches
};

// The helper of the units' path queries: steps keep clear of other units.
class DetourPathHelper : public PathHelper {
public:
    using PathHelper::PathHelper;

    bool CanStep(const CellPtr& from, const CellPtr& to) override;
};

}  // namespace detail
}  // namespace map
