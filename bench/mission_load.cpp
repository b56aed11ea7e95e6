// Loading the demo mission: Mission::NewMission of its folder (the mission record with the
// players, the map, the object list, the placed items and the splines, under the loader's
// guard), against the strongest honest equivalent without the mission: GameMap::Load of the same
// map folder and the same object list read through ObjectContainer, placed on the map and each
// unit, transient and special object set on its ground, as every peer must before the first
// epoch. The same without the ground's placement is printed too.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSetup.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/ModelCache.h"
#include "DemoMissionMedia.h"
#include "Ratios.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";

using benchmission::Folder;

// The game's folders of the source tree, "Missions/" among them, on the device-less renderer.
struct Media : benchmission::DemoMissionMedia {
    Media() : DemoMissionMedia("mission") {}
};

void BM_NewMission(benchmark::State& state) {
    const Media media;
    benchmission::LoadDemoEveryRound(state);
}
BENCHMARK(BM_NewMission)->Unit(benchmark::kMillisecond);

// Baseline: the same map and objects from caches as cold as a new mission finds them (a mission
// ends by emptying the desc and model caches, and starts by preloading the common descs), with
// or without the objects set on their ground (which reads the ground of each patch they stand
// on).
void MapAndObjects(benchmark::State& state, bool ground) {
    const Media media;
    managers::RegisterObjectClasses();
    map::GameMap& gameMap = map::GameMap::Instance();
    const poly::PolyContext folder = Folder(kDemo);
    const poly::PolyContext work = poly::GetVFS().GetContext(poly::PolyPath(L"./"), false);
    for (auto _ : state) {
        managers::ObjectManager::Instance().Clear();
        gameMap.Clear();
        descs::DescRegistry::Instance().ClearCaches();
        models::ModelCache::Instance().Clear();
        descs::InitializeDescs();
        gameMap.Load(folder, work);
        mission_serial::ObjectContainer list;
        mission_serial::LoadObjectList(list, L"edit/objects.xml", folder);
        std::vector<map::MapObjectPtr> placed(list.Objects.begin(), list.Objects.end());
        gameMap.PlaceAllObjects(placed);
        if (ground) {
            Mission::SetOnTheirGround(list.Objects);
        }
    }
    managers::ObjectManager::Instance().Clear();
    gameMap.Clear();
}

void BM_Baseline_MapAndObjectsOnTheGround(benchmark::State& state) { MapAndObjects(state, true); }
BENCHMARK(BM_Baseline_MapAndObjectsOnTheGround)->Unit(benchmark::kMillisecond);

void BM_Baseline_MapAndObjects(benchmark::State& state) { MapAndObjects(state, false); }
BENCHMARK(BM_Baseline_MapAndObjects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        // target: at most 1.15
        {"BM_NewMission", "BM_Baseline_MapAndObjectsOnTheGround", 1.15},
        {"BM_NewMission", "BM_Baseline_MapAndObjects", 0.0},  // reported
    });
}
