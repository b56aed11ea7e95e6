// "Spawn" of a truck with four riflemen (no radius) called from Lua, against the same objects made
// in C++ the shortest way: the truck's placement made, the truck and the riflemen created by desc
// names kept at hand with the next ids, each rifleman at its seat, put aboard, the truck activated
// with its riders and queued for the map. The map is emptied between rounds, outside the timing.
// Target: at most 1.2x the baseline's time; the ratio of the means of ten alternated repetitions
// is printed after the runs. The shipped demo mission is made in main and gone before it returns,
// while the process-wide services its objects reach (some first used by the rounds) still live.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Ratios.h"
#include "support/DemoMission.h"

namespace {

constexpr wchar_t Truck[] = L"Units/Vehicles/truck.dsc";
constexpr wchar_t Rifleman[] = L"Units/Infantry/rifleman.dsc";
constexpr int Riflemen = 4;
const math::vec3 Spot(60.0f, 6.0f, -20.0f);

// What a round put on the map leaves it again, its riders with it.
void Empty(const objects::GameObjectPtr& truck) {
    map::GameMap& gameMap = map::GameMap::Instance();
    gameMap.FlushAddedObjects();
    truck->Detach();
    gameMap.RemoveObject(map::MapObjectPtr(truck.get()));
    gameMap.FlushRemovedObjects();
    // As a frame and a turn's end do: the emitters of the gone trucks and the draws' history
    // would otherwise pile up for the whole run.
    partsys::PartSysManager::Instance().Update();
    math::RandomNG::ClearHistory();
}

void BM_CreateInCpp(benchmark::State& bench) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // The names as a caller in C++ keeps them.
    const std::wstring truckName(Truck);
    const std::wstring riflemanName(Rifleman);
    for (auto _ : bench) {
        // Made anew each round, as "Spawn" makes it from each table's position.
        const objects::Transformation placement(Spot, math::AxisY, 0.0f);
        objects::GameObjectPtr truck =
            manager.CreateObjectByDesc(truckName, ++manager.OIDs, manager.GetNullPlayer(), placement);
        auto& carrier = static_cast<objects::Unit&>(*truck);
        for (int i = 0; i < Riflemen; ++i) {
            objects::Transformation seat;
            seat.SetMatrix(carrier.GetSeatPlacement(false));
            const objects::GameObjectPtr rifleman =
                manager.CreateObjectByDesc(riflemanName, ++manager.OIDs, manager.GetNullPlayer(), seat);
            carrier.InsertPassenger(rifleman, -1);
        }
        carrier.AssignCrewLocators();
        // Activates the riflemen aboard as well: each is activated once, as a spawned one is.
        truck->Activate();
        map::GameMap::Instance().AddObject(map::MapObjectPtr(truck.get()));
        bench.PauseTiming();
        Empty(truck);
        // Gone outside the timing, as the spawned truck is.
        truck.reset();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_CreateInCpp)->Unit(benchmark::kMicrosecond);

void BM_SpawnFromLua(benchmark::State& bench) {
    scripts::LuaState state(true);
    scripts::RegisterCommonFunctions(state);
    scripts::RegisterGlobalApi(state);
    state.DoString(L"function Round() return Spawn({desc = 'Units/Vehicles/truck.dsc', position = {60, 6, -20}, "
                   L"cargo = {{desc = 'Units/Infantry/rifleman.dsc', num = 4}}}) end",
                   L"bench");
    for (auto _ : bench) {
        state.GetGlobal("Round");
        state.Call(0, 1);
        const std::int32_t id = static_cast<std::int32_t>(state.ToInteger(-1));
        state.Pop(1);
        bench.PauseTiming();
        objects::GameObject* truck = managers::ObjectManager::FindIndexedObject(id);
        if (truck == nullptr) {
            bench.SkipWithError("Spawn made no truck");
            break;
        }
        Empty(objects::GameObjectPtr(truck));
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_SpawnFromLua)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    // Unless told otherwise, ten repetitions of each side in random alternation, their means
    // compared: on a loaded machine one side run whole while the load changes reads apart from
    // the other by far more than the two differ.
    std::vector<char*> args(argv, argv + argc);
    const bool told = std::any_of(args.begin() + 1, args.end(), [](const char* arg) {
        return std::strncmp(arg, "--benchmark_repetitions", 23) == 0;
    });
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!told) {
        args.insert(args.begin() + 1, {repetitions, interleaving});
    }
    int count = static_cast<int>(args.size());
    return benchratios::Main(count, args.data(), {{"BM_SpawnFromLua", "BM_CreateInCpp", 1.2}});
}
