// One epoch of 1,000 idle riflemen on the demo map (each one's ApplyChanges, then each one's
// Live with the action state machine, the idle animations and the fire-position rule), against
// the same epoch of 1,000 plain units of the tests' soldier family on the same desc and ground,
// which live as any unit does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

constexpr std::int32_t kSoldiers = 1000;
const std::wstring kRifleman = L"Units/Infantry/rifleman.dsc";

objects::Transformation PlaceOf(std::int32_t i) {
    return objects::Transformation(
        math::vec3(-130.0f + 2.0f * static_cast<float>(i % 40), 6.0f, 10.0f + 2.0f * static_cast<float>(i / 40)),
        math::AxisY, 0.0f);
}

struct World {
    World() : mission(L"") {
        testunits::RegisterTestUnitArchives();
        managers::RegisterObjectClasses();
        for (std::int32_t i = 0; i < kSoldiers; ++i) {
            soldiers.emplace_back(
                objects::Soldier::Create(kRifleman, i + 1, mission.Players[i % 2], PlaceOf(i)).get());
            plain.emplace_back(
                testunits::Soldier::Create(kRifleman, kSoldiers + i + 1, mission.Players[i % 2], PlaceOf(i)).get());
        }
        for (const objects::UnitPtr& unit : soldiers) {
            unit->Activate();
        }
        for (const objects::UnitPtr& unit : plain) {
            unit->Activate();
        }
    }

    static void RunEpoch(const std::vector<objects::UnitPtr>& units, std::int32_t& epoch) {
        ++epoch;
        managers::TimeManager::Instance().ProcessedEpoch = epoch;
        for (const objects::UnitPtr& unit : units) {
            unit->ApplyChanges();
        }
        for (const objects::UnitPtr& unit : units) {
            unit->Live(epoch);
        }
        // The idle draws' history would grow for the whole run.
        math::RandomNG::ClearHistory();
    }

    testsupport::DemoMission mission;
    std::vector<objects::UnitPtr> soldiers;
    std::vector<objects::UnitPtr> plain;
    std::int32_t soldierEpoch = 0;
    std::int32_t plainEpoch = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_EpochOf1000IdleSoldiers(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        World::RunEpoch(world.soldiers, world.soldierEpoch);
        benchmark::ClobberMemory();
    }
}

void BM_BaselineEpochOf1000PlainUnits(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        World::RunEpoch(world.plain, world.plainEpoch);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_EpochOf1000IdleSoldiers);
BENCHMARK(BM_BaselineEpochOf1000PlainUnits);

}  // namespace

int main(int argc, char** argv) {
    // The soldiers' epoch should cost under 1.3 times the plain units'.
    return benchratios::Main(argc, argv, {{"BM_EpochOf1000IdleSoldiers", "BM_BaselineEpochOf1000PlainUnits", 1.3}});
}
