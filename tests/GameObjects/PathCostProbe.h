#pragma once
// A path search's questions handed on to a unit, with the cost of every step the search asked
// for kept by the world centres of the step's cells.

#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/PathUnit.h"

namespace movetest {

// A static (uncounted) cell for a test to fill in: the grid deletes only its dynamic cells, so
// the hand-built ones are kept here until the program ends.
inline map::CellPtr LooseCell() {
    static std::deque<map::Cell> cells;
    return map::CellPtr(&cells.emplace_back());
}

// Passes the search's questions on to the unit and keeps what each step cost, by the step's
// cells' world centres.
class CostProbe : public map::PathUnit {
public:
    explicit CostProbe(objects::Unit& unit) : m_unit(&unit) {}

    // One search on the grid from the unit's next position to `goal`, asking the probe.
    static CostProbe Search(map::GridMap& grid, objects::Unit& unit, const math::vec3& goal) {
        CostProbe probe(unit);
        grid.ResetSearchBudget();
        grid.FindPath(unit.NextUnitState().Transformation.GetPosition(), goal, probe);
        return probe;
    }

    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override {
        return m_unit->GetStepCost(from, to, grid);
    }
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) override {
        const std::int32_t cost = m_unit->GetDetourStepCost(from, to, grid);
        Costs[{Key(*from, grid), Key(*to, grid)}] = cost;
        return cost;
    }
    bool CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                 map::GridMap& grid) override {
        return m_unit->CanStep(from, to, gameMap, grid);
    }
    bool CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                              map::GridMap& grid) override {
        return m_unit->CanStepAvoidingUnits(from, to, gameMap, grid);
    }

    // The cost of the step between the cells whose centres lie at (x, z) in the world; -1 when
    // the search never asked.
    std::int32_t Cost(std::pair<int, int> from, std::pair<int, int> to) const {
        const auto found = Costs.find({from, to});
        return found == Costs.end() ? -1 : found->second;
    }

    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, std::int32_t> Costs;

private:
    static std::pair<int, int> Key(const map::Cell& cell, const map::GridMap& grid) {
        return {cell.X - grid.HalfSize, cell.Y - grid.HalfSize};
    }
    objects::Unit* m_unit;
};

}  // namespace movetest
