#pragma once
// A moving unit for the path search's tests: it answers the search with the units' rules
// (slope, passability, water and terrain-speed tests, the cell-distance estimate and the slope
// step cost), without the neighbourhood of other units. Cells listed in Occupied stand for other
// units: the avoiding step test refuses them. The call counters let tests see what the search
// asked.

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "GameComponents/map/PathUnit.h"

namespace testsupport {

class TestPathUnit : public map::PathUnit {
public:
    std::int32_t GetStepCost(const map::CellPtr& from, const map::CellPtr& to,
                             map::GridMap& grid) override;
    std::int32_t GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to,
                                   map::GridMap& grid) override;
    bool CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                 map::GridMap& grid) override;
    bool CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to,
                              map::GameMap* gameMap, map::GridMap& grid) override;

    // The plain cell test of every step after the first.
    bool IsCellPassable(const map::Cell& cell) const;
    float Speed(const map::Cell& cell) const;

    // Terrain speed per terrain type 0..9 (types above 9 are impassable): no-go ground and
    // water stop the unit.
    float Speeds[10] = {0.0f, 0.5f, 1.2f, 1.0f, 0.8f, 0.4f, 0.9f, 1.0f, 0.7f, 0.0f};
    bool Human = false;  // infantry read HumanPassability
    std::int32_t MaxPassability = 100;
    float MaxWaterDepth = 0.5f;  // metres
    // (X, Y) of cells that other units stand on.
    std::set<std::pair<std::int32_t, std::int32_t>> Occupied;
    // When set, replaces the step cost (tests that need particular costs).
    std::function<std::int32_t(const map::Cell&, const map::Cell&)> StepCostOverride;

    std::int32_t Estimates = 0;
    std::int32_t StepCosts = 0;
    std::int32_t StepTests = 0;
    map::GameMap* LastGameMap = nullptr;
};

}  // namespace testsupport
