// One epoch of 5,000 objects of a leaf family (ApplyChanges, then Live), through the epoch
// step's own passes (EpochPasses.h) over the objects as the map's index lists them, against
// the same epoch over flat arrays of the same state records: the next state copied over the
// current one with its position and movement published for the sound worker, as ApplyChanges
// publishes them (through common::SeqPublished, no lock), and the epoch stamped, in a plain
// loop. Every object's Live changes its next state, so every ApplyChanges copies the whole
// record and publishes. The same copies made in place, in the objects' own records (states past
// some 800 bytes of other members, a record per object), without publishing, are reported too.
// Keeping each family's states apart from its objects, one after another in creation order,
// measured no faster: the passes still reach every object's front (its flags, queues and
// published motion, three or four lines) and the family's own members, and those lines, not
// where the states lie, bound the epoch.
//
// The flat arrays reach none of the fronts, which every object's step must read. The same
// epoch on records of the objects' size with every word where the objects keep it
// (PlacedRecords.h), asked for ahead as the passes ask for the objects, reads the lines the
// objects' steps must and no other: the strongest loop that does what the epoch must, and the
// baseline of the target.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BaseComponents/SeqPublished.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "PlacedRecords.h"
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
    std::vector<map::MapObject*> index;
    for (const auto& object : objects) {
        index.push_back(object.get());
        // Each Live changes the next state, as a moving object's does.
        auto& effect = static_cast<testsupport::Effect&>(*object);
        effect.Flags |= objects::GameObject::NextStateChanged;
        effect.OnLive = [](testsupport::Effect& self) { self.Flags |= objects::GameObject::NextStateChanged; };
    }
    map::MapObject* const* const begin = index.data();
    map::MapObject* const* const end = begin + index.size();
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        objects::ApplyChangesPass(begin, end);
        objects::LivePass(begin, end, epoch);
        benchmark::ClobberMemory();
    }
}

struct Motion {
    math::vec3 Position;
    math::vec3 Move;
};

void BM_BaselineCopyStates(benchmark::State& state) {
    std::vector<objects::GameObjectState> current(kObjects);
    std::vector<objects::GameObjectState> next(kObjects);
    const auto published = std::make_unique<common::SeqPublished<Motion>[]>(kObjects);
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kObjects; ++i) {
            const math::vec3 move = next[i].Transformation.GetPosition() - current[i].Transformation.GetPosition();
            current[i] = next[i];
            published[i].Publish(Motion{current[i].Transformation.GetPosition(), move});
        }
        for (std::int32_t i = 0; i < kObjects; ++i) {
            next[i].Epoch = epoch;
        }
        benchmark::DoNotOptimize(current.data());
        benchmark::ClobberMemory();
    }
}

// The same copies made in place, in the objects' own records, through the leaf's type, without
// publishing: what the copies alone cost where the records lie.
void BM_CopyStatesInPlace(benchmark::State& state) {
    auto& objects = Objects();
    std::vector<testsupport::Effect*> effects;
    for (const auto& object : objects) {
        effects.push_back(static_cast<testsupport::Effect*>(object.get()));
    }
    std::int32_t epoch = 0;
    for (auto _ : state) {
        ++epoch;
        for (testsupport::Effect* effect : effects) {
            effect->CurrentState() = effect->NextState();
        }
        for (testsupport::Effect* effect : effects) {
            effect->NextState().Epoch = epoch;
        }
        benchmark::ClobberMemory();
    }
}

// The same epoch on records of the objects' size with every word where the objects keep them
// (PlacedRecords.h), asked for ahead as the epoch passes ask for the objects ahead: the copy and
// the publication of the changed state, then the lived epoch and the next state's epoch
// stamped, the script flags, the visible hold and both queue words read, and the next state
// marked changed again, as each object's Live here marks it.
void BM_BaselineCopyStatesInPlacedRecords(benchmark::State& state) {
    using Records = benchrecords::PlacedRecords<testsupport::Effect, objects::GameObjectState>;
    constexpr std::uint32_t kChanged = objects::GameObject::NextStateChanged;
    Objects();  // the desc registry the probe object's construction reads
    const Records records(kObjects);
    if (!records.Placed()) {
        state.SkipWithError("an object's words no longer lie where the records keep them");
        return;
    }
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    for (std::int32_t i = 0; i < kObjects; ++i) {
        records.Current(at(i)).Transformation =
            objects::Transformation(math::vec3(static_cast<float>(i), 0.0f, 0.0f), math::AxisY, 0.0f);
        records.Next(at(i)) = records.Current(at(i));
        records.Front(at(i)).Flags |= kChanged;
    }
    const std::size_t stateBytes = benchrecords::StateSpan(records);
    std::int32_t epoch = 0;
    std::int32_t steps = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kObjects; ++i) {
            benchrecords::AskAppliedAhead(records, i, kObjects, stateBytes);
            auto& front = records.Front(at(i));
            if ((front.Flags & kChanged) != 0) {
                objects::GameObjectState& current = records.Current(at(i));
                const objects::GameObjectState& next = records.Next(at(i));
                const math::vec3 move = next.Transformation.GetPosition() - current.Transformation.GetPosition();
                current = next;
                front.Published.Publish(benchrecords::Motion{current.Transformation.GetPosition(), move});
            }
            front.Flags &= ~kChanged;
        }
        for (std::int32_t i = 0; i < kObjects; ++i) {
            benchrecords::AskLivedAhead(records, i, kObjects);
            auto& front = records.Front(at(i));
            if (front.LivedEpoch == epoch) {
                continue;
            }
            front.LivedEpoch = epoch;
            records.Next(at(i)).Epoch = epoch;
            steps += front.ScriptFlags != 0 ? 1 : 0;
            if (front.VisibleHold > 0) {
                --front.VisibleHold;
            }
            steps += front.Orders != 0 ? 1 : 0;
            steps += front.States != 0 ? 1 : 0;
            front.Flags |= objects::GameObject::Lived | kChanged;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
}

BENCHMARK(BM_ApplyChangesAndLive);
BENCHMARK(BM_CopyStatesInPlace);
BENCHMARK(BM_BaselineCopyStates);
BENCHMARK(BM_BaselineCopyStatesInPlacedRecords);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_ApplyChangesAndLive", "BM_BaselineCopyStates", 0.0},
        {"BM_ApplyChangesAndLive", "BM_CopyStatesInPlace", 0.0},                  // report
        {"BM_ApplyChangesAndLive", "BM_BaselineCopyStatesInPlacedRecords", 3.0},  // target: at most 3
    });
}
