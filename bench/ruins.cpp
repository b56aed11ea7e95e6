// One epoch of 10,000 ruins of the shipped ruin desc through the family template, as the epoch
// step makes it (each ruin's ApplyChanges with its next state changed, then each one's Live,
// through the game object's virtual calls), against a plain loop doing the same work on flat
// records: the next state copied over the current one under an uncontended
// common::CriticalSection, the next state's epoch and the time to live counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "BaseComponents/CriticalSection.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/DescRegistry.h"
#include "Ratios.h"
#include "support/ShippedMedia.h"

namespace {

constexpr std::int32_t kRuins = 10000;

// Far more epochs than a run takes: every ruin counts down and none dies.
constexpr std::int32_t kLongLife = std::numeric_limits<std::int32_t>::max();

objects::Transformation PlaceOf(std::int32_t i) {
    return objects::Transformation(math::vec3(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)),
                                   math::AxisY, 0.01f * static_cast<float>(i));
}

std::vector<objects::GameObject*>& Ruins() {
    static std::vector<common::counted_ptr<objects::Ruin>> held;
    static std::vector<objects::GameObject*> ruins;
    if (ruins.empty()) {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Scripts"});
        descs::DescRegistry::Instance().Initialize(true);
        managers::RegisterObjectClasses();
        for (std::int32_t id = 1; id <= kRuins; ++id) {
            held.push_back(objects::Ruin::Create(L"Effects/ruins/house_small.dsc", id, managers::GetNullPlayer(),
                                                 PlaceOf(id)));
            held.back()->TimeToLive = kLongLife;
            ruins.push_back(held.back().get());
        }
    }
    return ruins;
}

void BM_RuinEpoch(benchmark::State& state) {
    const std::vector<objects::GameObject*>& ruins = Ruins();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (objects::GameObject* ruin : ruins) {
            ruin->Flags |= objects::GameObject::NextStateChanged;
            ruin->ApplyChanges();
        }
        for (objects::GameObject* ruin : ruins) {
            ruin->Live(epoch);
        }
        benchmark::ClobberMemory();
    }
}

struct FlatRuin {
    objects::RuinState Current;
    objects::RuinState Next;
    std::int32_t TimeToLive = kLongLife;
    common::CriticalSection Lock;
};

void BM_BaselineStateCopies(benchmark::State& state) {
    const auto ruins = std::make_unique<FlatRuin[]>(kRuins);
    for (std::int32_t i = 0; i < kRuins; ++i) {
        ruins[static_cast<std::size_t>(i)].Current.Transformation = PlaceOf(i + 1);
        ruins[static_cast<std::size_t>(i)].Next = ruins[static_cast<std::size_t>(i)].Current;
    }
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kRuins; ++i) {
            FlatRuin& ruin = ruins[static_cast<std::size_t>(i)];
            ruin.Lock.Enter();
            ruin.Current = ruin.Next;
            ruin.Lock.Leave();
        }
        for (std::int32_t i = 0; i < kRuins; ++i) {
            FlatRuin& ruin = ruins[static_cast<std::size_t>(i)];
            ruin.Next.Epoch = epoch;
            --ruin.TimeToLive;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RuinEpoch);
BENCHMARK(BM_BaselineStateCopies);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_RuinEpoch", "BM_BaselineStateCopies", 1.5},  // target: under 1.5
    });
}
