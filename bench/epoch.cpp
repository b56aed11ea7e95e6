// The epoch step over 2,000 objects of mixed kinds and families on the map's index
// (Mission::EpochQueue::RunEpoch: its history line, the flushes, ApplyChanges then Live in index
// order, the sound mark) against a plain loop making the same virtual ApplyChanges and Live calls
// over the objects in the same order. And reading a binary object list of 2,000 objects, each
// rebuilt from its desc, against reading the file's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameCommon/Mission.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/map/GameMap.h"
#include "Ratios.h"
#include "ReadWholeFile.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "support/TestObjectArchive.h"

namespace {

constexpr std::int32_t kObjects = 2000;

// Both Indexed and ListFolder call this, in whichever order the benchmarks run, and the static
// makes the work happen once. The order inside matters: the file system exists before folders are
// mounted, and Descs/ is mounted before the registry is initialised.
void Setup() {
    static const bool done = [] {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Scripts"});
        descs::DescRegistry::Instance().Initialize(true);
        testsupport::RegisterTestFamilies();
        return true;
    }();
    static_cast<void>(done);
}

// In index order; the map's index holds them too.
std::vector<objects::GameObject*>& Indexed() {
    // Filled on the first call and shared afterwards, so both epoch benchmarks step the very same
    // objects.
    static std::vector<objects::GameObject*> order;
    if (order.empty()) {
        Setup();
        map::GameMap& gameMap = map::GameMap::Instance();
        const objects::PlayerPtr none = managers::GetNullPlayer();
        const std::int32_t kinds[] = {objects::GameObject::KindUnit, objects::GameObject::KindTransient,
                                      objects::GameObject::KindSpecial, objects::GameObject::KindHouse,
                                      objects::GameObject::KindStand};
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            const objects::Transformation at(math::vec3(static_cast<float>(id), 0.0f, 0.0f), math::AxisY, 0.0f);
            objects::GameObjectPtr object;
            // Family follows id % 3 and kind id % 5, so all 15 pairings occur. Id 7, for example,
            // is a Ruin (7 % 3 = 1) of KindSpecial (7 % 5 = 2).
            switch (id % 3) {
                case 0: object = objects::GameObjectPtr(testsupport::Effect::Create(L"Effects/smoke/house_bigger.dsc", id, none, at).get()); break;
                case 1: object = objects::GameObjectPtr(testsupport::Ruin::Create(L"Effects/ruins/house_small.dsc", id, none, at).get()); break;
                default: object = objects::GameObjectPtr(testsupport::Shell::Create(L"Mobile/Shells/shell_small.dsc", id, none, at).get()); break;
            }
            // The kind is set before the insert because the index is walked by kind below.
            object->Kind = kinds[id % 5];
            // The local pointer ends with this turn of the loop, so the index's reference is what
            // keeps the object alive; order holds only plain pointers.
            gameMap.ObjectIndex.Insert(map::MapObjectPtr(object.get()));
        }
        gameMap.ObjectIndex.ForKinds(0, map::ObjectBuckets::KindCount - 1, [](map::MapObject* object) {
            order.push_back(static_cast<objects::GameObject*>(object));
        });
    }
    return order;
}

void BM_RunEpoch(benchmark::State& state) {
    // Called for its effect on the map: RunEpoch is passed no objects and finds them through the
    // index.
    Indexed();
    Mission::EpochQueue queue;
    std::int32_t epoch = 0;
    for (auto _ : state) {
        queue.RunEpoch(++epoch);
        // Each epoch adds a history line, so clearing here stops the history growing with the
        // iteration count. The clearing is timed too.
        math::RandomNG::ClearHistory();
        benchmark::ClobberMemory();
    }
}

void BM_BaselineVirtualCalls(benchmark::State& state) {
    const std::vector<objects::GameObject*>& objects = Indexed();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        // Two separate loops, because every object must have applied its changes before the first
        // one lives, as in RunEpoch.
        for (objects::GameObject* object : objects) {
            object->ApplyChanges();
        }
        for (objects::GameObject* object : objects) {
            object->Live(epoch);
        }
        benchmark::ClobberMemory();
    }
}

// The folder is a static, so the file written on the first call stays for both list benchmarks.
// These objects are all of one family and are not inserted into the map's index here.
const testsupport::TempDir& ListFolder() {
    static const testsupport::TempDir dir;
    static const bool written = [] {
        Setup();
        mission_serial::ObjectContainer list;
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            list.Objects.push_back(objects::GameObjectPtr(
                testsupport::Effect::Create(L"Effects/smoke/house_bigger.dsc", id, managers::GetNullPlayer(), {}).get()));
        }
        mission_serial::SaveObjectList(list, L"objects.dat",
                                       poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")));
        return true;
    }();
    static_cast<void>(written);
    return dir;
}

void BM_LoadObjectList(benchmark::State& state) {
    const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(ListFolder().Path().wstring() + L"/"));
    for (auto _ : state) {
        // A new container each time, so letting go of the previous 2,000 objects is timed along
        // with the loading.
        mission_serial::ObjectContainer list;
        mission_serial::LoadObjectList(list, L"objects.dat", folder);
        benchmark::DoNotOptimize(list.Objects.data());
    }
}

void BM_BaselineReadBytes(benchmark::State& state) {
    const std::string file = (ListFolder().Path() / "objects.dat").string();
    for (auto _ : state) {
        ReadWholeFile(file);
    }
}

BENCHMARK(BM_RunEpoch);
BENCHMARK(BM_BaselineVirtualCalls);
BENCHMARK(BM_LoadObjectList);
BENCHMARK(BM_BaselineReadBytes);

}  // namespace

int main(int argc, char** argv) {
    // The names must match the registered benchmarks. With 1.2, a baseline of 100 microseconds
    // allows RunEpoch 120.
    return benchratios::Main(argc, argv, {
        {"BM_RunEpoch", "BM_BaselineVirtualCalls", 1.2},       // target: at most 1.2
        {"BM_LoadObjectList", "BM_BaselineReadBytes", 0.0},   // reported
    });
}
