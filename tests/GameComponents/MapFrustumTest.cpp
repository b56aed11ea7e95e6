// The map's frustum query of the box and same-type selections: the kinds asked for, the aerial
// list beside the object tree, each object once, and bounds tested in the object's own space.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseComponents/math/Frustrum.h"
#include "GameComponents/map/GameMap.h"
#include "TestGameMap.h"
#include "TestMapObject.h"

namespace {

using map::GameMap;
using map::MapObjectPtr;
using math::vec3;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

std::vector<std::int32_t> Ids(const map::ObjectSet& set) {
    std::vector<std::int32_t> ids;
    for (const MapObjectPtr& object : set) {
        ids.push_back(object->GetId());
    }
    return ids;
}

// A box selection's volume from 100 units above the ground looking straight down, meeting the
// ground in the square |x|, |z| <= half.
math::frustrum DownwardBox(float half) {
    const float s = half / 100.0f;
    math::frustrum f;
    f.UpdateFromCornerRays(vec3(0, 100, 0), vec3(-s, -1, s), vec3(s, -1, s), vec3(-s, -1, -s),
                           vec3(s, -1, -s), 1.0f, 200.0f);
    return f;
}

struct MapFrustum : ::testing::Test {
    void SetUp() override {
        map::SetNullObject(nullObject);
        testsupport::BuildTestMap(gameMap);
    }
    void TearDown() override { map::SetNullObject(nullptr); }

    TestMapObjectPtr Object(std::int32_t id, std::int32_t kind, const vec3& at, std::uint32_t flags = 0) {
        TestMapObjectPtr object(new TestMapObject(id, kind));
        object->Flags |= flags;
        object->MoveTo(at);
        return object;
    }
    void Enter(const MapObjectPtr& object) {
        gameMap.AddObject(object);
        gameMap.FlushAddedObjects();
    }
    std::vector<std::int32_t> Query(const math::frustrum& f, std::int32_t first, std::int32_t last) {
        map::ObjectSet found;
        found.Insert(nullObject);  // emptied first
        gameMap.QueryObjectsInFrustum(f, found, first, last);
        return Ids(found);
    }

    MapObjectPtr nullObject{new TestMapObject(0, 7)};
    GameMap gameMap;
};

TEST_F(MapFrustum, TheKindsAskedForOfTheTreeAndTheAerialListInIdOrder) {
    const math::frustrum box = DownwardBox(4.0f);
    ASSERT_TRUE(box.ContainsPoint(vec3(3, 0, -3)));
    ASSERT_FALSE(box.ContainsPoint(vec3(6, 0, 0)));
    // One object of each kind inside, ids falling as the kinds rise, and two outside.
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        Enter(Object(20 - kind, kind, vec3(kind - 3.0f, 0, 1)));
    }
    Enter(Object(30, 0, vec3(7, 0, 0)));
    Enter(Object(31, 0, vec3(0, 0, -40)));
    // An aircraft over the box, held by the aerial list, not by the tree.
    Enter(Object(2, 0, vec3(0, 30, 0), map::ObjectUnit | map::ObjectAerial));
    ASSERT_EQ(gameMap.GlobalObjects.Find(2)->GetId(), 2);

    struct Case {
        std::int32_t first, last;
        std::vector<std::int32_t> ids;
    };
    const std::vector<Case> cases = {
        {0, 4, {2, 16, 17, 18, 19, 20}},          // what the box selection asks for
        {0, 0, {2, 20}},                          // the double click's units
        {9, 9, {2, 14, 15, 16, 17, 18, 19, 20}},  // every kind
        {5, 9, {14, 15}},
        {9, 1, {2, 19, 20}},
        {7, 7, {}},  // no such kind
        {0, 12, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Query(box, c.first, c.last), c.ids) << c.first << ".." << c.last;
    }
}

TEST_F(MapFrustum, AnObjectOverSeveralSectorsIsFoundOnce) {
    // Sectors meet at x = 0 and z = 0: this one lies in four of them.
    const TestMapObjectPtr wide = Object(5, 2, vec3(0, 0, 0));
    wide->LocalBounds = math::box(vec3(0, 0, 0), vec3(3, 1, 3));
    Enter(wide);
    EXPECT_EQ(Query(DownwardBox(40.0f), 0, 4), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(Query(DownwardBox(1.0f), 0, 4), (std::vector<std::int32_t>{5}));
}

TEST_F(MapFrustum, BoundsAreTestedInTheObjectsOwnSpace) {
    // The box turned 45 degrees on the screen: on the ground the square |x| + |z| <= 2.83.
    const float d = 0.02f * std::sqrt(2.0f);
    math::frustrum diamond;
    diamond.UpdateFromCornerRays(vec3(0, 100, 0), vec3(-d, -1, 0), vec3(0, -1, d), vec3(0, -1, -d), vec3(d, -1, 0),
                                 1.0f, 200.0f);
    ASSERT_TRUE(diamond.ContainsPoint(vec3(0, 0, 0)));
    ASSERT_FALSE(diamond.ContainsPoint(vec3(2, 0, 2)));
    // Two long rods centred at (3, 0, 3), turned 45 degrees either way: both world boxes take
    // in the origin, but only the rod along the diagonal through the origin meets the volume;
    // the other lies wholly beyond its side x + z = 2.83.
    const auto rod = [&](std::int32_t id, float turn) {
        const TestMapObjectPtr object = Object(id, 2, vec3(3, 0, 3));
        object->LocalBounds = math::box(vec3(0, 0, 0), vec3(10, 0.2f, 0.2f));
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        for (map::ObjectState* state : {&object->State, &object->Next}) {
            math::mat4x4& m = state->Transformation.Matrix;
            m.m[0][0] = c;
            m.m[0][2] = s;
            m.m[2][0] = -s;
            m.m[2][2] = c;
            state->Transformation.Inverse.SetInverseRigid(m);
        }
        Enter(object);
        return object;
    };
    const float quarter = 3.14159265f / 4.0f;
    rod(8, quarter);   // along (1, 0, 1)
    rod(9, -quarter);  // along (1, 0, -1)
    const map::ObjectLeaf& leaf = gameMap.GetObjectLeaf(gameMap.GetSectorIndex(0.1f, 0.1f));
    ASSERT_EQ(leaf.Objects.ByKind.at(1)->GetId(), 9);
    ASSERT_TRUE(diamond.IntersectsBox(leaf.Members[1].Box.World));
    EXPECT_EQ(Query(diamond, 0, 4), (std::vector<std::int32_t>{8}));
}

}  // namespace
