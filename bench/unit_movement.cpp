// Units on the demo map. The grid's path search across the flat land north of the hill with a
// lone light tank answering it as map::PathUnit (its slope, passability, water, terrain
// speed and unit tests, the detour step cost with its penalties, the estimate) against the path
// search tests' own unit on the tank's terrain speeds, whose answers are a few comparisons
// each. And one epoch of 500 light tanks driving back and forth over that land (ApplyChanges,
// then Live with the motion step, in id order) against the same loop over the same tanks
// without the motion step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/TestPathUnit.h"
#include "support/TestUnitArchive.h"

namespace {

constexpr std::int32_t kTanks = 500;
// The lone tank's search, north of the others' ground.
const math::vec3 kFrom(-120.0f, 6.0f, 300.0f);
const math::vec3 kTo(10.0f, 6.0f, 440.0f);

struct World {
    World() : mission(L"") {
        testunits::RegisterTestUnitArchives();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        for (std::int32_t i = 0; i < kTanks; ++i) {
            const math::vec3 at(-130.0f + 7.0f * static_cast<float>(i % 20), 6.0f, 10.0f + 8.0f * static_cast<float>(i / 20));
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Tanks/tank_light.dsc", mission.Players[i % 2], objects::Transformation(at, math::AxisY, 0.0f));
            auto* tank = static_cast<objects::Unit*>(object.get());
            tanks.push_back(objects::UnitPtr(tank));
            starts.push_back(at);
            gameMap.AddObject(map::MapObjectPtr(tank));
        }
        const objects::GameObjectPtr lone = manager.CreateObject(
            L"Units/Tanks/tank_light.dsc", mission.Players[0], objects::Transformation(kFrom, math::AxisY, 0.0f));
        searcher = objects::UnitPtr(static_cast<objects::Unit*>(lone.get()));
        gameMap.AddObject(map::MapObjectPtr(searcher.get()));
        gameMap.FlushAddedObjects();
        mission.Activate();
        searcher->CachePosition();
        for (std::size_t i = 0; i < tanks.size(); ++i) {
            tanks[i]->SetMoveGoal(Turn(i), 0.0f, nullptr);
        }
        // Into the drive: most tanks have found their paths by now.
        for (std::int32_t i = 0; i < 200; ++i) {
            RunEpoch(true);
        }
    }

    // Each tank drives between its start and the point 60 units north-east of it.
    math::vec3 Turn(std::size_t i) {
        const bool out = (++legs[i] % 2) == 1;
        return out ? starts[i] + math::vec3(40.0f, 0.0f, 45.0f) : starts[i];
    }

    void RunEpoch(bool motion) {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        map::GameMap::Instance().Paths.ResetSearchBudget();
        for (const objects::UnitPtr& tank : tanks) {
            tank->ApplyChanges();
        }
        for (const objects::UnitPtr& tank : tanks) {
            if (motion) {
                tank->Live(epoch);
            } else {
                tank->GameObject::Live(epoch);
            }
        }
        for (std::size_t i = 0; i < tanks.size(); ++i) {
            if ((tanks[i]->MovingFlags & objects::Unit::MoveUnderWay) == 0) {
                tanks[i]->SetMoveGoal(Turn(i), 0.0f, nullptr);
            }
        }
    }

    testsupport::DemoMission mission;
    std::vector<objects::UnitPtr> tanks;
    // Alone on its ground: it plans around no other unit.
    objects::UnitPtr searcher;
    std::vector<math::vec3> starts;
    std::vector<std::int32_t> legs = std::vector<std::int32_t>(kTanks, 0);
    std::int32_t epoch = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FindPathTank(benchmark::State& state) {
    World& world = TheWorld();
    objects::Unit& tank = *world.searcher;
    map::GridMap& grid = map::GameMap::Instance().Paths;
    std::int64_t points = 0;
    for (auto _ : state) {
        grid.ResetSearchBudget();
        const map::PathPtr path = grid.FindPath(kFrom, kTo, tank);
        points += path ? static_cast<std::int64_t>(path->GetPointCount()) : 0;
    }
    state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}

void BM_BaselineFindPathTestUnit(benchmark::State& state) {
    World& world = TheWorld();
    const objects::UnitDesc& desc = world.searcher->GetUnitDesc();
    common::counted_ptr<testsupport::TestPathUnit> unit(new testsupport::TestPathUnit);
    for (std::size_t t = 0; t < objects::UnitDesc::TerrainCount; ++t) {
        unit->Speeds[t] = desc.TerrainDescriptors[t].MaxSpeed;
    }
    unit->MaxPassability = desc.MaxPassability;
    map::GridMap& grid = map::GameMap::Instance().Paths;
    std::int64_t points = 0;
    for (auto _ : state) {
        grid.ResetSearchBudget();
        const map::PathPtr path = grid.FindPath(kFrom, kTo, *unit);
        points += path ? static_cast<std::int64_t>(path->GetPointCount()) : 0;
    }
    state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}

void BM_EpochOf500DrivingTanks(benchmark::State& state) {
    World& world = TheWorld();
    std::int64_t driving = 0;
    for (auto _ : state) {
        world.RunEpoch(true);
        for (const objects::UnitPtr& tank : world.tanks) {
            driving += tank->NextUnitState().MovingState == objects::Unit::UMS_Moving;
        }
    }
    state.counters["driving"] = benchmark::Counter(static_cast<double>(driving), benchmark::Counter::kAvgIterations);
}

void BM_BaselineEpochWithoutMotion(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        world.RunEpoch(false);
    }
}

BENCHMARK(BM_FindPathTank);
BENCHMARK(BM_BaselineFindPathTestUnit);
// A fixed count of epochs: the tanks' drive goes on from one iteration to the next, and a count
// chosen by the timing would measure a different stretch of it each run.
constexpr std::int64_t kEpochs = 300;
BENCHMARK(BM_EpochOf500DrivingTanks)->Unit(benchmark::kMillisecond)->Iterations(kEpochs);
BENCHMARK(BM_BaselineEpochWithoutMotion)->Unit(benchmark::kMillisecond)->Iterations(kEpochs);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_FindPathTank", "BM_BaselineFindPathTestUnit", 1.5},              // target: at most 1.5
        {"BM_EpochOf500DrivingTanks/iterations:300", "BM_BaselineEpochWithoutMotion/iterations:300", 0.0},  // reported; the epoch within 5 ms
    });
}
