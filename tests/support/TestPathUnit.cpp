/*
 * Answers the path search's questions about single steps: what one costs and whether it is
 * allowed. Both costs and permissions rest on the terrain speed of the cells, and the permissions
 * add slope, passability and water limits. The counters rise before any early return, so refused
 * steps are counted too.
 */
#include "TestPathUnit.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/GridMap.h"

namespace testsupport {

namespace {

constexpr std::int32_t kImpossible = std::numeric_limits<std::int32_t>::max();

}  // namespace

float TestPathUnit::Speed(const map::Cell& cell) const {
    const std::int32_t type = cell.GetTerrainType();
    return type <= 9 ? Speeds[type] : 0.0f;
}

bool TestPathUnit::IsCellPassable(const map::Cell& cell) const {
    const float minSlope = Human ? 0.8f : 0.9f;
    // The limits differ at their edges: with the defaults, passability 99 passes and 100 fails,
    // while water depth 50 (0.5 m) passes and 51 fails.
    return !(cell.Normal.y + math::Epsilon < minSlope) &&
           cell.GetPassability(Human) < MaxPassability &&
           !(static_cast<float>(cell.WaterDepth) * 0.01f > MaxWaterDepth) &&
           std::fabs(Speed(cell)) > math::Epsilon;
}

std::int32_t TestPathUnit::GetStepCost(const map::CellPtr& from, const map::CellPtr& to,
                                       map::GridMap& /*grid*/) {
    ++Estimates;
    if (!from || !to) {
        return kImpossible;
    }
    const float s = Speed(*from) + Speed(*to);
    // Only a pair with no speed at all is refused here; one stopped cell still yields a cost, and
    // refusing it is left to CanStep.
    if (s <= 0.0f) {
        return kImpossible;
    }
    const float dx = static_cast<float>(to->X - from->X);
    const float dy = static_cast<float>(to->Y - from->Y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const float p = static_cast<float>(to->GetPassability(Human));
    // Neighbours in a row, both at speed 1.0 and passability 0, cost 1 / 2 * 100 * 10 = 500; each
    // point of passability adds 100.
    return math::TruncateToInt32((p * 10.0f + d / s * 100.0f) * 10.0f + 0.5f);
}

std::int32_t TestPathUnit::GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to,
                                             map::GridMap& grid) {
    ++StepCosts;
    if (!from || !to) {
        return kImpossible;
    }
    // Comes after the null check, so the override always receives real cells.
    if (StepCostOverride) {
        return StepCostOverride(*from, *to);
    }
    const float s = Speed(*from) + Speed(*to);
    if (s <= 0.0f) {
        return kImpossible;
    }
    const bool straight = (from->X == to->X || from->Y == to->Y) && grid.Grid.CellSize != 0;
    const float length = straight ? 1.0f : 1.415f;
    const float p = static_cast<float>(to->GetPassability(Human));
    // Steeper targets cost more: a normal of 0.9 instead of 1.0 adds about 100.
    const float c = (1.0f - to->Normal.y + length / s) * 100.0f + p * 10.0f;
    return math::TruncateToInt32(c * 10.0f + 0.5f);
}

bool TestPathUnit::CanStep(const map::CellPtr& from, const map::CellPtr& to,
                           map::GameMap* gameMap, map::GridMap& grid) {
    ++StepTests;
    LastGameMap = gameMap;
    // Both cells must be non-null here, unlike in the cost methods.
    if (grid.IsSearchStart(*from)) {
        // Leaving the start: a unit on bad ground may still move toward better ground.
        const float minSlope = Human ? 0.8f : 0.9f;
        const std::uint8_t p = to->GetPassability(Human);
        // Over the limit, only an improvement is allowed: from passability 120 a step to 110
        // passes, to 120 fails. Water may not get deeper than at the start.
        return !(to->Normal.y + math::Epsilon < minSlope) &&
               !(p >= MaxPassability && p >= from->GetPassability(Human)) &&
               to->WaterDepth <= from->WaterDepth && std::fabs(Speed(*to)) > math::Epsilon;
    }
    if (!IsCellPassable(*to)) {
        return false;
    }
    // A diagonal must not cut a corner: (3,3) to (4,4) also needs (3,4) and (4,3) to exist and be
    // passable.
    if (from->X != to->X && from->Y != to->Y) {
        const map::CellPtr side1 = grid.GetCellAt(from->X, to->Y);
        const map::CellPtr side2 = grid.GetCellAt(to->X, from->Y);
        return side1 && side2 && IsCellPassable(*side1) && IsCellPassable(*side2);
    }
    return true;
}

bool TestPathUnit::CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to,
                                        map::GameMap* gameMap, map::GridMap& grid) {
    // CanStep runs first, so steps into occupied cells still count in StepTests.
    return CanStep(from, to, gameMap, grid) && Occupied.count({to->X, to->Y}) == 0;
}

}  // namespace testsupport
