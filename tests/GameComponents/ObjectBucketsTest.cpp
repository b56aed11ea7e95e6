/*
 * Exercises an index that holds each map object in two orders: ById sorts by id and owns the
 * references, while ByKind sorts by kind and then id and holds plain pointers. KindStart marks
 * where each kind's run begins in ByKind, so inserts and removes have to shift it along with both
 * lists. The fixture installs a shared null object, which the lookups return on a miss. The tests
 * follow the offsets through inserts, refused calls and removals, then check lookup by id and
 * name, and object lifetime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameComponents/map/ObjectBuckets.h"
#include "TestMapObject.h"

namespace {

using map::MapObjectPtr;
using map::ObjectBuckets;
using testsupport::TestMapObject;

MapObjectPtr Make(std::int32_t id, std::int32_t kind, const wchar_t* name = L"") {
    return MapObjectPtr(new TestMapObject(id, kind, name));
}

// Copies the offsets into a vector, so a saved result stays as it was while the index changes.
std::vector<std::int32_t> KindStarts(const ObjectBuckets& b) {
    return std::vector<std::int32_t>(std::begin(b.KindStart), std::end(b.KindStart));
}

std::vector<std::int32_t> Ids(const std::vector<map::MapObject*>& objects) {
    std::vector<std::int32_t> ids;
    for (const map::MapObject* o : objects) {
        ids.push_back(o->GetId());
    }
    return ids;
}

struct ObjectBucketsTest : ::testing::Test {
    // The null object is global state, so each test installs its own and takes it out again before
    // the fixture's pointer goes.
    void SetUp() override { map::SetNullObject(nullObject); }
    void TearDown() override { map::SetNullObject(nullptr); }

    MapObjectPtr nullObject = Make(0, 7);
};

TEST_F(ObjectBucketsTest, KindsRunInOrderAndIdsWithinThem) {
    ObjectBuckets b;
    EXPECT_EQ(KindStarts(b), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(b.Insert(Make(5, 3)));
    ASSERT_TRUE(b.Insert(Make(9, 0)));
    ASSERT_TRUE(b.Insert(Make(1, 6)));
    // KindStart[k] counts the objects of kinds below k. Kinds 0, 3 and 6 make it step up at
    // entries 1, 4 and 7, and the last entry is the total.
    EXPECT_EQ(KindStarts(b), (std::vector<std::int32_t>{0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(Ids(b.ByKind), (std::vector<std::int32_t>{9, 5, 1}));

    ASSERT_TRUE(b.Insert(Make(2, 3)));
    ASSERT_TRUE(b.Insert(Make(7, 3)));
    // Ids 2 and 7 go on either side of 5 inside the run of kind 3, which now covers positions 1 to
    // 3.
    EXPECT_EQ(Ids(b.ByKind), (std::vector<std::int32_t>{9, 2, 5, 7, 1}));
    std::vector<std::int32_t> byId;
    for (const MapObjectPtr& o : b.ById) {
        byId.push_back(o->GetId());
    }
    EXPECT_EQ(byId, (std::vector<std::int32_t>{1, 2, 5, 7, 9}));
    EXPECT_EQ(KindStarts(b), (std::vector<std::int32_t>{0, 1, 1, 1, 4, 4, 4, 5}));
}

TEST_F(ObjectBucketsTest, RepeatsAndStrangersChangeNothing) {
    ObjectBuckets b;
    const MapObjectPtr tank = Make(4, 0);
    const MapObjectPtr house = Make(8, 4);
    ASSERT_TRUE(b.Insert(tank));
    ASSERT_TRUE(b.Insert(house));
    const auto starts = KindStarts(b);

    EXPECT_FALSE(b.Insert(tank));
    EXPECT_FALSE(b.Remove(Make(3, 0)));   // absent, before the indexed one
    EXPECT_FALSE(b.Remove(Make(4, 0)));   // same id and kind, but another object
    EXPECT_FALSE(b.Remove(Make(8, 1)));   // looked for in the wrong run
    EXPECT_FALSE(b.Insert(nullObject));   // kind 7 has no run
    EXPECT_EQ(KindStarts(b), starts);
    EXPECT_EQ(b.Size(), 2u);
    // ByKind holds plain pointers, so being indexed adds one reference, not two.
    EXPECT_EQ(tank->RefCount(), 2);  // the test's and the index's

    EXPECT_TRUE(b.Remove(tank));
    EXPECT_FALSE(b.Remove(tank));
    EXPECT_EQ(tank->RefCount(), 1);
    // Only the house of kind 4 is left, so the offsets rise from entry 5 on.
    EXPECT_EQ(KindStarts(b), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 1, 1, 1}));
    b.Clear();
    EXPECT_EQ(house->RefCount(), 1);
    EXPECT_EQ(KindStarts(b), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(b.ByKind.empty());
}

TEST_F(ObjectBucketsTest, LookupsMissWithTheNullObject) {
    ObjectBuckets b;
    const MapObjectPtr three = Make(3, 2, L"bridge");
    b.Insert(three);
    b.Insert(Make(10, 2));
    EXPECT_EQ(b.Find(3), three);
    for (const std::int32_t id : {0, -1, 4, 11}) {
        EXPECT_EQ(b.Find(id), nullObject) << id;  // 4 lies below an indexed larger id
    }
    EXPECT_EQ(b.FindByName(L"Bridge"), nullObject);  // names compare exactly

    map::SetNullObject(nullptr);
    EXPECT_EQ(b.Find(4), nullptr);
    EXPECT_EQ(b.FindByName(L"none"), nullptr);
}

TEST_F(ObjectBucketsTest, SharedNamesResolveByKindThenId) {
    ObjectBuckets b;
    const MapObjectPtr lowerKindHigherId = Make(9, 2, L"Alpha");
    const MapObjectPtr lowerKindLowerId = Make(5, 2, L"Alpha");
    // This one has the lowest id but the higher kind, so a name search in id order would wrongly
    // return it.
    b.Insert(Make(1, 4, L"Alpha"));
    b.Insert(lowerKindHigherId);
    b.Insert(lowerKindLowerId);
    EXPECT_EQ(b.FindByName(L"Alpha"), lowerKindLowerId);
    b.Remove(lowerKindLowerId);
    EXPECT_EQ(b.FindByName(L"Alpha"), lowerKindHigherId);
}

TEST_F(ObjectBucketsTest, TheIndexKeepsItsObjectsAlive) {
    struct Watched : TestMapObject {
        Watched(std::int32_t id, bool& gone) : TestMapObject(id, 0), m_gone(gone) {}
        ~Watched() override { m_gone = true; }
        bool& m_gone;
    };
    bool gone = false;
    {
        ObjectBuckets b;
        // The temporary pointer ends with this statement, leaving the index as the sole owner.
        b.Insert(MapObjectPtr(new Watched(6, gone)));
        EXPECT_FALSE(gone);
        EXPECT_EQ(b.Find(6)->GetId(), 6);
    }
    EXPECT_TRUE(gone);
}

}  // namespace

namespace {

TEST_F(ObjectBucketsTest, LookupsFollowInsertsAndRemovesInAnyOrder) {
    ObjectBuckets b;
    std::vector<MapObjectPtr> made;
    for (std::int32_t i = 0; i < 60; ++i) {
        // 37 and 60 share no factor, so no id repeats: the run starts 1, 38, 15.
        const std::int32_t id = 1 + (i * 37) % 60;  // every id of 1..60 once, scrambled
        made.push_back(Make(id, id % 7));
        ASSERT_TRUE(b.Insert(made.back()));
    }
    for (const MapObjectPtr& object : made) {
        // Drops the 20 multiples of 3 and keeps 40 objects, in the same scrambled order.
        if (object->GetId() % 3 == 0) {
            ASSERT_TRUE(b.Remove(object));
        }
    }
    for (const MapObjectPtr& object : made) {
        const bool kept = object->GetId() % 3 != 0;
        EXPECT_EQ(b.Find(object->GetId()) == object, kept) << object->GetId();
        EXPECT_EQ(b.Find(object->GetId()) == nullObject, !kept) << object->GetId();
    }
    EXPECT_EQ(b.Size(), 40u);
    EXPECT_EQ(b.Find(61), nullObject);
}

}  // namespace
