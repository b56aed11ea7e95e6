// One epoch of 10,000 ruins of the shipped ruin desc through the family template, as the epoch
// step's passes make it (each ruin's ApplyChanges with its next state changed, then each one's
// Live, through the game object's virtual calls, with the objects ahead asked for), against a
// plain loop doing the same work on flat records: the next state copied over the current one
// and its position published with the movement for the sound worker, as ApplyChanges publishes
// it (through common::SeqPublished, no lock), the next state's epoch and the time to live
// counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "BaseComponents/SeqPublished.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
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

// As the map's index lists them for the epoch step.
std::vector<map::MapObject*>& Ruins() {
    static std::vector<common::counted_ptr<objects::Ruin>> held;
    static std::vector<map::MapObject*> ruins;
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
    const std::vector<map::MapObject*>& ruins = Ruins();
    map::MapObject* const* const begin = ruins.data();
    map::MapObject* const* const end = begin + ruins.size();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        objects::epochpasses::ForEachAhead(begin, end, objects::epochpasses::AppliedStates,
                                           [](objects::GameObject& ruin) {
                                               ruin.Flags |= objects::GameObject::NextStateChanged;
                                               ruin.ApplyChanges();
                                           });
        objects::LivePass(begin, end, epoch);
        benchmark::ClobberMemory();
    }
}

struct Motion {
    math::vec3 Position;
    math::vec3 Move;
};

struct FlatRuin {
    objects::RuinState Current;
    objects::RuinState Next;
    std::int32_t TimeToLive = kLongLife;
    common::SeqPublished<Motion> Published;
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
            const math::vec3 move =
                ruin.Next.Transformation.GetPosition() - ruin.Current.Transformation.GetPosition();
            ruin.Current = ruin.Next;
            ruin.Published.Publish(Motion{ruin.Current.Transformation.GetPosition(), move});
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
