// The map's sphere queries of the movement and blast code: which units' own spheres meet a
// sphere, and which objects' bounds do and a predicate keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "GameComponents/map/GameMap.h"
#include "TestGameMap.h"
#include "TestMapObject.h"

namespace {

using map::GameMap;
using map::MapObjectPtr;
using math::vec3;
using testsupport::TestMapObject;

// A unit as the movement code sees it: where its last motion step started and its radius.
class SphereUnit : public TestMapObject {
public:
    SphereUnit(std::int32_t id, float radius) : TestMapObject(id, 0) {
        Flags |= map::ObjectUnit;
        Radius = radius;
        KeepsSphere = true;
    }
};

std::vector<std::int32_t> Ids(const map::ObjectSet& set) {
    std::vector<std::int32_t> ids;
    for (const MapObjectPtr& object : set) {
        ids.push_back(object->GetId());
    }
    return ids;
}

struct MapSpheres : ::testing::Test {
    void SetUp() override {
        map::SetNullObject(nullObject);
        testsupport::BuildTestMap(gameMap);
    }
    void TearDown() override { map::SetNullObject(nullptr); }

    // Filed where it stands; its cached position may differ (it moved this epoch).
    common::counted_ptr<SphereUnit> Unit(std::int32_t id, const vec3& at, float radius) {
        common::counted_ptr<SphereUnit> unit(new SphereUnit(id, radius));
        unit->MoveTo(at);
        unit->CachedPosition = at;
        Enter(unit);
        return unit;
    }
    MapObjectPtr Object(std::int32_t id, std::int32_t kind, const vec3& at, std::uint32_t flags = 0) {
        common::counted_ptr<TestMapObject> object(new TestMapObject(id, kind));
        object->Flags |= flags;
        object->MoveTo(at);
        Enter(object);
        return object;
    }
    void Enter(const MapObjectPtr& object) {
        gameMap.AddObject(object);
        gameMap.FlushAddedObjects();
    }

    MapObjectPtr nullObject{new TestMapObject(0, 7)};
    GameMap gameMap;
};

TEST_F(MapSpheres, UnitsAreFoundByTheirOwnSpheresInIdOrderAndNothingElse) {
    Unit(9, vec3(3, 0, 0), 1.0f);
    Unit(4, vec3(-3, 0, 0), 1.0f);
    Unit(6, vec3(0, 0, 2), 0.5f);
    // Kind 2 at the centre, and a unit whose sphere stays clear of the query's.
    Object(5, 2, vec3(0, 0, 0));
    Unit(7, vec3(0, 0, -8), 1.0f);
    // A large unit in a sector of its own whose sphere reaches into the query's.
    Unit(8, vec3(34, 0, 0), 31.0f);
    map::ObjectSet found;
    found.Insert(gameMap.GetObject(5));  // emptied first
    gameMap.CollectUnitsInSphere(vec3(0, 0, 0), 4.0f, found);
    EXPECT_EQ(Ids(found), (std::vector<std::int32_t>{4, 6, 8, 9}));
}

TEST_F(MapSpheres, AUnitIsTestedAtItsCachedPositionWithinTheEpsilon) {
    const auto unit = Unit(3, vec3(0, 0, 0), 1.0f);
    struct Case {
        float x;  // of the cached position; the spheres' radii sum to 5
        bool found;
    };
    // 5.0000005 lies one float step beyond the sum: its square exceeds 25 by less than the
    // epsilon.
    for (const Case c : {Case{4.9f, true}, Case{5.0f, true}, Case{5.0000005f, true}, Case{5.00002f, false},
                         Case{7.0f, false}}) {
        unit->CachedPosition = vec3(c.x, 0, 0);
        map::ObjectSet found;
        gameMap.CollectUnitsInSphere(vec3(0, 0, 0), 4.0f, found);
        EXPECT_EQ(found.Size(), c.found ? 1u : 0u) << c.x;
    }
}

TEST_F(MapSpheres, ObjectsOfTheTreeAndTheAerialListAreKeptByThePredicate) {
    Object(12, 2, vec3(1, 0, 0));
    Object(3, 1, vec3(-1, 0, 0));
    Object(7, 4, vec3(0, 0, 1));
    Object(2, 0, vec3(0, 0, -1), map::ObjectUnit | map::ObjectAerial);
    Object(20, 6, vec3(30, 0, 0));  // outside the sphere
    ASSERT_EQ(gameMap.GlobalObjects.Find(2)->GetId(), 2);

    map::ObjectSet found;
    gameMap.CollectObjectsInSphere(math::vec4(0, 0, 0, 3), found, [](const map::MapObject&) { return true; });
    EXPECT_EQ(Ids(found), (std::vector<std::int32_t>{2, 3, 7, 12}));
    // A blast passes over transient objects.
    gameMap.CollectObjectsInSphere(math::vec4(0, 0, 0, 3), found,
                                   [](const map::MapObject& object) { return object.GetKind() != 1; });
    EXPECT_EQ(Ids(found), (std::vector<std::int32_t>{2, 7, 12}));
    gameMap.CollectObjectsInSphere(math::vec4(0, 0, 0, 3), found, [](const map::MapObject&) { return false; });
    EXPECT_TRUE(found.Empty());
}

// The gathering answers every sphere whose sectors it holds exactly as the walk does: units of
// all sizes across sector edges, some moved since they were filed, and objects of other kinds.
TEST_F(MapSpheres, AGatheringAnswersAsTheWalkUntilTheTreeChangesOrASphereLeavesIt) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-150.0f, 150.0f);
    std::uniform_real_distribution<float> size(0.2f, 12.0f);
    std::uniform_real_distribution<float> drift(-3.0f, 3.0f);
    for (std::int32_t id = 1; id <= 300; ++id) {
        const vec3 at(across(random), 0.0f, across(random));
        if (id % 7 == 0) {
            Object(id, 2, at);
            continue;
        }
        common::counted_ptr<SphereUnit> unit(new SphereUnit(id, size(random)));
        unit->LocalBounds = math::box(vec3(), vec3(unit->Radius, 1.0f, unit->Radius * 0.5f));
        if (id % 13 == 0) {
            // A sphere far wider than the sectors holding its unit reach.
            unit->Radius = 45.0f;
        }
        unit->MoveTo(at);
        unit->CachedPosition = at + vec3(drift(random), 0.0f, drift(random));
        Enter(unit);
    }
    map::UnitGathering gathering;
    gameMap.GatherUnits(-60.0f, -20.0f, 60.0f, 20.0f, 30.0f, gathering);
    std::vector<std::pair<std::int32_t, map::MapObject*>> found;
    std::uniform_real_distribution<float> x(-60.0f, 60.0f);
    std::uniform_real_distribution<float> z(-20.0f, 20.0f);
    std::uniform_real_distribution<float> radius(1.0f, 30.0f);
    std::size_t finds = 0;
    for (std::int32_t n = 0; n < 400; ++n) {
        const vec3 centre(x(random), 0.0f, z(random));
        const float r = radius(random);
        map::ObjectSet walked;
        gameMap.CollectUnitsInSphere(centre, r, walked);
        ASSERT_TRUE(gameMap.GatheringCovers(gathering, centre, r));
        ASSERT_TRUE(gameMap.CollectGatheredUnits(gathering, centre, r, found));
        std::vector<std::int32_t> ids;
        for (const auto& [id, unit] : found) {
            EXPECT_EQ(unit->GetId(), id);
            ids.push_back(id);
        }
        ASSERT_EQ(ids, Ids(walked)) << centre.x << ", " << centre.z << " r " << r;
        finds += ids.size();
    }
    EXPECT_GT(finds, 2000u);
    // A sphere beyond the gathered sectors, or wider than the gathering's, is left to the walk.
    EXPECT_FALSE(gameMap.CollectGatheredUnits(gathering, vec3(150, 0, 0), 10.0f, found));
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(gameMap.GatheringCovers(gathering, vec3(60, 0, 20), 64.0f));
    // Once a unit changes its sectors, nothing is answered until the units are gathered again.
    const auto mover = Unit(400, vec3(0, 0, 0), 1.0f);
    EXPECT_FALSE(gameMap.CollectGatheredUnits(gathering, vec3(0, 0, 0), 10.0f, found));
    gameMap.GatherUnits(-60.0f, -20.0f, 60.0f, 20.0f, 30.0f, gathering);
    ASSERT_TRUE(gameMap.CollectGatheredUnits(gathering, vec3(0, 0, 0), 10.0f, found));
    EXPECT_NE(std::find(found.begin(), found.end(), std::make_pair(400, static_cast<map::MapObject*>(mover.get()))),
              found.end());
    // Two units of one id: their order is the walk's to tell.
    Unit(400, vec3(2, 0, 0), 1.0f);
    gameMap.GatherUnits(-60.0f, -20.0f, 60.0f, 20.0f, 30.0f, gathering);
    EXPECT_FALSE(gameMap.GatheringCovers(gathering, vec3(0, 0, 0), 10.0f));
    EXPECT_FALSE(gameMap.CollectGatheredUnits(gathering, vec3(0, 0, 0), 10.0f, found));
}

TEST_F(MapSpheres, ObjectsOtherThanUnitsStandAtTheirPositionAsPoints) {
    const MapObjectPtr house = Object(1, 4, vec3(10, 2, -4));
    EXPECT_EQ(house->GetCachedPosition(), vec3(10, 2, -4));
    EXPECT_EQ(house->GetRadius(), 0.0f);
}

}  // namespace
