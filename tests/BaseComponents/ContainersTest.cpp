#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/CriticalSection.h"
#include "BaseComponents/GrowArray.h"
#include "BaseComponents/Owned.h"
#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/SortedPtrSet.h"

namespace {

// A counted object that tells how often objects of its kind were destroyed.
struct Tracked : common::basic_counted {
    explicit Tracked(std::int32_t id = 0) : Id(id) {}
    ~Tracked() override { ++destroyed; }
    std::int32_t Id;
    static inline int destroyed = 0;
};

struct Counting : ::testing::Test {
    void SetUp() override { Tracked::destroyed = 0; }
};

TEST_F(Counting, LastReleaseDeletesOnceThroughTheVirtualDestructor) {
    {
        common::counted_ptr<common::basic_counted> base(new Tracked);
        common::counted_ptr<common::basic_counted> second = base;
        EXPECT_EQ(base->RefCount(), 2);
        common::ReleaseCounted(second);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(Tracked::destroyed, 0);
    }
    EXPECT_EQ(Tracked::destroyed, 1);

    // A copy of a counted object is a new object without references.
    Tracked original;
    common::counted_ptr<Tracked> ref(&original);
    Tracked copy(original);
    EXPECT_EQ(copy.RefCount(), 0);
    ref.detach();
}

TEST_F(Counting, SelfAssignmentKeepsTheObject) {
    common::counted_ptr<Tracked> ref(new Tracked);
    common::ResetCounted(ref, ref.get());
    common::AssignCounted(ref, ref);
    EXPECT_EQ(Tracked::destroyed, 0);
    EXPECT_EQ(ref->RefCount(), 1);

    common::counted_ptr<Tracked> other(new Tracked);
    common::AssignCounted(ref, other);  // the old object's last reference goes
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(other->RefCount(), 2);
    common::ResetCounted(ref, static_cast<Tracked*>(nullptr));
    EXPECT_EQ(other->RefCount(), 1);
}

TEST_F(Counting, SortedPtrSetInsertAndEraseKeepCountsExact) {
    common::counted_ptr<Tracked> a(new Tracked(5));
    common::counted_ptr<Tracked> sameKey(new Tracked(5));
    {
        common::SortedPtrSet<Tracked> set;
        for (int id : {9, 1, 7, 3}) {
            EXPECT_TRUE(set.Insert(new Tracked(id)));  // the set takes the only reference
        }
        EXPECT_TRUE(set.Insert(a));
        EXPECT_EQ(a->RefCount(), 2);

        const auto again = set.Insert(a);
        EXPECT_FALSE(again);
        EXPECT_EQ(again.position, 2u);
        EXPECT_EQ(a->RefCount(), 2);

        EXPECT_FALSE(set.Erase(sameKey));  // same key, different object
        EXPECT_FALSE(set.Erase(new Tracked(4)));  // absent: its only reference is released
        EXPECT_EQ(Tracked::destroyed, 1);
        EXPECT_FALSE(set.Insert(nullptr));

        std::vector<std::int32_t> ids;
        for (const auto& p : set) {
            ids.push_back(p->Id);
        }
        EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 5, 7, 9}));

        const auto erased = set.Erase(set[0]);  // its last reference
        EXPECT_TRUE(erased);
        EXPECT_EQ(erased.position, 0u);
        EXPECT_EQ(Tracked::destroyed, 2);
        EXPECT_TRUE(set.Erase(a));
        EXPECT_EQ(a->RefCount(), 1);
        EXPECT_TRUE(set.Insert(a));
    }
    // The set's destruction released every member once.
    EXPECT_EQ(Tracked::destroyed, 5);
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(sameKey->RefCount(), 1);
}

TEST_F(Counting, SortedPtrSetFindsEachObjectAmongEqualKeys) {
    common::SortedPtrSet<Tracked> set;
    std::vector<common::counted_ptr<Tracked>> twins;
    for (int i = 0; i < 4; ++i) {
        twins.emplace_back(new Tracked(7));
        EXPECT_TRUE(set.Insert(twins.back()));
        EXPECT_EQ(set[0], twins.back());  // the newest equal key goes first
    }
    set.Insert(new Tracked(6));
    set.Insert(new Tracked(8));

    // Objects deep inside the run of equal keys are found, not only its first one.
    for (const auto& twin : twins) {
        EXPECT_TRUE(set.Contains(twin.get()));
        EXPECT_FALSE(set.Insert(twin));
        EXPECT_EQ(twin->RefCount(), 2);
    }
    EXPECT_EQ(set.Size(), 6u);
    EXPECT_TRUE(set.Erase(twins[0]));  // the last of the run
    EXPECT_TRUE(set.Erase(twins[2]));  // the middle
    EXPECT_FALSE(set.Erase(twins[2]));
    EXPECT_EQ(twins[0]->RefCount(), 1);
    EXPECT_EQ(twins[2]->RefCount(), 1);
    EXPECT_EQ(set[1], twins[3]);
    EXPECT_EQ(set[2], twins[1]);
    EXPECT_EQ(set[3]->Id, 8);

    set.Clear();
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(twins[1]->RefCount(), 1);
    EXPECT_EQ(Tracked::destroyed, 2);
}

// A query's set made at once from what it found (any order, repeats, nulls) is the set that
// inserting them one by one gives, equal keys included, and holds one reference per member.
TEST_F(Counting, SortedPtrSetAssignIsOneInsertAfterAnother) {
    std::vector<common::counted_ptr<Tracked>> objects;
    for (const std::int32_t id : {5, 3, 9, 3, 1, 3, 7}) {
        objects.emplace_back(new Tracked(id));
    }
    std::vector<Tracked*> found;
    for (const std::size_t i : {2u, 0u, 1u, 2u, 3u, 6u, 1u, 4u, 5u, 0u, 3u}) {
        found.push_back(objects[i].get());
    }
    found.insert(found.begin() + 3, nullptr);
    common::SortedPtrSet<Tracked> inserted;
    for (Tracked* p : found) {
        inserted.Insert(common::counted_ptr<Tracked>(p));
    }
    common::SortedPtrSet<Tracked> assigned;
    assigned.Insert(new Tracked(4));  // replaced
    assigned.Assign(found);
    ASSERT_EQ(assigned.Size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(assigned[i], inserted[i]) << i;
    }
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(objects[1]->RefCount(), 3);  // the vector and each set once

    assigned.Assign(std::vector<Tracked*>());
    EXPECT_TRUE(assigned.Empty());
    EXPECT_EQ(objects[1]->RefCount(), 2);
}

// The same for queries of many finds, which the set sorts by their keys' digits or, where the
// keys span few values, places by their ranks: keys of every sign and width, distinct objects
// sharing a key (kept in reverse order of first appearance), repeats and nulls; a query whose
// finds all share one key; a narrow span of keys across zero, and the same with two distinct
// objects of one key.
TEST_F(Counting, SortedPtrSetAssignOfManyFindsIsOneInsertAfterAnother) {
    const std::vector<std::int32_t> mixed = {7, -3, 1 << 20, 7, std::numeric_limits<std::int32_t>::min(), 0,
                                             std::numeric_limits<std::int32_t>::max(), -3, 65536, 255, 256, 7};
    const std::vector<std::vector<std::int32_t>> cases = {
        mixed,
        std::vector<std::int32_t>(20, 42),
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
        {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
        {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 3},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<common::counted_ptr<Tracked>> objects;
        for (const std::int32_t id : cases[c]) {
            objects.emplace_back(new Tracked(id));
        }
        // Every object three times over in a scrambled order, with a null among them (the counts
        // of objects are prime to the scramble's step).
        std::vector<Tracked*> found;
        for (std::size_t round = 0; round < 3; ++round) {
            for (std::size_t i = 0; i < objects.size(); ++i) {
                found.push_back(objects[(i * 7 + round * 5) % objects.size()].get());
            }
        }
        found.insert(found.begin() + 17, nullptr);
        common::SortedPtrSet<Tracked> inserted;
        for (Tracked* p : found) {
            inserted.Insert(common::counted_ptr<Tracked>(p));
        }
        common::SortedPtrSet<Tracked> assigned;
        assigned.Assign(found);
        ASSERT_EQ(assigned.Size(), objects.size()) << c;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(assigned[i], inserted[i]) << c << ": " << i;
            EXPECT_EQ(objects[i]->RefCount(), 3) << c << ": " << i;
        }
    }
    std::size_t made = 0;
    for (const std::vector<std::int32_t>& ids : cases) {
        made += ids.size();
    }
    EXPECT_EQ(Tracked::destroyed, static_cast<int>(made));
}

// A query of a few finds (listed, or handed over) gives the set that inserting them one by one
// gives, whichever way their ranks are counted: keys packed with their order of appearance where
// they span fewer than 2^27 values, compared apart where they span more. Cases: distinct objects
// sharing a key with a repeat among them, keys of every sign and width, spans just below and at
// the packed limit, one find, sixteen.
TEST_F(Counting, SortedPtrSetAssignOfAFewFindsIsOneInsertAfterAnother) {
    constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
    const std::vector<std::vector<std::int32_t>> cases = {
        {9, 4, 9, 1, 4, 9},
        {kHigh, -3, kLow, 0, 7, -3},
        {5, 5 + (1 << 27) - 1, 6, 5},
        {5, 5 + (1 << 27), 6, 5},
        {-(1 << 26), (1 << 26) - 1, 0, -(1 << 26)},
        {42},
        {16, 3, 14, 1, 12, 5, 10, 7, 8, 9, 6, 11, 4, 13, 2, 15},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<common::counted_ptr<Tracked>> objects;
        for (const std::int32_t id : cases[c]) {
            objects.emplace_back(new Tracked(id));
        }
        // The first object found again last, as a query of several sectors may find it.
        std::vector<Tracked*> found;
        std::vector<std::pair<std::int32_t, Tracked*>> listed;
        for (std::size_t i = 0; i <= objects.size() && found.size() < 16; ++i) {
            found.push_back(objects[i % objects.size()].get());
            listed.emplace_back(found.back()->Id, found.back());
        }
        common::SortedPtrSet<Tracked> inserted;
        for (Tracked* p : found) {
            inserted.Insert(common::counted_ptr<Tracked>(p));
        }
        common::SortedPtrSet<Tracked> assigned;
        assigned.Assign(found);
        common::SortedPtrSet<Tracked> fromList;
        fromList.Insert(new Tracked(3));  // replaced
        std::vector<std::int32_t> keys = cases[c];
        std::sort(keys.begin(), keys.end());
        const bool tied = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
        EXPECT_EQ(fromList.AssignListedTied(listed), tied) << c;
        ASSERT_EQ(assigned.Size(), objects.size()) << c;
        ASSERT_EQ(fromList.Size(), objects.size()) << c;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(assigned[i], inserted[i]) << c << ": " << i;
            EXPECT_EQ(fromList[i], inserted[i]) << c << ": " << i;
        }
    }
}

// A query that keeps only some of its finds gives the set that assigning them all and erasing
// the others gives, the others never becoming members (the set held the only reference to one
// of them); where distinct objects share a key it keeps every find and says so.
TEST_F(Counting, SortedPtrSetAssignFoundKeptIsAssignThenErase) {
    struct Case {
        std::vector<std::int32_t> ids;
        bool tied;
    };
    const std::vector<Case> cases = {
        {{9, 4, 6, 1, 8}, false},
        {{30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12}, false},
        {{5, 2, 5, 7}, true},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::vector<common::counted_ptr<Tracked>> objects;
        for (const std::int32_t id : cases[c].ids) {
            objects.emplace_back(new Tracked(id));
        }
        // Every object twice, with a null; the odd ids are not wanted.
        std::vector<Tracked*> found;
        for (std::size_t round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < objects.size(); ++i) {
                found.push_back(objects[(i * 3 + round) % objects.size()].get());
            }
        }
        found.insert(found.begin() + 2, nullptr);
        const auto wanted = [](const Tracked& t) { return t.Id % 2 == 0; };
        common::SortedPtrSet<Tracked> expected;
        expected.Assign(found);
        if (!cases[c].tied) {
            for (const common::counted_ptr<Tracked>& p : objects) {
                if (!wanted(*p)) {
                    expected.Erase(p);
                }
            }
        }
        common::SortedPtrSet<Tracked> kept;
        kept.Insert(new Tracked(3));  // replaced
        const int destroyed = Tracked::destroyed;
        const bool tied = kept.AssignFoundKept(
            [&found](const auto& add) {
                for (Tracked* p : found) {
                    add(p == nullptr ? 0 : p->Id, p);
                }
            },
            wanted);
        EXPECT_EQ(tied, cases[c].tied) << c;
        EXPECT_EQ(Tracked::destroyed, destroyed + 1) << c;
        ASSERT_EQ(kept.Size(), expected.Size()) << c;
        for (std::size_t i = 0; i < kept.Size(); ++i) {
            EXPECT_EQ(kept[i], expected[i]) << c << ": " << i;
        }
        for (const common::counted_ptr<Tracked>& p : objects) {
            EXPECT_EQ(p->RefCount(), (cases[c].tied || wanted(*p)) ? 3 : 1) << c << ": " << p->Id;
        }
    }
}

// A query that finds again what the set alone keeps alive (a set refilled from the raw
// pointers of its own members) keeps those objects; the keyed form takes the keys as given.
TEST_F(Counting, SortedPtrSetAssignKeepsTheMembersItFindsAgain) {
    common::SortedPtrSet<Tracked> set;
    set.Insert(new Tracked(8));
    set.Insert(new Tracked(2));
    set.Insert(new Tracked(5));
    const std::vector<Tracked*> again = {set[2].get(), set[0].get()};
    set.Assign(again);
    EXPECT_EQ(Tracked::destroyed, 1);
    ASSERT_EQ(set.Size(), 2u);
    EXPECT_EQ(set[0]->Id, 2);
    EXPECT_EQ(set[1]->Id, 8);
    EXPECT_EQ(set[0]->RefCount(), 1);

    const std::vector<std::pair<std::int32_t, Tracked*>> keyed = {
        {8, set[1].get()}, {2, set[0].get()}, {8, set[1].get()}, {3, nullptr}};
    set.AssignKeyed(keyed);
    EXPECT_EQ(Tracked::destroyed, 1);
    ASSERT_EQ(set.Size(), 2u);
    EXPECT_EQ(set[0]->Id, 2);
    EXPECT_EQ(set[1]->Id, 8);
    EXPECT_EQ(set[1]->RefCount(), 1);
}

TEST(GrowArray, StartsAtEightAndDoubles) {
    common::GrowArray<int> array;
    EXPECT_EQ(array.Capacity(), 0u);
    std::vector<int> values(40);
    std::vector<std::size_t> capacities;
    for (int& v : values) {
        array.PushBack(&v);
        capacities.push_back(array.Capacity());
    }
    EXPECT_EQ(capacities[0], 8u);
    EXPECT_EQ(capacities[7], 8u);
    EXPECT_EQ(capacities[8], 16u);
    EXPECT_EQ(capacities[16], 32u);
    EXPECT_EQ(capacities[32], 64u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(array[i], &values[i]);
    }

    array.Reserve(64);  // not above the capacity: nothing changes
    array.Reserve(10);
    EXPECT_EQ(array.Capacity(), 64u);
    array.Reserve(100);  // exactly what is asked, contents kept
    EXPECT_EQ(array.Capacity(), 100u);
    EXPECT_EQ(array[39], &values[39]);

    common::GrowArray<int> copy = array;
    array.Clear();
    EXPECT_EQ(array.Size(), 0u);
    EXPECT_EQ(array.Capacity(), 100u);
    EXPECT_EQ(copy.Size(), 40u);
    EXPECT_EQ(copy[0], &values[0]);
    copy.Free();
    EXPECT_EQ(copy.Capacity(), 0u);
    copy.PushBack(&values[1]);
    EXPECT_EQ(copy.Capacity(), 8u);
}

TEST(SimpleArray, ResizeGivesFreshStorage) {
    common::SimpleArray<std::uint16_t> heights(3);
    EXPECT_EQ(heights.GetSize(), 3);
    EXPECT_EQ(heights[2], 0);
    heights[0] = 11;
    const std::uint16_t* data = heights.GetData();
    heights.Resize(3);  // same count: nothing changes
    EXPECT_EQ(heights.GetData(), data);
    EXPECT_EQ(heights[0], 11);

    const common::SimpleArray<std::uint16_t> copy(heights);
    EXPECT_NE(copy.GetData(), heights.GetData());
    EXPECT_EQ(copy[0], 11);

    heights.Resize(0);
    EXPECT_EQ(heights.GetData(), nullptr);
    EXPECT_THROW(heights.Resize(0x80000000u), std::length_error);
    EXPECT_EQ(heights.GetSize(), 0);
    EXPECT_EQ(copy.GetSize(), 3);

    // Assigned, an array takes the other's elements, whatever it held; moved, it takes its
    // storage, and the array moved from is left empty.
    common::SimpleArray<std::uint16_t> longer(5);
    longer = copy;
    EXPECT_EQ(longer.GetSize(), 3);
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), longer.begin()));
    longer = common::SimpleArray<std::uint16_t>();
    EXPECT_EQ(longer.GetSize(), 0);
    EXPECT_EQ(longer.GetData(), nullptr);
    common::SimpleArray<std::uint16_t> from(copy);
    const std::uint16_t* storage = from.GetData();
    const common::SimpleArray<std::uint16_t> moved(std::move(from));
    EXPECT_EQ(moved.GetData(), storage);
    EXPECT_EQ(moved.GetSize(), 3);
    EXPECT_EQ(moved[0], 11);
    EXPECT_EQ(from.GetSize(), 0);  // NOLINT(bugprone-use-after-move): moved from, left empty
    EXPECT_EQ(from.begin(), from.end());
}

TEST_F(Counting, DeleteHelpersEmptyTheirHolders) {
    std::vector<common::basic_counted*> owned{new Tracked, nullptr, new Tracked};
    common::DeleteAll(owned);
    EXPECT_EQ(Tracked::destroyed, 2);
    EXPECT_TRUE(owned.empty());
    EXPECT_EQ(owned.capacity(), 0u);

    common::basic_counted* one = new Tracked;
    common::DeleteOwned(one);
    common::DeleteOwned(one);  // a second clean-up does nothing
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(Tracked::destroyed, 3);

    int* many = new int[4];
    common::DeleteOwnedArray(many);
    EXPECT_EQ(many, nullptr);
}

TEST(CriticalSection, RecursiveAndExclusive) {
    common::CriticalSection section;
    std::atomic<int> tries{0};
    {
        common::CriticalSection::Guard outer(section);
        common::CriticalSection::Guard inner(section);  // the owner may enter again
        std::thread([&] {
            if (!section.TryEnter()) {
                ++tries;
            }
        }).join();
    }
    EXPECT_EQ(tries, 1);
    std::thread([&] {
        if (section.TryEnter()) {
            section.Leave();
            ++tries;
        }
    }).join();
    EXPECT_EQ(tries, 2);
}

}  // namespace
