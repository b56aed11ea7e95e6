#pragma once
// The records baselines of the epoch benchmarks: records of an object's size in one array on
// large pages, as the objects' slots lie (from the heap where the system maps none), so that a
// baseline pays no more page translations than the objects do.
//
// PlacedRecords keeps every word the epoch passes read where the object keeps it, found from a
// real object of the type: the front's words in the object's first two lines behind its bases
// (the flags and the queue words in the first, the lived epoch, the script flags, the visible
// hold and, right behind it as the game object declares it, the published motion in the
// second), and the two states where the family template placed them. A loop over them reads
// the lines an object's epoch step must and no other.

#include <cstddef>
#include <cstdint>
#include <new>

#include "BaseComponents/SeqPublished.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/core/Slots.h"

namespace benchrecords {

// What the records publish, as the objects publish their motion.
struct Motion {
    math::vec3 Position;
    math::vec3 Move;
};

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

// Records of Object's size with its words where Object keeps them; State is its family's state.
template <class Object, class State>
class PlacedRecords {
public:
    // The steps of the records' class, which each record's first word names as an object's
    // names its class's table.
    struct Table {
        void (*Apply)(const PlacedRecords& records, std::size_t i);
        void (*Live)(const PlacedRecords& records, std::size_t i, std::int32_t epoch, std::int32_t& steps);
    };
    struct Words {
        const Table* Class = nullptr;
        char Bases[32];
        std::uint32_t Flags = 0;
        std::uint32_t Places = 0;
        std::uintptr_t Orders = 0;
        std::uintptr_t States = 0;
        std::int32_t Kind = 0;
        std::uint32_t Flags2 = 0;
        std::int32_t LivedEpoch = 0;
        std::uint32_t ScriptFlags = 0;
        std::int32_t VisibleHold = 0;
        common::SeqPublished<Motion> Published;
    };
    // The front's two lines, as the passes ask for them.
    static constexpr std::size_t kFrontBytes = objects::epochpasses::kFrontBytes;

    // `table` is the one every record's first word names. Placed() is false where the object's
    // words no longer lie as Words keeps them.
    explicit PlacedRecords(std::size_t count, const Table* table = nullptr) : m_records(count) {
        const Object object;
        m_current = OffsetIn(object, &object.CurrentState());
        m_next = OffsetIn(object, &object.NextState());
        m_placed = OffsetIn(object, &object.Flags) == offsetof(Words, Flags) &&
                   OffsetIn(object, &object.OrderQueue) == offsetof(Words, Orders) &&
                   OffsetIn(object, &object.StateQueue) == offsetof(Words, States) &&
                   OffsetIn(object, &object.LivedEpoch) == offsetof(Words, LivedEpoch) &&
                   OffsetIn(object, &object.ScriptFlags) == offsetof(Words, ScriptFlags) &&
                   OffsetIn(object, &object.VisibleHold) == offsetof(Words, VisibleHold) &&
                   sizeof(Words) <= m_current && m_current + sizeof(State) <= m_next &&
                   m_next + sizeof(State) <= sizeof(Object);
        for (std::size_t i = 0; i < count; ++i) {
            char* const record = m_records[i].Bytes;
            (new (record) Words())->Class = table;
            new (record + m_current) State();
            new (record + m_next) State();
        }
    }
    bool Placed() const { return m_placed; }

    const Table& TableOf(std::size_t i) const { return *Front(i).Class; }
    Words& Front(std::size_t i) const { return *std::launder(reinterpret_cast<Words*>(m_records[i].Bytes)); }
    State& Current(std::size_t i) const { return At<State>(i, m_current); }
    State& Next(std::size_t i) const { return At<State>(i, m_next); }
    // A word of the record that the user placed with placement new at the object's offset.
    template <class T>
    T& At(std::size_t i, std::size_t offset) const {
        return *std::launder(reinterpret_cast<T*>(m_records[i].Bytes + offset));
    }
    // Where the word lies in the object.
    static std::size_t OffsetIn(const Object& object, const void* word) {
        return static_cast<std::size_t>(static_cast<const char*>(word) - reinterpret_cast<const char*>(&object));
    }
    char* Bytes(std::size_t i) const { return m_records[i].Bytes; }

private:
    struct alignas(64) Record {
        char Bytes[sizeof(Object)];
    };

    RecordsOnLargePages<Record> m_records;
    std::size_t m_current = 0;
    std::size_t m_next = 0;
    bool m_placed = false;
};

// The bytes from record 0's current state to the end of its next, which the apply pass asks
// for as it asks for an object's two states.
template <class Records>
std::size_t StateSpan(const Records& records) {
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&records.Next(0) + 1) -
                                    reinterpret_cast<const char*>(&records.Current(0)));
}

// The requests the epoch passes make at record i of `count` for the records ahead: the front
// kFrontAhead records ahead, and the states kStatesAhead ahead (both, `stateBytes` of them, for
// the apply pass; the next state's epoch for the live pass). Inline always, as the passes' own
// requests are: the compiler drops a call of a function that only prefetches.
template <class Records>
[[gnu::always_inline]] inline void AskFrontAhead(const Records& records, std::ptrdiff_t i, std::ptrdiff_t count) {
    constexpr std::ptrdiff_t ahead = objects::epochpasses::kFrontAhead;
    if (i + ahead < count) {
        objects::epochpasses::PrefetchBytes(&records.Front(static_cast<std::size_t>(i + ahead)), Records::kFrontBytes);
    }
}
template <class Records>
[[gnu::always_inline]] inline void AskAppliedAhead(const Records& records, std::ptrdiff_t i, std::ptrdiff_t count,
                                                   std::size_t stateBytes) {
    constexpr std::ptrdiff_t ahead = objects::epochpasses::kStatesAhead;
    AskFrontAhead(records, i, count);
    if (i + ahead < count) {
        objects::epochpasses::PrefetchBytes(&records.Current(static_cast<std::size_t>(i + ahead)), stateBytes);
    }
}
template <class Records>
[[gnu::always_inline]] inline void AskLivedAhead(const Records& records, std::ptrdiff_t i, std::ptrdiff_t count) {
    constexpr std::ptrdiff_t ahead = objects::epochpasses::kStatesAhead;
    AskFrontAhead(records, i, count);
    if (i + ahead < count) {
        __builtin_prefetch(&records.Next(static_cast<std::size_t>(i + ahead)).Epoch);
    }
}

}  // namespace benchrecords
