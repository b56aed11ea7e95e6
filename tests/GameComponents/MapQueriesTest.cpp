/*
 * Checks how a map answers height, ray, sector and distance queries, on a small map of written
 * patch files and on a 1024-unit map built in code. The tests on the small map move leaves by hand
 * between unloaded, in use, released and temporary, because ground heights have to come out the
 * same in each case. A height query may write a usable height and still return false, so value and
 * result are checked separately. The second fixture works on the one shared GameMap and has to
 * leave it empty for the next test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/models/ModelInstance.h"
#include "PatchFileSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestGameMap.h"
#include "support/TestMapObject.h"

namespace {

using namespace patchfiles;
using map::GameMap;
using map::MapLeaf;
using math::vec3;

// The written map of 2 x 2 patches (three of the slope with a road over each centre, the sea in
// leaf 3), loaded with every patch at rest.
class MapQueries : public WrittenMapFixture {
protected:
    // A point of the leaf off its road, and the road's centre.
    vec3 OffRoad(std::int32_t i) { return Leaf(i).Box.Origin + vec3(4.5f, 0.0f, -5.25f); }
    vec3 OnRoad(std::int32_t i) { return Leaf(i).Box.Origin + vec3(0.5f, 0.0f, 0.25f); }

    const float sea = map::MapInfo::Instance().SeaLevel;
};

TEST_F(MapQueries, GroundHeightsDoNotDependOnWhichPatchesAreInMemory) {
    std::vector<vec3> points;
    for (std::int32_t i = 0; i < 4; ++i) {
        points.push_back(OffRoad(i));
        points.push_back(OnRoad(i));
        // Box.Size holds half extents, so this point is just inside the leaf's low corner. The
        // factor 0.999 keeps it off the edge, where a neighbouring leaf could answer instead.
        points.push_back(Leaf(i).Box.Origin - Leaf(i).Box.Size * 0.999f);
    }
    points.push_back(vec3(0.0f, 0.0f, 0.0f));  // the corner the four patches share
    // Each point adds two heights, ground and then surface, so point n fills entries 2n and 2n + 1
    // of the result.
    const auto sample = [&] {
        std::vector<float> heights;
        for (const vec3& p : points) {
            float ground = 0.0f;
            float surface = 0.0f;
            EXPECT_TRUE(gameMap.GetGroundHeight(p, ground));
            EXPECT_TRUE(gameMap.GetSurfaceHeight(p, surface));
            heights.push_back(ground);
            heights.push_back(surface);
        }
        return heights;
    };
    const std::vector<float> neverLoaded = sample();

    Load();
    for (std::int32_t i = 0; i < 4; ++i) {
        gameMap.LoadPatchSimple(Leaf(i));
        // Loading the patch is followed by setting the state by hand, since the test moves the
        // leaf through its states itself.
        Leaf(i).State = MapLeaf::InUse;
    }
    const std::vector<float> inView = sample();
    // The slope's heights are the record's precomputed grid, to the bit.
    float precomputed = 0.0f;
    // Entry 0 is the ground at OffRoad(0). It must equal the stored grid exactly, while the slope
    // formula on the line after is met only within 0.05.
    ASSERT_TRUE(Leaf(0).Patch->GetPrecomputedHeight(OffRoad(0), precomputed));
    EXPECT_EQ(inView[0], precomputed);
    EXPECT_NEAR(inView[0], Slope(OffRoad(0).x, OffRoad(0).z), 0.05f);
    // The sea answers its floor, and its surface at sea level.
    EXPECT_EQ(inView[9 * 2], sea - map::OceanPatch::Depth);
    // Three points per leaf put OffRoad(3) at index 9, so its ground is entry 18 and its surface
    // entry 19.
    EXPECT_EQ(inView[9 * 2 + 1], sea);

    for (std::int32_t i = 0; i < 4; ++i) {
        gameMap.ReleaseLeafPatch(Leaf(i));
        // A released leaf goes back to LoadFrom, the state it would load from again, so that it no
        // longer counts as in use.
        Leaf(i).State = Leaf(i).LoadFrom;
    }
    const std::vector<float> released = sample();

    Load();
    for (std::int32_t i = 0; i < 4; ++i) {
        gameMap.LoadPatchData(Leaf(i));  // the decal cut's load, without the grid
    }
    const std::vector<float> temporary = sample();

    // The vectors are compared without tolerance: one height that differs between the ways of
    // answering fails the test.
    EXPECT_EQ(inView, neverLoaded);
    EXPECT_EQ(released, neverLoaded);
    EXPECT_EQ(temporary, neverLoaded);
}

// The flags add up: 1 is the ground, 2 the road, 4 the sea and 8 the objects. With 3, ground and
// road are both asked and the higher one wins, hence the std::max with the road's 40.
TEST_F(MapQueries, CompositeHeightsTakeTheSourcesTheFlagsAskFor) {
    float slope = 0.0f;
    float road = 0.0f;
    ASSERT_TRUE(gameMap.GetGroundHeight(OffRoad(1), slope));
    ASSERT_TRUE(gameMap.GetGroundHeight(OnRoad(1), road));
    const float lowest = -std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        vec3 point;
        std::int32_t flags;
        bool found;
        float height;
    };
    const Case cases[] = {
        {"ground", OffRoad(1), 1, true, slope},
        {"road alone off the road", OffRoad(1), 2, false, 0.0f},
        {"road alone on it", OnRoad(1), 2, true, 40.0f},
        {"ground and road", OnRoad(1), 3, true, std::max(road, 40.0f)},
        {"sea alone", OffRoad(1), 4, true, sea},
        {"sea raises no road", OffRoad(1), 6, true, sea},
        {"objects alone without any", OffRoad(1), 8, false, 0.0f},
        {"ground and no objects", OffRoad(1), 9, true, slope},
        {"the sea floor", OffRoad(3), 1, true, sea - map::OceanPatch::Depth},
        {"no road on the sea", OffRoad(3), 2, false, 0.0f},
        {"off the map", vec3(17.0f, 0.0f, 0.0f), 5, false, 0.0f},
    };
    for (const Case& c : cases) {
        float height = 0.0f;
        EXPECT_EQ(gameMap.GetHeight(c.point, height, c.flags), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(height, c.height) << c.name;
        } else if (c.flags == 2 || c.flags == 8) {
            EXPECT_EQ(height, 0.0f) << c.name;  // left alone
        }
    }
    EXPECT_GT(road, lowest);
}

TEST_F(MapQueries, APatchWithoutAGridLeavesTheGroundToThePathGrid) {
    // A new patch in memory stores no grid: its camera-dependent heights never answer.
    Leaf(0).Patch = gameMap.CreatePatch(Leaf(0));
    Leaf(0).State = MapLeaf::InUse;
    const vec3 p(-12.0f, 0.0f, 4.0f);
    // The 7 is a marker: it must still be there after the failed query below.
    float height = 7.0f;
    testsupport::TempDir logDir;
    {
        testsupport::LogCapture log(logDir / "log.txt");
        EXPECT_FALSE(gameMap.GetHeight(p, height, 1));
        EXPECT_NE(log.Contents().find("Base Height not found for -12, 4"), std::string::npos) << log.Contents();
    }
    EXPECT_EQ(height, 7.0f);
    // Without a path grid the sea level counts as exact.
    EXPECT_TRUE(gameMap.GetGroundHeight(p, height));
    EXPECT_EQ(height, sea);

    // A sea floor 5 below the sea level: the ground is the cell's, the surface the sea's.
    gameMap.Paths.Create(32, 1, 16);
    map::Cell* cell = gameMap.Paths.GetCellForWrite(p);
    ASSERT_NE(cell, nullptr);
    // Cell heights are whole hundredths of a unit. The range runs from 6 to 4 below the sea, and
    // the expected ground is its middle, 5 below.
    cell->MinHeight = static_cast<std::int16_t>(sea * 100.0f - 600.0f);
    cell->MaxHeight = static_cast<std::int16_t>(sea * 100.0f - 400.0f);
    // False here does not mean that nothing was found: the height is written, but it comes from
    // the path grid's cell and not from an exact source.
    EXPECT_FALSE(gameMap.GetGroundHeight(p, height));
    EXPECT_FLOAT_EQ(height, sea - 5.0f);
    EXPECT_TRUE(gameMap.GetSurfaceHeight(p, height));
    EXPECT_EQ(height, sea);
    EXPECT_TRUE(gameMap.GetCellHeight(p, height));
    EXPECT_FLOAT_EQ(height, sea - 5.0f);
    // Dry land answers the cell, false.
    cell->MinHeight = cell->MaxHeight = static_cast<std::int16_t>(sea * 100.0f + 300.0f);
    EXPECT_FALSE(gameMap.GetSurfaceHeight(p, height));
    EXPECT_FLOAT_EQ(height, sea + 3.0f);
}

TEST_F(MapQueries, TheTerrainRayMeetsOnlyPatchesInMemory) {
    const math::ray down(vec3(OffRoad(0).x, 100.0f, OffRoad(0).z), vec3(0.0f, -1.0f, 0.0f));
    vec3 hit(1.0f, 1.0f, 1.0f);
    // A miss also clears the hit point to zero, which is why it starts at ones.
    EXPECT_FALSE(gameMap.IntersectTerrain(down, hit, 0));
    EXPECT_EQ(hit, vec3(0.0f, 0.0f, 0.0f));
    gameMap.LoadPatchData(Leaf(0));  // a temporary patch does not count
    EXPECT_FALSE(gameMap.IntersectTerrain(down, hit, 0));

    Load();
    gameMap.LoadPatchSimple(Leaf(0));
    Leaf(0).State = MapLeaf::InUse;
    ASSERT_TRUE(gameMap.IntersectTerrain(down, hit, 0));
    EXPECT_NEAR(hit.y, Slope(hit.x, hit.z), 0.05f);
    // The ray is vertical, so the hit must keep the x it started from.
    EXPECT_NEAR(hit.x, OffRoad(0).x, 1e-4f);

    ASSERT_TRUE(gameMap.IntersectSeaLevel(down, hit));
    EXPECT_EQ(hit.y, sea);
    EXPECT_FALSE(gameMap.IntersectSeaLevel(math::ray(down.Origin, vec3(0.0f, 1.0f, 0.0f)), hit));
}

TEST_F(MapQueries, TheInsideTestKeepsTheEdges) {
    EXPECT_TRUE(gameMap.IsInside(vec3(16.0f, 50.0f, -16.0f)));
    EXPECT_FALSE(gameMap.IsInside(vec3(16.01f, 0.0f, 0.0f)));
    float height = 3.0f;
    // One unit past the edge at 16, this query still succeeds with the sea level, whereas
    // GetHeight with flags 5 finds nothing at the same point.
    EXPECT_TRUE(gameMap.GetGroundHeight(vec3(17.0f, 0.0f, 0.0f), height));
    EXPECT_EQ(height, sea);
    EXPECT_EQ(gameMap.GetTerrainType(vec3(0.0f, 0.0f, 0.0f)), 0);  // no path grid
}

// The 1024-unit map built in code: sectors, the distance table and surface objects.
class MapGridQueries : public ::testing::Test {
protected:
    void SetUp() override {
        map::SetNullObject(nullObject);
        testsupport::BuildTestMap(gameMap);
    }
    void TearDown() override {
        // The null object belongs to the fixture, whose members are destroyed after TearDown, so
        // it is withdrawn from the map code first.
        map::SetNullObject(nullptr);
        gameMap.Clear();
    }

    GameMap& gameMap = GameMap::Instance();
    testsupport::TestMapObjectPtr nullObject{new testsupport::TestMapObject(0, 7)};
};

TEST_F(MapGridQueries, SectorsCountFromTheMapsCorner) {
    // The count is per side: 32 sectors of 32 units span the 1024, which makes 1024 sectors
    // numbered 0 to 1023.
    EXPECT_EQ(gameMap.GetSectorCount(), 32);
    EXPECT_EQ(gameMap.GetSectorIndex(-512.0f, 512.0f), 0);
    EXPECT_EQ(gameMap.GetSectorIndex(-512.0f, -512.0f), 1023);
    EXPECT_EQ(gameMap.GetSectorIndex(600.0f, 0.0f), -1);
    EXPECT_EQ(&gameMap.GetObjectLeaf(5), &gameMap.ObjectTree.GetLeaf(5));
    EXPECT_EQ(gameMap.GetPatchIndex(gameMap.PatchTree.GetLeaf(7)), 7);
    EXPECT_EQ(gameMap.GetZoneAt(0.0f, 0.0f), nullptr);
    EXPECT_EQ(gameMap.GetZoneAt(600.0f, 0.0f), nullptr);
    EXPECT_EQ(gameMap.FindZone(L"nowhere"), nullptr);
}

TEST_F(MapGridQueries, TheDistanceTableIsBilinearBetweenPatchCentres) {
    map::DistanceModifier& distance = gameMap.Distance;
    EXPECT_EQ(distance.GetValue(vec3(0.0f, 0.0f, 0.0f)), 0.0f);  // empty
    distance.Data.Resize(64);
    for (std::int32_t j = 0; j < 8; ++j) {
        for (std::int32_t i = 0; i < 8; ++i) {
            // Columns run along x and rows along z. The value i + 10j shows both in the result:
            // column 7 of row 7 gives 77.
            distance.Data[static_cast<std::uint32_t>(i + j * 8)] = static_cast<float>(i + 10 * j);
        }
    }
    EXPECT_EQ(distance.GetValue(vec3(-448.0f, 0.0f, -448.0f)), 0.0f);
    EXPECT_EQ(distance.GetValue(vec3(-600.0f, 0.0f, -600.0f)), 0.0f);
    EXPECT_EQ(distance.GetValue(vec3(448.0f, 0.0f, 448.0f)), 77.0f);
    // Patches are 128 wide, with centres from -448 to 448. An x of -384 is halfway between columns
    // 0 and 1, hence 0.5; points beyond the outer centres, such as -600, take the border value.
    EXPECT_EQ(distance.GetValue(vec3(-384.0f, 0.0f, -448.0f)), 0.5f);
    EXPECT_EQ(distance.GetValue(vec3(-448.0f, 0.0f, -320.0f)), 10.0f);
    // A table stored for other settings is never read past its end.
    distance.Data.Resize(63);
    // This point needs entry 7 + 7 * 8 = 63, the very one just cut off, so the answer falls back
    // to 0.
    EXPECT_EQ(distance.GetValue(vec3(448.0f, 0.0f, 448.0f)), 0.0f);
}

TEST_F(MapGridQueries, ObjectSurfacesAndCellsAnswerWithoutPatches) {
    // Dry ground 1 m up everywhere; the patches have no records.
    float height = 0.0f;
    EXPECT_FALSE(gameMap.GetGroundHeight(vec3(10.0f, 0.0f, 10.0f), height));
    EXPECT_EQ(height, 1.0f);
    EXPECT_TRUE(gameMap.GetCellHeight(vec3(10.0f, 0.0f, 10.0f), height));
    vec3 normal;
    EXPECT_TRUE(gameMap.GetCellNormal(vec3(10.0f, 0.0f, 10.0f), normal));
    EXPECT_EQ(normal, vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(gameMap.GetObjectSurfaceHeight(vec3(10.0f, 0.0f, 10.0f), height));

    // A bridge whose path surface lies 2 above its origin, placed at height 10 (the test
    // object's pick box is its unit box).
    models::ModelInstance instance;
    instance.Model = models::ModelPtr(new models::Model(L"bridge"));
    for (const vec3& v : {vec3(-4.0f, 2.0f, -4.0f), vec3(4.0f, 2.0f, -4.0f), vec3(4.0f, 2.0f, 4.0f),
                          vec3(-4.0f, 2.0f, 4.0f)}) {
        instance.Model->PathSurface.Vertices.Append(&v);
    }
    // The two triangles share the diagonal x = z and together cover the square from -4 to 4.
    instance.Model->PathSurface.Indices.AddTriangle(0, 1, 2);
    instance.Model->PathSurface.Indices.AddTriangle(0, 2, 3);
    instance.Model->PathSurface.ResetSubset();
    testsupport::TestMapObjectPtr bridge(new testsupport::TestMapObject(5, 3));
    bridge->LocalBounds.Size = vec3(4.0f, 3.0f, 4.0f);
    bridge->Instance = &instance;
    bridge->MoveTo(vec3(10.0f, 10.0f, 10.0f));
    gameMap.AddObject(bridge);
    gameMap.FlushAddedObjects();

    // Relative to the bridge the point is (0.25, 0.375), off the diagonal and inside the second
    // triangle. The surface is at 10 + 2 = 12, found although the query's own y is 0.
    ASSERT_TRUE(gameMap.GetObjectSurfaceHeight(vec3(10.25f, 0.0f, 10.375f), height));
    EXPECT_FLOAT_EQ(height, 12.0f);
    EXPECT_TRUE(gameMap.GetHeight(vec3(10.25f, 0.0f, 10.375f), height, 8));
    EXPECT_FLOAT_EQ(height, 12.0f);
    // The bridge reaches from 6 to 14 in x, so 20 is beside it.
    EXPECT_FALSE(gameMap.GetObjectSurfaceHeight(vec3(20.0f, 0.0f, 10.0f), height));
    // The bridge points at the local model instance, so it has to leave the map, flush included,
    // before the test returns and the instance is destroyed.
    gameMap.RemoveObject(bridge);
    gameMap.FlushRemovedObjects();
}

}  // namespace
