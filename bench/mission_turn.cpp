// The mission's turn loop over one epoch of the demo map with 500 tanks and 10 of the player's
// records a turn (Mission::Advance: the clock, the network layer's turn with its records through
// the dispatcher, the epoch step with the fog of war's passes, the hand-over of the pending
// records) against the same epoch run directly: the same records made into events, the same
// tracker passes and the same epoch step on the same world.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/CommandRecords.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"
#include "Ratios.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"
#include "support/VisibleEpoch.h"

namespace {

constexpr std::int32_t kTanks = 500;
constexpr std::int32_t kRecordsPerTurn = 10;

struct World {
    World() : mission(L"") {
        testunits::RegisterTestUnitArchives();
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        for (std::int32_t i = 0; i < kTanks; ++i) {
            const math::vec3 at(-130.0f + 7.0f * static_cast<float>(i % 20), 6.0f,
                                10.0f + 8.0f * static_cast<float>(i / 20));
            const objects::GameObjectPtr object = manager.CreateObject(
                L"Units/Tanks/tank_light.dsc", mission.Players[0], objects::Transformation(at, math::AxisY, 0.0f));
            tanks.push_back(object->Id);
            gameMap.AddObject(map::MapObjectPtr(object.get()));
        }
        gameMap.FlushAddedObjects();
        mission.Activate();
        network::Network& net = network::Network::Instance();
        net.ReplayMode = 0;
        net.StartGame();
        managers::TimeManager& clock = managers::TimeManager::Instance();
        clock.GetTimer().SetFixedMode(true);
        clock.GetTimer().Start();
        clock.SetEpoch(0);
        clock.ProcessedEpoch = -1;
    }

    // The turn's orders: each changes a tank's moving behaviour, ten tanks further each turn.
    network::NetCommand Record(std::int32_t i) {
        const std::int32_t tank = tanks[static_cast<std::size_t>(next++ % kTanks)];
        return network::NetCommand{8, tank, i % 2, 0, 0.0f, 0.0f, 0.0f};
    }

    testsupport::DemoMission mission;
    std::vector<std::int32_t> tanks;
    std::int32_t next = 0;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_MissionAdvance(benchmark::State& state) {
    World& world = TheWorld();
    Mission& mission = Mission::Instance();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kRecordsPerTurn; ++i) {
            mission.PostCommand(world.Record(i));
        }
        clock.UpdateWithTime(0.1f);
        benchmark::DoNotOptimize(mission.Advance());
        math::RandomNG::ClearHistory();
        benchmark::ClobberMemory();
    }
}

void BM_BaselineDirectEpoch(benchmark::State& state) {
    World& world = TheWorld();
    Mission& mission = Mission::Instance();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    const std::int32_t player = testsupport::DemoMission::FirstPlayer;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kRecordsPerTurn; ++i) {
            mission.QueueEpochEvent(objects::BuildNetCommand(world.Record(i), player));
        }
        clock.UpdateWithTime(0.1f);
        const std::int32_t turn = clock.ProcessedEpoch + 1;
        clock.ProcessedEpoch = turn;
        testsupport::RunVisibleEpoch(tracker, [&] { mission.Epochs.RunEpoch(turn + 1); });
        math::RandomNG::ClearHistory();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MissionAdvance);
BENCHMARK(BM_BaselineDirectEpoch);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_MissionAdvance", "BM_BaselineDirectEpoch", 1.05},  // target: at most 1.05
    });
}
