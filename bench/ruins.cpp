// One epoch of 10,000 ruins of the shipped ruin desc through the family template, as the epoch
// step's passes make it (each ruin's ApplyChanges with its next state changed, then each one's
// Live, through the game object's virtual calls, with the objects ahead asked for), against a
// plain loop doing the same work on flat records: the next state copied over the current one
// and its position published with the movement for the sound worker, as ApplyChanges publishes
// it (through common::SeqPublished, no lock), the next state's epoch and the time to live
// counted.
//
// The flat records' loop reaches none of the object's front, which every object's step must
// read: its records of 328 bytes lie packed, so it reads about 6.3 lines a ruin where the
// ruin's two passes must read 10 (the front's two lines in each, the states' five and the line
// of the next state's epoch). The records baselines do the same work on records of the ruin's
// size, in one array on large pages as the ruins' slots lie:
// - the packed records start with the words of the front the passes read (the flags, the lived
//   epoch, the script flags, the visible hold, the words of the two command queues and the
//   published motion), then the two states and the time to live; their words share one line
//   where a ruin's take two, behind the object's bases;
// - the placed records keep every word where a ruin keeps it, found from a real ruin, and so
//   read the lines a ruin's step must and no other.
// Each is timed plainly and with the records ahead asked for as the epoch passes ask for the
// objects ahead (the front eight records ahead, the states four ahead); the placed records
// also with each record's steps called through the table its first word names, as the passes
// call each object's through its class's. The placed records ahead, without the calls, are the
// strongest loop that does what a ruin's step must: the target is the ruin's epoch against it.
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
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/DescRegistry.h"
#include "PlacedRecords.h"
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

struct FlatRuin {
    objects::RuinState Current;
    objects::RuinState Next;
    std::int32_t TimeToLive = kLongLife;
    common::SeqPublished<benchrecords::Motion> Published;
};

void BM_BaselineStateCopies(benchmark::State& state) {
    const benchrecords::RecordsOnLargePages<FlatRuin> ruins(kRuins);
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
            ruin.Published.Publish(benchrecords::Motion{ruin.Current.Transformation.GetPosition(), move});
        }
        for (std::int32_t i = 0; i < kRuins; ++i) {
            FlatRuin& ruin = ruins[static_cast<std::size_t>(i)];
            ruin.Next.Epoch = epoch;
            --ruin.TimeToLive;
        }
        benchmark::ClobberMemory();
    }
}

// The words of an object's front that the passes read, as the packed records keep them.
struct RuinFrontWords {
    std::uint32_t Flags = 0;
    std::int32_t LivedEpoch = 0;
    std::uint32_t ScriptFlags = 0;
    std::int32_t VisibleHold = 0;
    std::uintptr_t Orders = 0;
    std::uintptr_t States = 0;
    common::SeqPublished<benchrecords::Motion> Published;
};

// Records of a ruin's size, the front's words packed at the start, then the two states and the
// time to live.
class PackedRecords {
    struct Head : RuinFrontWords {
        objects::RuinState Current;
        objects::RuinState Next;
        std::int32_t TimeToLive = kLongLife;
    };
    struct Record : Head {
        char Rest[sizeof(objects::Ruin) > sizeof(Head) ? sizeof(objects::Ruin) - sizeof(Head) : 1];
    };

public:
    // The packed words share one line.
    static constexpr std::size_t kFrontBytes = 64;
    explicit PackedRecords(std::size_t count) : m_records(count) {}
    bool Placed() const { return true; }
    RuinFrontWords& Front(std::size_t i) const { return m_records[i]; }
    objects::RuinState& Current(std::size_t i) const { return m_records[i].Current; }
    objects::RuinState& Next(std::size_t i) const { return m_records[i].Next; }
    std::int32_t& TimeToLive(std::size_t i) const { return m_records[i].TimeToLive; }

private:
    benchrecords::RecordsOnLargePages<Record> m_records;
};

// Records of a ruin's size with every word where a ruin keeps it (PlacedRecords.h), and the
// time to live behind the states. A ruin's step cannot lie in fewer lines than these.
class RuinPlacedRecords : public benchrecords::PlacedRecords<objects::Ruin, objects::RuinState> {
    using Base = benchrecords::PlacedRecords<objects::Ruin, objects::RuinState>;

public:
    explicit RuinPlacedRecords(std::size_t count) : Base(count, &kTable) {
        const objects::Ruin ruin;
        m_timeToLive = OffsetIn(ruin, &ruin.TimeToLive);
        m_placed = Base::Placed() && m_timeToLive >= OffsetIn(ruin, &ruin.NextState()) + sizeof(objects::RuinState) &&
                   m_timeToLive + sizeof(std::int32_t) <= sizeof(objects::Ruin);
        for (std::size_t i = 0; i < count && m_placed; ++i) {
            new (Bytes(i) + m_timeToLive) std::int32_t(kLongLife);
        }
    }
    bool Placed() const { return m_placed; }
    std::int32_t& TimeToLive(std::size_t i) const { return At<std::int32_t>(i, m_timeToLive); }

private:
    static const Table kTable;

    std::size_t m_timeToLive = 0;
    bool m_placed = false;
};

// One record's step in each pass, as a ruin's ApplyChanges (with its next state changed) and
// Live do it.
template <class Records>
struct RecordSteps {
    static void Apply(const Records& ruins, std::size_t i) {
        constexpr std::uint32_t kChanged = objects::GameObject::NextStateChanged;
        auto& ruin = ruins.Front(i);
        ruin.Flags |= kChanged;
        if ((ruin.Flags & kChanged) != 0) {
            objects::RuinState& current = ruins.Current(i);
            const objects::RuinState& next = ruins.Next(i);
            const math::vec3 move = next.Transformation.GetPosition() - current.Transformation.GetPosition();
            current = next;
            ruin.Published.Publish(benchrecords::Motion{current.Transformation.GetPosition(), move});
        }
        ruin.Flags &= ~kChanged;
    }
    // After the pass found that the record has not lived the epoch.
    static void Live(const Records& ruins, std::size_t i, std::int32_t epoch, std::int32_t& steps) {
        auto& ruin = ruins.Front(i);
        ruin.LivedEpoch = epoch;
        ruins.Next(i).Epoch = epoch;
        steps += ruin.ScriptFlags != 0 ? 1 : 0;
        if (ruin.VisibleHold > 0) {
            --ruin.VisibleHold;
        }
        steps += ruin.Orders != 0 ? 1 : 0;
        steps += ruin.States != 0 ? 1 : 0;
        --ruins.TimeToLive(i);
        ruin.Flags |= objects::GameObject::Lived;
    }
};

const RuinPlacedRecords::Table RuinPlacedRecords::kTable = {
    [](const Base& ruins, std::size_t i) {
        RecordSteps<RuinPlacedRecords>::Apply(static_cast<const RuinPlacedRecords&>(ruins), i);
    },
    [](const Base& ruins, std::size_t i, std::int32_t epoch, std::int32_t& steps) {
        RecordSteps<RuinPlacedRecords>::Live(static_cast<const RuinPlacedRecords&>(ruins), i, epoch, steps);
    }};

// The records' work, with the records ahead asked for as the epoch passes ask for the objects
// ahead where `ahead` (the front kFrontAhead records ahead, the states kStatesAhead ahead), and
// where `calls` each record's steps called through the table its first word names, as the
// passes call each object's through its class's.
template <class Records, bool ahead, bool calls = false>
void StateCopiesInRecords(benchmark::State& state) {
    using Steps = RecordSteps<Records>;
    const Records ruins(kRuins);
    if (!ruins.Placed()) {
        state.SkipWithError("a ruin's words no longer lie where the records keep them");
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRuins); ++i) {
        ruins.Current(i).Transformation = PlaceOf(static_cast<std::int32_t>(i) + 1);
        ruins.Next(i) = ruins.Current(i);
    }
    const std::size_t stateBytes = benchrecords::StateSpan(ruins);
    const auto at = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    std::int32_t epoch = 0;
    std::int32_t steps = 0;
    for (auto _ : state) {
        ++epoch;
        for (std::int32_t i = 0; i < kRuins; ++i) {
            if constexpr (ahead) {
                benchrecords::AskAppliedAhead(ruins, i, kRuins, stateBytes);
            }
            if constexpr (calls) {
                ruins.TableOf(at(i)).Apply(ruins, at(i));
            } else {
                Steps::Apply(ruins, at(i));
            }
        }
        for (std::int32_t i = 0; i < kRuins; ++i) {
            if constexpr (ahead) {
                benchrecords::AskLivedAhead(ruins, i, kRuins);
            }
            if (ruins.Front(at(i)).LivedEpoch == epoch) {
                continue;
            }
            if constexpr (calls) {
                ruins.TableOf(at(i)).Live(ruins, at(i), epoch, steps);
            } else {
                Steps::Live(ruins, at(i), epoch, steps);
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(steps);
}

void BM_BaselineStateCopiesInRuinRecords(benchmark::State& state) { StateCopiesInRecords<PackedRecords, false>(state); }

void BM_BaselineStateCopiesInRuinRecordsAhead(benchmark::State& state) {
    StateCopiesInRecords<PackedRecords, true>(state);
}

void BM_BaselineStateCopiesInRuinPlacedRecordsAhead(benchmark::State& state) {
    StateCopiesInRecords<RuinPlacedRecords, true>(state);
}

void BM_BaselineStateCopiesInRuinPlacedRecordsAheadCalled(benchmark::State& state) {
    StateCopiesInRecords<RuinPlacedRecords, true, true>(state);
}

BENCHMARK(BM_RuinEpoch);
BENCHMARK(BM_BaselineStateCopies);
BENCHMARK(BM_BaselineStateCopiesInRuinRecords);
BENCHMARK(BM_BaselineStateCopiesInRuinRecordsAhead);
BENCHMARK(BM_BaselineStateCopiesInRuinPlacedRecordsAhead);
BENCHMARK(BM_BaselineStateCopiesInRuinPlacedRecordsAheadCalled);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::Main(argc, argv, {
        {"BM_RuinEpoch", "BM_BaselineStateCopies", 0.0},
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinRecords", 0.0},
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinRecordsAhead", 0.0},
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinPlacedRecordsAhead", 1.5},  // target: under 1.5
        {"BM_RuinEpoch", "BM_BaselineStateCopiesInRuinPlacedRecordsAheadCalled", 0.0},
    });
}
