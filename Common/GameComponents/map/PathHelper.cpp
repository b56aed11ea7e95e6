/*
 * Passes the search's step test to the unit with the query's map and grid; the derived helper
 * changes only that test, so both cost functions stay the same.
 */
#include "GameComponents/map/PathHelper.h"

#include "GameComponents/map/PathUnit.h"

namespace map::detail {

PathHelper::PathHelper(PathUnit& unit, GameMap* gameMap, GridMap& grid, std::int32_t limit,
                       std::int32_t* budget)
    : Unit(unit), Map(gameMap), Grid(grid), Limit(limit), Budget(budget) {}

bool PathHelper::CanStep(const CellPtr& from, const CellPtr& to) {
    return Unit.CanStep(from, to, Map, Grid);
}

bool DetourPathHelper::CanStep(const CellPtr& from, const CellPtr& to) {
    return Unit.CanStepAvoidingUnits(from, to, Map, Grid);
}

}  // namespace map::detail
