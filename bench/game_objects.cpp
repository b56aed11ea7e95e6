// One epoch of 5,000 objects of a leaf family (ApplyChanges, then Live), called through the base
// as the epoch step calls them, against the same epoch over flat arrays of the same state
// records: the next state copied over the current one and the epoch stamped, in a plain loop.
// Every object's state changed, so every ApplyChanges copies the whole record under the object's
// lock. Measured here: a plain loop over records laid out as the objects hold them (states past
// some 600 bytes of other members) takes about twice the flat arrays' time, and the uncontended
// recursive lock about as much again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"
#include "support/TestGameObjects.h"

namespace {

constexpr std::int32_t kObjects = 5000;

std::vector<common::counted_ptr<objects::GameObject>>& Objects() {
    static std::vector<common::counted_ptr<objects::GameObject>> objects;
    if (objects.empty()) {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Scripts"});
        descs::DescRegistry::Instance().Initialize(true);
        for (std::int32_t id = 1; id <= kObjects; ++id) {
            objects.push_back(testsupport::Effect::Create(
                L"Effects/smoke/house_bigger.dsc", id, managers::GetNullPlayer(),
                objects::Transformation(math::vec3(static_cast<float>(id), 0.0f, 0.0f), math::AxisY, 0.0f)));
        }
    }
    return objects;
}

void BM_ApplyChangesAndLive(benchmark::State& state) {
    auto& objects = Objects();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (const auto& object : objects) {
            object->Flags |= objects::GameObject::NextStateChanged;
            object->ApplyChanges();
        }
        for (const auto& object : objects) {
            object->Live(epoch);
        }
        benchmark::ClobberMemory();
    }
}

void BM_BaselineCopyStates(benchmark::State& state) {
    std::vector<objects::GameObjectState> current(kObjects);
    std::vector<objects::GameObjectState> next(kObjects);
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kObjects; ++i) {
            current[i] = next[i];
        }
        for (std::int32_t i = 0; i < kObjects; ++i) {
            next[i].Epoch = epoch;
        }
        benchmark::DoNotOptimize(current.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ApplyChangesAndLive);
BENCHMARK(BM_BaselineCopyStates);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_ApplyChangesAndLive", "BM_BaselineCopyStates", 3.0},  // target: at most 3
    });
}
