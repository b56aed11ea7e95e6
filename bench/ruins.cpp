// One epoch of 10,000 ruins of the shipped ruin desc through the family template, as the epoch
// step's passes make it (each ruin's ApplyChanges with its next state changed, then each one's
// Live, through the game object's virtual calls, with the objects ahead asked for), against a
// plain loop doing the same work on flat records: the next state copied over the current one
// and its position published with the movement for the sound worker, as ApplyChanges publishes
// it (through common::SeqPublished, no lock), the next state's epoch and the time to live
// counted.
//
// A second baseline does the same on records of the ruin's size, laid out in one array on large
// pages as the ruins' slots lie: each starts with the few words of the object's front the passes
// read (the flags, the lived epoch, the script flags, the visible hold, the words of the two
// command queues and the published motion), then the two states and the time to live, as a ruin
// lies. The flat records' loop
// reaches none of the front, which every object's step must read: its records of 328 bytes lie
// packed, so it reads about 6.3 lines a ruin where the ruin's two passes must read 10 (the
// front's two lines in each, the states' five and the line of the next state's epoch).
//
// A third does the records' work with the records ahead asked for as the epoch passes ask for
// the objects ahead (the front eight records ahead, the states four ahead): the strongest of the
// loops that read what every ruin's step must.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "BaseComponents/SeqPublished.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/Slots.h"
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

// A baseline's records in one array on large pages, as the ruins' slots lie (from the heap where
// the system maps none): the baselines pay no more page translations than the ruins do.
template <class Record>
class RecordsOnLargePages {
public:
    explicit RecordsOnLargePages(std::size_t count)
        : m_count(count), m_mapped(objects::MapLargeBlocks(count * sizeof(Record))) {
        void* const at = m_mapped != nullptr ? static_cast<void*>(m_mapped)
                                             : ::operator new(count * sizeof(Record), std::align_val_t{64});
        m_records = static_cast<Record*>(at);
        for (std::size_t i = 0; i < count; ++i) {
            new (m_records + i) Record();
        }
    }
    RecordsOnLargePages(const RecordsOnLargePages&) = delete;
    RecordsOnLargePages& operator=(const RecordsOnLargePages&) = delete;
    ~RecordsOnLargePages() {
        for (std::size_t i = 0; i < m_count; ++i) {
            m_records[i].~Record();
        }
        if (m_mapped != nullptr) {
            objects::UnmapLargeBlocks(m_mapped, m_count * sizeof(Record));
        } else {
            ::operator delete(m_records, std::align_val_t{64});
        }
    }

    Record& operator[](std::size_t i) const { return m_records[i]; }

private:
    std::size_t m_count;
    char* m_mapped;
    Record* m_records = nullptr;
};

void BM_BaselineStateCopies(benchmark::State& state) {
    const RecordsOnLargePages<FlatRuin> ruins(kRuins);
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

struct RuinHead {
    std::uint32_t Flags = 0;
    std::int32_t LivedEpoch = 0;
    std::uint32_t ScriptFlags = 0;
    std::int32_t VisibleHold = 0;
    std::uintptr_t Orders = 0;
    std::uintptr_t States = 0;
    common::SeqPublished<Motion> Published;
    objects::RuinState Current;
    objects::RuinState Next;
    std::int32_t TimeToLive = kLongLife;
};

struct RuinRecord : RuinHead {
    char Rest[sizeof(objects::Ruin) > sizeof(RuinHead) ? sizeof(objects::Ruin) - sizeof(RuinHead) : 1];
};

// The records' work, with the records ahead asked for as the epoch passes ask for the objects
// ahead where `ahead` (the front kFrontAhead records ahead, the states kStatesAhead ahead).
template <bool ahead>
void StateCopiesInRuinRecords(benchmark::State& state) {
    constexpr std::uint32_t kChanged = objects::GameObject::NextStateChanged;
    constexpr std::ptrdiff_t kFrontAhead = objects::epochpasses::kFrontAhead;
    constexpr std::ptrdiff_t kStatesAhead = objects::epochpasses::kStatesAhead;
    const RecordsOnLargePages<RuinRecord> ruins(kRuins);
    for (std::int32_t i = 0; i < kRuins; ++i) {
        ruins[static_cast<std::size_t>(i)].Current.Transformation = PlaceOf(i + 1);
        ruins[static_cast<std::size_t>(i)].Next = ruins[static_cast<std::size_t>(i)].Current;
    }
    const auto ask = [&ruins](std::int32_t i, std::ptrdiff_t distance, const auto& part) {
        if (ahead && i + distance < kRuins) {
            const RuinRecord& record = ruins[static_cast<std::size_t>(i + distance)];
            part(record);
        }
    };
    const auto front = [](const RuinRecord& record) { objects::epochpasses::PrefetchBytes(&record, 64); };
    std::int32_t epoch = 0;
    std::int32_t steps = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kRuins; ++i) {
            ask(i, kFrontAhead, front);
            ask(i, kStatesAhead, [](const RuinRecord& record) {
                objects::epochpasses::PrefetchBytes(&record.Current, 2 * sizeof(objects::RuinState));
            });
            RuinRecord& ruin = ruins[static_cast<std::size_t>(i)];
            ruin.Flags |= kChanged;
            if ((ruin.Flags & kChanged) != 0) {
                const math::vec3 move =
                    ruin.Next.Transformation.GetPosition() - ruin.Current.Transformation.GetPosition();
                ruin.Current = ruin.Next;
                ruin.Published.Publish(Motion{ruin.Current.Transformation.GetPosition(), move});
            }
            ruin.Flags &= ~kChanged;
        }
        for (std::int32_t i = 0; i < kRuins; ++i) {
            ask(i, kFrontAhead, front);
            ask(i, kStatesAhead, [](const RuinRecord& record) { __builtin_prefetch(&record.Next.Epoch); });
            RuinRecord& ruin = ruins[static_cast<std::size_t>(i)];
            if (ruin.LivedEpoch == epoch) {
                continue;
            }
            ruin.LivedEpoch = epoch;
            ruin.Next.Epoch = epoch;
            steps += ruin.ScriptFlags != 0 ? 1 : 0;
            if (ruin.VisibleHold > 0) {
                --ruin.VisibleHold;
            }
            steps += ruin.Orders != 0 ? 1 : 0;
            steps += ruin.States != 0 ? 1 : 0;
            --ruin.TimeToLive;
            ruin.Flags |= objects::GameObject::Lived;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
}

void BM_BaselineStateCopiesInRuinRecords(benchmark::State& state) { StateCopiesInRuinRecords<false>(state); }

void BM_BaselineStateCopiesInRuinRecordsAhead(benchmark::State& state) { StateCopiesInRuinRecords<true>(state); }

BENCHMARK(BM_RuinEpoch);
BENCHMARK(BM_BaselineStateCopies);
BENCHMARK(BM_BaselineStateCopiesInRuinRecords);
BENCHMARK(BM_BaselineStateCopiesInRuinRecordsAhead);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_RuinEpoch", "BM_BaselineStateCopies", 1.5},  // target: under 1.5
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinRecords", 0.0},
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinRecordsAhead", 0.0},
    });
}
