#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/Log.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "TempDir.h"
#include "TestGameMap.h"
#include "TestMapObject.h"

namespace {

using map::GameMap;
using map::MapObjectPtr;
using math::vec3;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

// A 1024-unit map: sectors of 32 units, grid cells of 4 (cell i's centre lies at 4i - 510).
struct MapObjects : ::testing::Test {
    void SetUp() override {
        map::SetNullObject(nullObject);
        testsupport::BuildTestMap(gameMap);
    }
    void TearDown() override { map::SetNullObject(nullptr); }

    static TestMapObjectPtr Make(std::int32_t id, std::int32_t kind, const vec3& position,
                                 const vec3& half = vec3(0.5f, 0.5f, 0.5f)) {
        TestMapObjectPtr object(new TestMapObject(id, kind));
        object->LocalBounds.Size = half;
        object->MoveTo(position);
        return object;
    }
    void Enter(const TestMapObjectPtr& object) {
        gameMap.AddObject(object);
        gameMap.FlushAddedObjects();
    }
    void Leave(const TestMapObjectPtr& object) {
        gameMap.RemoveObject(object);
        gameMap.FlushRemovedObjects();
    }
    map::ObjectLeaf& SectorAt(float x, float z) {
        return *gameMap.ObjectTree.FindLeafCached(x, z);
    }
    const map::Cell& CellAt(std::int32_t cx, std::int32_t cz) {
        return gameMap.Paths.Grid.GetStoredCell(cx, cz);
    }
    // Transparency, vehicle and human passability of a cell.
    std::vector<int> CellValues(std::int32_t cx, std::int32_t cz) {
        const map::Cell& cell = CellAt(cx, cz);
        return {cell.Transparency, cell.VehiclePassability, cell.HumanPassability};
    }
    static float CellCentre(std::int32_t i) { return static_cast<float>(4 * i - 510); }
    std::size_t GridPatchSize(std::int32_t cx, std::int32_t cz) {
        const class map::GridMap::Grid& grid = gameMap.Paths.Grid;
        return grid.Cells[cx / grid.PatchSize + cz / grid.PatchSize * grid.PatchCount].size();
    }

    MapObjectPtr nullObject{new TestMapObject(0, 7)};
    GameMap gameMap;
};

// ---- Entering and leaving ---------------------------------------------------------------------

TEST_F(MapObjects, AnObjectAddedAndRemovedInOneEpochIsLoggedThenInserted) {
    testsupport::TempDir dir;
    debug::LogFile& log = debug::LogFile::Instance();
    log.stampFlags = debug::LogFile::FileOutput;  // lines start with the stamps' separator
    log.Reopen((dir / "game.log").wstring());

    const TestMapObjectPtr house = Make(5, 4, vec3(10, 0, 10));
    gameMap.AddObject(house);
    gameMap.RemoveObject(house);
    EXPECT_EQ(gameMap.Flags & (GameMap::AddsPending | GameMap::RemovalsPending),
              GameMap::AddsPending | GameMap::RemovalsPending);
    EXPECT_NE(house->Flags & map::ObjectRemoved, 0u);
    gameMap.FlushRemovedObjects();
    gameMap.FlushAddedObjects();
    log.Close();

    const map::ObjectLeaf& sector = SectorAt(10, 10);
    const std::string expected =
        " Remove object (5) with box (9, 9, 10, 10) not found in leafs:\n " +
        std::to_string(gameMap.ObjectTree.LeafIndex(&sector)) + " (box = (0, 0, 32, 32))\n";
    EXPECT_EQ(testsupport::ReadFileBytes(dir / "game.log"), expected);
    EXPECT_EQ(gameMap.GetObject(5), house);
    EXPECT_EQ(sector.Objects.Find(5), house);
    EXPECT_EQ(house->Flags & map::ObjectRemoved, 0u);
    EXPECT_EQ(gameMap.Flags & (GameMap::AddsPending | GameMap::RemovalsPending), 0u);
}

TEST_F(MapObjects, TheAddFlushPlacesAndAppliesEachQueuedObject) {
    const TestMapObjectPtr house = Make(5, 4, vec3(10, 0, 10));
    gameMap.AddObject(house);
    gameMap.AddObject(house);
    gameMap.FlushAddedObjects();

    // The second pass places it again and finds it indexed and filed already.
    const std::vector<std::string> once = {"ForceFixPlacement", "FixPlacement",
                                           "UpdateAnimationNow", "ApplyChanges"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(house->Calls, twice);
    EXPECT_EQ(gameMap.ObjectIndex.Size(), 1u);
    EXPECT_EQ(SectorAt(10, 10).Objects.Size(), 1u);
    EXPECT_EQ(house->Flags & (map::ObjectPlacementChanged | map::ObjectNextStateChanged), 0u);
    EXPECT_EQ(gameMap.Flags & (GameMap::StaticObjectsChanged | GameMap::UnitsChanged),
              GameMap::StaticObjectsChanged);
}

TEST_F(MapObjects, AnObjectOverASectorEdgeIsInBothSectorsAndFoundOnce) {
    const TestMapObjectPtr wall = Make(3, 2, vec3(32, 0, 5), vec3(1, 1, 1));
    Enter(wall);
    EXPECT_EQ(SectorAt(31, 5).Objects.Find(3), wall);
    EXPECT_EQ(SectorAt(33, 5).Objects.Find(3), wall);
    map::ObjectSet found;
    gameMap.CollectObjectsInRadius(math::vec4(32, 0, 5, 4), found, 9, 9);
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found[0], wall);

    Leave(wall);
    EXPECT_EQ(SectorAt(31, 5).Objects.Size(), 0u);
    EXPECT_EQ(SectorAt(33, 5).Objects.Size(), 0u);
    EXPECT_EQ(gameMap.GetObject(3), nullObject);
}

TEST_F(MapObjects, AerialObjectsAreKeptOutsideTheTree) {
    const TestMapObjectPtr plane = Make(8, 0, vec3(100, 50, 100));
    plane->Flags |= map::ObjectAerial | map::ObjectUnit;
    Enter(plane);
    EXPECT_EQ(SectorAt(100, 100).Objects.Size(), 0u);
    EXPECT_EQ(gameMap.GlobalObjects.Find(8), plane);
    EXPECT_EQ(gameMap.Flags & GameMap::UnitsChanged, GameMap::UnitsChanged);
    Leave(plane);
    EXPECT_EQ(gameMap.GlobalObjects.Size(), 0u);
    EXPECT_EQ(gameMap.ObjectIndex.Size(), 0u);
}

TEST_F(MapObjects, GetObjectAnswersTheNullObjectForNoneAndUnknownIds) {
    Enter(Make(12, 0, vec3(0, 0, 0)));
    for (std::int32_t id : {0, -3, 13}) {
        EXPECT_EQ(gameMap.GetObject(id), nullObject) << id;
    }
    EXPECT_EQ(gameMap.GetObject(12)->GetId(), 12);
}

TEST_F(MapObjects, AMovedObjectIsReFiledAndItsViewerQueued) {
    const TestMapObjectPtr tank = Make(9, 0, vec3(10, 0, 10));
    tank->Flags |= map::ObjectUnit;
    tank->Map = &gameMap;
    Enter(tank);
    map::VisibilityTracker& tracker = gameMap.Visibility;
    tracker.Viewers.push_back({9, 1, tracker.CellOf(10), tracker.CellOf(10), 2.0f, 2});
    gameMap.Flags = 0;

    tank->MoveNextTo(vec3(100, 3, 10));
    tank->ApplyChanges();
    EXPECT_EQ(SectorAt(10, 10).Objects.Size(), 0u);
    EXPECT_EQ(SectorAt(100, 10).Objects.Find(9), tank);
    EXPECT_EQ(gameMap.Flags, GameMap::UnitsChanged);
    const map::VisibilityTracker::Change* change = tracker.FindChange(9);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->CellX, tracker.CellOf(100));
    EXPECT_FLOAT_EQ(change->EyeHeight, 5.0f);

    // Cargo is not re-filed.
    tank->Flags |= map::ObjectCargo;
    tank->MoveNextTo(vec3(200, 0, 10));
    tank->ApplyChanges();
    EXPECT_EQ(SectorAt(100, 10).Objects.Find(9), tank);
}

// A moved unit's sectors hold what filing it afresh at its new place gives, whether it stays in
// the sectors it was in (which take its new placement in place) or not; a house beside it in
// one of them keeps its own entry and the order by kind and id.
TEST_F(MapObjects, AMovedUnitsSectorsHoldWhatFilingItAfreshGives) {
    struct Move {
        vec3 from, to;
    };
    const Move moves[] = {
        {vec3(10, 0, 10), vec3(14, 2, 12)},    // within one sector, higher
        {vec3(32, 0, 10), vec3(32.4f, 0, 11)},  // over the edge of two sectors, staying there
        {vec3(10, 0, 10), vec3(32, 0, 10)},    // from one sector into two
        {vec3(32, 0, 10), vec3(20, 0, 10)},    // from two into one
        {vec3(10, 0, 10), vec3(100, 0, 10)},   // into other sectors
    };
    // The ids, kinds and placed boxes and frames of the sectors around the moves.
    const auto sectors = [](GameMap& m) {
        std::vector<float> contents;
        for (const float x : {10.0f, 40.0f, 100.0f}) {
            const map::ObjectLeaf& leaf = *m.ObjectTree.FindLeafCached(x, 10.0f);
            contents.push_back(leaf.Box.Origin.y);
            contents.push_back(leaf.Box.Size.y);
            EXPECT_EQ(leaf.Members.size(), leaf.Objects.ByKind.size());
            for (std::size_t i = 0; i < leaf.Objects.ByKind.size(); ++i) {
                EXPECT_EQ(leaf.Members[i].Object, leaf.Objects.ByKind[i]);
                const map::PlacedBox& placed = leaf.Members[i].Box;
                const map::PlacedFrame& frame = leaf.PlacedFrames[i];
                contents.insert(contents.end(), {static_cast<float>(leaf.Objects.ByKind[i]->GetId()),
                                                 static_cast<float>(placed.Id), placed.World.Origin.x,
                                                 placed.World.Origin.y, placed.World.Size.x, placed.Margin,
                                                 frame.Inverse.m[3][0], frame.Inverse.m[3][1]});
            }
        }
        return contents;
    };
    int which = 0;
    for (const Move& move : moves) {
        GameMap moved;
        testsupport::BuildTestMap(moved);
        const TestMapObjectPtr house = Make(2, 4, vec3(24, 0, 10), vec3(10, 1, 2));
        const TestMapObjectPtr unit = Make(5, 0, move.from);
        unit->Flags |= map::ObjectUnit;
        unit->Map = &moved;
        moved.PlaceAllObjects({house, unit});
        unit->MoveNextTo(move.to);
        unit->ApplyChanges();

        GameMap fresh;
        testsupport::BuildTestMap(fresh);
        const TestMapObjectPtr there = Make(5, 0, move.from);
        there->Flags |= map::ObjectUnit;
        const TestMapObjectPtr beside = Make(2, 4, vec3(24, 0, 10), vec3(10, 1, 2));
        there->Map = &fresh;
        // Filed once where it was, so that the sectors' heights grew alike, then taken out and
        // filed at its new place.
        fresh.PlaceAllObjects({beside, there});
        fresh.RemoveObject(there);
        fresh.FlushRemovedObjects();
        there->MoveTo(move.to);
        fresh.AddObject(there);
        fresh.FlushAddedObjects();

        EXPECT_EQ(sectors(moved), sectors(fresh)) << which;
        map::ObjectSet found;
        moved.CollectObjectsInRadius(math::vec4(move.to, 0.1f), found, 0, 0);
        EXPECT_EQ(found.Size(), 1u) << which;
        if (math::Distance(move.from, move.to) > 2.0f) {
            moved.CollectObjectsInRadius(math::vec4(move.from, 0.1f), found, 0, 0);
            EXPECT_EQ(found.Size(), 0u) << which;
        }
        ++which;
    }
}

TEST_F(MapObjects, PlaceAllObjectsRebuildsTheIndexQuietly) {
    Enter(Make(1, 4, vec3(0, 0, 0)));
    gameMap.Flags = 0;
    const TestMapObjectPtr house = Make(2, 4, vec3(CellCentre(128), 0, CellCentre(128)));
    house->Transparency = 0.5f;
    const TestMapObjectPtr plane = Make(3, 0, vec3(50, 80, 50));
    plane->Flags |= map::ObjectAerial;
    gameMap.PlaceAllObjects({house, plane});

    EXPECT_EQ(gameMap.ObjectIndex.Size(), 2u);
    EXPECT_EQ(gameMap.GetObject(1), nullObject);
    EXPECT_EQ(SectorAt(CellCentre(128), CellCentre(128)).Objects.Find(2), house);
    EXPECT_EQ(gameMap.GlobalObjects.Find(3), plane);
    EXPECT_EQ(gameMap.Flags, 0u);
    EXPECT_EQ(CellAt(128, 128).Transparency, 100);
    EXPECT_TRUE(house->Calls.empty());
}

// ---- The path grid ----------------------------------------------------------------------------

TEST_F(MapObjects, StaticObjectsShapeTheGridAndMovingUnitsDoNot) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::int32_t leafId;
        bool shapes;
    };
    const Case cases[] = {
        {"house", 0, 0, true},
        {"unit", map::ObjectUnit, 0, false},
        {"unit of the shaping class", map::ObjectUnit, map::ShapingUnitLeafId, true},
    };
    std::int32_t id = 1;
    for (const Case& c : cases) {
        SetUp();
        const TestMapObjectPtr object =
            Make(id++, 4, vec3(CellCentre(128), 0, CellCentre(128)), vec3(1.5f, 1, 1.5f));
        object->Flags |= c.flags;
        object->LeafId = c.leafId;
        object->Transparency = 0.3f;
        object->VehiclePassability = 80;
        object->HumanPassability = 120;
        Enter(object);
        const std::vector<int> shaped{30, 80, 100};
        const std::vector<int> clear{100, 0, 0};
        EXPECT_EQ(CellValues(128, 128), c.shapes ? shaped : clear) << c.what;
        EXPECT_EQ(GridPatchSize(128, 128), c.shapes ? 32u * 32u : 1u) << c.what;
        EXPECT_EQ(gameMap.Visibility.ChangedCells.count(std::make_pair(65, 65)),
                  c.shapes ? 1u : 0u)
            << c.what;
    }
}

TEST_F(MapObjects, AStaticObjectRecomputesItsCellsAndAMarginOfOne) {
    // Stale values around the object's cell: the margin is recomputed, the cell beyond is not.
    for (std::int32_t x : {126, 127, 129, 130, 131}) {
        gameMap.Paths.Grid.GetCellForWrite(x, 128)->Transparency = 50;
    }
    const TestMapObjectPtr house =
        Make(1, 4, vec3(CellCentre(128), 0, CellCentre(128)), vec3(1.5f, 1, 1.5f));
    house->Transparency = 0.25f;
    Enter(house);
    for (std::int32_t x : {127, 129, 130}) {
        EXPECT_EQ(CellAt(x, 128).Transparency, 100) << x;
    }
    EXPECT_EQ(CellAt(128, 128).Transparency, 25);
    EXPECT_EQ(CellAt(126, 128).Transparency, 50);
    EXPECT_EQ(CellAt(131, 128).Transparency, 50);
    EXPECT_EQ(gameMap.Visibility.ChangedCells,
              (map::GridMap::VMCellSet{{64, 65}, {65, 65}, {66, 65}}));
}

TEST_F(MapObjects, ACellLeftByItsLastObjectIsClearAgain) {
    const vec3 at(CellCentre(40), 0, CellCentre(40));
    const TestMapObjectPtr a = Make(1, 4, at, vec3(1, 1, 1));
    a->Transparency = 0.4f;
    a->VehiclePassability = 60;
    a->HumanPassability = 10;
    const TestMapObjectPtr b = Make(2, 5, at, vec3(1, 1, 1));
    b->Transparency = 0.7f;
    b->VehiclePassability = 20;
    b->HumanPassability = 30;
    ASSERT_EQ(GridPatchSize(40, 40), 1u) << "the cell lies in a uniform grid patch";
    Enter(a);
    Enter(b);
    EXPECT_EQ(CellValues(40, 40), (std::vector<int>{40, 60, 30}));
    Leave(a);
    EXPECT_EQ(CellValues(40, 40), (std::vector<int>{70, 20, 30}));
    Leave(b);
    EXPECT_EQ(CellValues(40, 40), (std::vector<int>{100, 0, 0}));
}

TEST_F(MapObjects, CellObjectsAreTheStaticOnesOverTheCell) {
    const vec3 at(CellCentre(128), 0, CellCentre(128));
    const TestMapObjectPtr house = Make(1, 4, at);
    const TestMapObjectPtr unit = Make(2, 0, at);
    unit->Flags |= map::ObjectUnit;
    const TestMapObjectPtr shapingUnit = Make(3, 0, at);
    shapingUnit->Flags |= map::ObjectUnit;
    shapingUnit->LeafId = map::ShapingUnitLeafId;
    const TestMapObjectPtr bridge = Make(4, 3, at);
    // A tree counts only for the cells its trunk stands in, whatever its crown covers.
    const TestMapObjectPtr tree = Make(5, 6, vec3(CellCentre(126), 0, CellCentre(128)),
                                       vec3(6, 5, 6));
    const TestMapObjectPtr nearTree = Make(6, 6, vec3(CellCentre(128) + 1, 0, CellCentre(128)),
                                           vec3(0.2f, 5, 0.2f));
    const TestMapObjectPtr balloon = Make(7, 2, at);
    balloon->Flags |= map::ObjectAerial;
    const TestMapObjectPtr beside = Make(8, 4, vec3(CellCentre(130), 0, CellCentre(128)));
    gameMap.PlaceAllObjects({house, unit, shapingUnit, bridge, tree, nearTree, balloon, beside});

    const math::box cell(at, vec3(2, 3.4e38f, 2));
    std::vector<std::int32_t> ids;
    for (const MapObjectPtr& object : gameMap.CollectCellObjects(cell)) {
        ids.push_back(object->GetId());
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 6, 7}));
}

// ---- Sector heights ---------------------------------------------------------------------------

TEST_F(MapObjects, SectorHeightsGrowAtOnceAndShrinkLazily) {
    const float sea = map::MapInfo::Instance().SeaLevel;
    map::ObjectLeaf& sector = SectorAt(10, 10);
    const math::box root = gameMap.ObjectTree.NodeBox(0);
    const TestMapObjectPtr tower = Make(1, 4, vec3(10, 150, 10), vec3(1, 50, 1));
    Enter(tower);
    EXPECT_FLOAT_EQ(sector.Box.Origin.y + sector.Box.Size.y, 200.0f);
    EXPECT_FLOAT_EQ(sector.Box.Origin.y - sector.Box.Size.y, root.Origin.y - root.Size.y);
    EXPECT_FLOAT_EQ(gameMap.ObjectTree.NodeBox(0).Origin.y + gameMap.ObjectTree.NodeBox(0).Size.y,
                    200.0f);

    Leave(tower);
    EXPECT_FLOAT_EQ(sector.Box.Origin.y + sector.Box.Size.y, 200.0f) << "removal never shrinks";
    const TestMapObjectPtr house = Make(2, 4, vec3(10, 2, 10), vec3(1, 2, 1));
    gameMap.PlaceAllObjects({house});

    // A full pass over the 32 x 32 sectors takes 205 updates, five sectors each.
    ASSERT_EQ(gameMap.LeafCursor, &gameMap.ObjectTree.GetLeaf(0));
    for (int i = 0; i < 204; ++i) {
        gameMap.RefreshObjectLeaves();
    }
    EXPECT_EQ(gameMap.LeafCursor, &gameMap.ObjectTree.GetLeaf(1020));
    gameMap.RefreshObjectLeaves();
    EXPECT_EQ(gameMap.LeafCursor, &gameMap.ObjectTree.GetLeaf(0));
    EXPECT_FLOAT_EQ(sector.Box.Origin.y - sector.Box.Size.y, 0.0f);
    EXPECT_FLOAT_EQ(sector.Box.Origin.y + sector.Box.Size.y, 4.0f);
    const map::ObjectLeaf& empty = SectorAt(-300, 200);
    EXPECT_FLOAT_EQ(empty.Box.Origin.y, sea);
    EXPECT_FLOAT_EQ(empty.Box.Size.y, 0.0f);
}

TEST(ObjectSectors, RefitReportsOnlyMovesBeyondTheTolerance) {
    map::ObjectQuadTree tree;
    tree.Build(math::box(vec3(0, 0, 0), vec3(32, 10, 32)), 32.0f, map::ObjectLeaf());
    map::ObjectLeaf& leaf = tree.GetLeaf(0);
    float low = 0;
    float high = 0;
    EXPECT_FALSE(map::GetObjectsHeightRange(leaf.Objects.ByKind, low, high));
    EXPECT_TRUE(leaf.RefitHeight(1.0f));
    EXPECT_FALSE(leaf.RefitHeight(1.0f + 1e-6f));

    const TestMapObjectPtr a(new TestMapObject(1, 4));
    a->MoveTo(vec3(-10, 3, -10));
    const TestMapObjectPtr b(new TestMapObject(2, 5));
    b->MoveTo(vec3(-20, -2, -20));
    leaf.AddObject(a, map::PlacementOf(*a, a->CurrentState()), tree);
    leaf.AddObject(a, map::PlacementOf(*a, a->CurrentState()), tree);
    leaf.AddObject(b, map::PlacementOf(*b, b->CurrentState()), tree);
    EXPECT_EQ(leaf.Objects.Size(), 2u);
    EXPECT_FLOAT_EQ(leaf.Box.Origin.y - leaf.Box.Size.y, -2.5f);
    EXPECT_FLOAT_EQ(leaf.Box.Origin.y + leaf.Box.Size.y, 3.5f);
    ASSERT_TRUE(map::GetObjectsHeightRange(leaf.Objects.ByKind, low, high));
    EXPECT_FLOAT_EQ(low, -2.5f);
    EXPECT_FLOAT_EQ(high, 3.5f);
    EXPECT_FALSE(leaf.RefitHeight(1.0f));
}

// A placement is certain to meet a sphere without its frame only where its frame undoes it as a
// rotation and a translation would, and then only where the object's own test meets it, while
// its world box rules out no sphere that test meets: turned and plain frames near the origin and
// far out, a frame scaled up or down (with its true or its rigid inverse), one whose inverse
// belongs to another place, and bounds of negative size.
TEST(ObjectSectors, APlacementIsSureOfASphereOnlyWhereItsOwnTestMeetsIt) {
    struct Case {
        vec3 position;
        float scale;  // of the world matrix; its inverse is the rigid one unless trueInverse
        bool trueInverse;
        vec3 inverseOffset;  // moves the inverse's place
        vec3 half;
        bool sure;  // whether some sphere is certain
    };
    const Case cases[] = {
        {vec3(10, 2, -7), 1.0f, false, vec3(), vec3(1, 2, 0.5f), true},
        {vec3(900, 40, -1200), 1.0f, false, vec3(), vec3(3, 1, 2), true},
        {vec3(10, 2, -7), 2.0f, false, vec3(), vec3(1, 2, 0.5f), false},
        {vec3(10, 2, -7), 2.0f, true, vec3(), vec3(1, 2, 0.5f), false},
        {vec3(10, 2, -7), 0.5f, true, vec3(), vec3(1, 2, 0.5f), false},
        {vec3(10, 2, -7), 1.0f, false, vec3(0.5f, 0, 0), vec3(1, 2, 0.5f), false},
        {vec3(10, 2, -7), 1.0f, false, vec3(), vec3(1, -2, 0.5f), false},
    };
    std::mt19937 random(71);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> radius(0.0f, 8.0f);
    int which = 0;
    for (const Case& c : cases) {
        const TestMapObjectPtr object(new TestMapObject(1, 4));
        object->LocalBounds = math::box(vec3(0.3f, -0.2f, 0.1f), c.half);
        map::ObjectState state;
        math::mat4x4& world = state.Transformation.Matrix;
        world.SetRotationAxis(vec3(0.3f, 1.0f, -0.2f), 0.7f);
        world.m[3][0] = c.position.x;
        world.m[3][1] = c.position.y;
        world.m[3][2] = c.position.z;
        math::mat4x4& inverse = state.Transformation.Inverse;
        math::mat4x4 other = world;
        other.m[3][0] += c.inverseOffset.x;
        inverse.SetInverseRigid(other);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                world.m[i][j] *= i < 3 ? c.scale : 1.0f;
                inverse.m[i][j] /= c.trueInverse ? c.scale : 1.0f;
            }
        }
        const map::PlacedObject placed = map::PlacementOf(*object, state);
        int sure = 0;
        for (int i = 0; i < 4000; ++i) {
            const vec3 centre = placed.Box.World.Origin + vec3(unit(random), unit(random), unit(random)) * 6.0f;
            const math::vec4 sphere(centre, radius(random));
            const float scale = std::max({std::fabs(centre.x), std::fabs(centre.y), std::fabs(centre.z)}) + sphere.w;
            const math::vec4 local(math::TransformCoord(centre, placed.Frame.Inverse), sphere.w);
            const bool meets = placed.Frame.Local.IntersectsSphere(local);
            // A placement that can be sure is a rigid one: its world box alone may rule a sphere
            // out, never one its own test meets.
            if (c.sure) {
                const bool near =
                    map::AskWorldBox(placed.Box, placed.SureSlack, _mm_loadu_ps(&sphere.x), sphere.w, scale).Near;
                EXPECT_TRUE(near || !meets) << "case " << which << " sphere " << i;
            }
            if (!placed.SurelyMeetsSphere(sphere, scale)) {
                continue;
            }
            ++sure;
            EXPECT_TRUE(meets) << "case " << which << " sphere " << i;
        }
        EXPECT_EQ(sure > 0, c.sure) << "case " << which;
        ++which;
    }
}

// ---- Queries ----------------------------------------------------------------------------------

TEST_F(MapObjects, PicksTakeTheNearestOfTheirKindsAndKeepTheFirstOfEquals) {
    const TestMapObjectPtr far = Make(1, 0, vec3(40, 5, 0));
    const TestMapObjectPtr tieHigh = Make(7, 4, vec3(20, 5, 0));
    const TestMapObjectPtr tieLow = Make(3, 4, vec3(20, 5, 0));
    const TestMapObjectPtr tree = Make(4, 6, vec3(10, 5, 0));
    const TestMapObjectPtr effect = Make(5, 1, vec3(12, 5, 0));
    const TestMapObjectPtr bridge = Make(6, 3, vec3(30, 5, 0));
    const TestMapObjectPtr plane = Make(9, 0, vec3(35, 5, 0));
    plane->Flags |= map::ObjectAerial;
    gameMap.PlaceAllObjects({far, tieHigh, tieLow, tree, effect, bridge, plane});

    const math::ray ray(vec3(0, 5, 0), vec3(1, 0, 0));
    EXPECT_EQ(gameMap.PickObject(ray), tieLow);
    EXPECT_EQ(gameMap.PickSurfaceObject(ray), bridge);
    tieLow->Flags |= map::ObjectRemoved;
    tieHigh->Flags = 0;
    EXPECT_EQ(gameMap.PickObject(ray), bridge);
    EXPECT_EQ(gameMap.PickObject(math::ray(vec3(0, 5, 0), vec3(-1, 0, 0))), nullObject);
    EXPECT_EQ(gameMap.PickSurfaceObject(math::ray(vec3(0, 5, 5), vec3(1, 0, 0))), nullObject);
}

TEST_F(MapObjects, TheSegmentPickTakesPickableDrawnObjects) {
    struct Case {
        const char* what;
        std::uint32_t flags;
        std::uint32_t flags2;
        bool picked;
    };
    const Case cases[] = {
        {"pickable and visible", map::ObjectVisible, map::ObjectPickable, true},
        {"pickable cargo", map::ObjectCargo, map::ObjectPickable, true},
        {"not pickable", map::ObjectVisible, 0, false},
        {"not drawn", 0, map::ObjectPickable, false},
        {"removed", map::ObjectVisible | map::ObjectRemoved, map::ObjectPickable, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const TestMapObjectPtr house = Make(2, 4, vec3(20, 5, 0));
        house->Flags = c.flags;
        house->Flags2 = c.flags2;
        gameMap.PlaceAllObjects({house});
        vec3 hit(7, 7, 7);
        const MapObjectPtr found = gameMap.PickObjectOnSegment(vec3(0, 5, 0), vec3(40, 5, 0), hit);
        EXPECT_EQ(found, c.picked ? MapObjectPtr(house) : nullObject) << c.what;
        EXPECT_EQ(hit, c.picked ? vec3(19.5f, 5, 0) : vec3(7, 7, 7)) << c.what;
    }
}

TEST_F(MapObjects, ShotsPassAlliesAndStopAtTheFirstOtherObject) {
    struct Case {
        std::int32_t shooterAlliance;
        std::int32_t hitId;
    };
    for (const Case c : {Case{2, 30}, Case{0, 20}, Case{3, 20}}) {
        SetUp();
        const TestMapObjectPtr shooter = Make(1, 0, vec3(0, 10, 0));
        shooter->AllianceId = c.shooterAlliance;
        const TestMapObjectPtr ally = Make(20, 0, vec3(20, 10, 0));
        ally->AllianceId = 2;
        const TestMapObjectPtr neutral = Make(30, 0, vec3(30, 10, 0));
        neutral->ModelPart = 4;
        const TestMapObjectPtr plane = Make(40, 0, vec3(38, 10, 0));
        plane->Flags |= map::ObjectAerial;
        gameMap.PlaceAllObjects({shooter, ally, neutral, plane});

        MapObjectPtr object = shooter;
        vec3 end(60, 10, 0);
        std::int32_t part = 9;
        EXPECT_TRUE(gameMap.TraceRay(vec3(0, 10, 0), end, object, part));
        EXPECT_EQ(object->GetId(), c.hitId) << c.shooterAlliance;
        EXPECT_EQ(end, vec3(static_cast<float>(c.hitId) - 0.5f, 10, 0));
        EXPECT_EQ(part, c.hitId == 30 ? 4 : -1);
    }
}

// An aircraft is tried only when the segment passes within reach of its bounds: a box held away
// from its position is still hit, and a segment through the position itself misses the box.
TEST_F(MapObjects, ShotsMeetAnAircraftWhereverItsBoundsLie) {
    struct Case {
        const char* what;
        float z;  // of the shot along x
        bool hit;
    };
    for (const Case c : {Case{"through the box", 8.0f, true}, Case{"through the position", 0.0f, false},
                         Case{"beside the box", 9.0f, false}}) {
        SetUp();
        const TestMapObjectPtr plane = Make(40, 0, vec3(30, 10, 0));
        plane->Flags |= map::ObjectAerial;
        plane->LocalBounds.Origin = vec3(0, 0, 8);
        gameMap.PlaceAllObjects({plane});
        MapObjectPtr object = nullObject;
        vec3 end(60, 10, c.z);
        std::int32_t part = 9;
        EXPECT_EQ(gameMap.TraceRay(vec3(0, 10, c.z), end, object, part), c.hit) << c.what;
        EXPECT_EQ(object, c.hit ? MapObjectPtr(plane) : nullObject) << c.what;
        EXPECT_EQ(end, c.hit ? vec3(29.5f, 10, 8) : vec3(60, 10, c.z)) << c.what;
    }
    // Shots along the box's line that end short of it, start past it, or come back through it.
    struct Shot {
        float from, to;
        bool hit;
    };
    for (const Shot shot : {Shot{0.0f, 29.0f, false}, Shot{31.0f, 60.0f, false}, Shot{60.0f, 0.0f, true}}) {
        MapObjectPtr object = nullObject;
        vec3 end(shot.to, 10, 8);
        std::int32_t part = 9;
        EXPECT_EQ(gameMap.TraceRay(vec3(shot.from, 10, 8), end, object, part), shot.hit) << shot.from;
        EXPECT_EQ(end, vec3(shot.hit ? 30.5f : shot.to, 10, 8)) << shot.from;
    }
}

TEST_F(MapObjects, ShotsStopAtTheGround) {
    // The ground lies 1 unit up; the shot falls from 10 to -10 over 40 units and meets it at 18.
    const TestMapObjectPtr buried = Make(2, 0, vec3(30, -5, 0));
    gameMap.PlaceAllObjects({buried});
    MapObjectPtr object = nullObject;
    vec3 end(40, -10, 0);
    std::int32_t part = 9;
    EXPECT_TRUE(gameMap.TraceRay(vec3(0, 10, 0), end, object, part));
    EXPECT_EQ(object, nullObject);
    EXPECT_EQ(part, -1);
    EXPECT_NEAR(end.x, 18.0f, 1e-3f);
    EXPECT_NEAR(end.y, 1.0f, 1e-3f);

    const TestMapObjectPtr before = Make(3, 0, vec3(10, 5, 0));
    gameMap.PlaceAllObjects({buried, before});
    end = vec3(40, -10, 0);
    EXPECT_TRUE(gameMap.TraceRay(vec3(0, 10, 0), end, object, part));
    EXPECT_EQ(object, before);
    EXPECT_LT(end.x, 10.0f);

    // A shot high above everything meets nothing and keeps its end.
    end = vec3(40, 30, 0);
    object = nullObject;
    EXPECT_FALSE(gameMap.TraceRay(vec3(0, 30, 0), end, object, part));
    EXPECT_EQ(end, vec3(40, 30, 0));
}

TEST_F(MapObjects, RadiusSearchesTakeTheirRunOfKinds) {
    std::vector<MapObjectPtr> objects;
    for (std::int32_t kind = 0; kind < 7; ++kind) {
        objects.push_back(Make(10 + kind, kind, vec3(static_cast<float>(kind), 0, 0)));
    }
    objects.push_back(Make(30, 4, vec3(60, 0, 0)));  // outside the sphere
    gameMap.PlaceAllObjects(objects);

    struct Case {
        std::int32_t first;
        std::int32_t last;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {0, 2, {10, 11, 12}},
        {9, 9, {10, 11, 12, 13, 14, 15, 16}},
        {9, 1, {10, 11}},
        {5, 9, {15, 16}},
        {4, 4, {14}},
        {3, 2, {}},
        {7, 9, {}},
        {-1, 2, {}},
        {0, 8, {}},
    };
    map::ObjectSet found;
    for (const Case& c : cases) {
        gameMap.CollectObjectsInRadius(math::vec4(3, 0, 0, 10), found, c.first, c.last);
        std::vector<std::int32_t> ids;
        for (const MapObjectPtr& object : found) {
            ids.push_back(object->GetId());
        }
        EXPECT_EQ(ids, c.ids) << c.first << ".." << c.last;
    }
}

// 500 objects across sector edges (most in several sectors), of every kind, with ids that do
// not follow their placement: each query's set lists what it found by ascending id, once each,
// and a set filled by one query holds nothing of the one before.
TEST_F(MapObjects, RadiusSearchesOfNoneOneAndManyObjectsAreInIdOrderOnce) {
    std::vector<MapObjectPtr> objects;
    for (std::int32_t i = 0; i < 500; ++i) {
        const std::int32_t id = 1 + (i * 263) % 500;
        const vec3 at(static_cast<float>(i % 25) * 3.0f - 36.0f, 0,
                      static_cast<float>(i / 25) * 3.0f - 30.0f);
        objects.push_back(Make(id, id % 7, at, vec3(1.2f, 0.5f, 1.2f)));
    }
    gameMap.PlaceAllObjects(objects);

    const auto ids = [](const map::ObjectSet& set) {
        std::vector<std::int32_t> out;
        for (const MapObjectPtr& object : set) {
            out.push_back(object->GetId());
        }
        return out;
    };
    std::vector<std::int32_t> all;
    for (std::int32_t id = 1; id <= 500; ++id) {
        all.push_back(id);
    }
    map::ObjectSet found;
    gameMap.CollectObjectsInRadius(math::vec4(0, 0, 0, 200), found, 9, 9);
    EXPECT_EQ(ids(found), all);
    gameMap.CollectObjectsInRadius(math::vec4(-36, 0, -30, 0.5f), found, 9, 9);
    EXPECT_EQ(ids(found), (std::vector<std::int32_t>{1}));
    gameMap.CollectObjectsInRadius(math::vec4(300, 0, 300, 10), found, 9, 9);
    EXPECT_TRUE(found.Empty());

    // The cell query fills its set the same way (bridges never shape cells).
    std::vector<std::int32_t> shaping;
    for (const std::int32_t id : all) {
        if (id % 7 != 3) {
            shaping.push_back(id);
        }
    }
    const map::ObjectSet cell = gameMap.CollectCellObjects(math::box(vec3(0, 0, 0), vec3(40, 5, 40)));
    EXPECT_EQ(ids(cell), shaping);
}

// A unit's change of sphere stamps exactly the sectors holding it, each with one new value of the
// clock, and no other: filed in one sector, across an edge and over a corner, after a move that
// re-files it elsewhere and one that keeps it in place; nothing once it left the map, once the
// tree was built again, and for a copy of a filed unit, and an object of another kind no sector.
TEST_F(MapObjects, AUnitsChangeOfSphereStampsTheSectorsHoldingItAndNoOther) {
    const auto stamps = [this] {
        std::vector<std::uint64_t> all;
        for (std::int32_t i = 0; i < gameMap.ObjectTree.LeafCount(); ++i) {
            all.push_back(gameMap.ObjectTree.GetLeaf(i).UnitsStamp);
        }
        return all;
    };
    // The leaves stamped by the mark, and the leaves holding the object.
    const auto marked = [&](const TestMapObject& object) {
        const std::vector<std::uint64_t> before = stamps();
        gameMap.MarkUnitSphereChanged(object);
        const std::vector<std::uint64_t> after = stamps();
        std::vector<std::int32_t> changed;
        std::uint64_t stamp = 0;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i]) {
                changed.push_back(static_cast<std::int32_t>(i));
                EXPECT_TRUE(stamp == 0 || stamp == after[i]) << "one value for every sector";
                stamp = after[i];
            }
        }
        return changed;
    };
    const auto holding = [&](const TestMapObject& object) {
        std::vector<std::int32_t> leaves;
        for (std::int32_t i = 0; i < gameMap.ObjectTree.LeafCount(); ++i) {
            if (gameMap.ObjectTree.GetLeaf(i).Objects.Find(object.GetId()).get() == &object) {
                leaves.push_back(i);
            }
        }
        return leaves;
    };
    const TestMapObjectPtr unit = Make(3, 0, vec3(16, 0, 16));
    unit->Map = &gameMap;
    struct Step {
        const char* what;
        vec3 to;
        std::size_t sectors;
    };
    const Step steps[] = {
        {"in one sector", vec3(16, 0, 16), 1},  {"across an edge", vec3(32, 0, 80), 2},
        {"over a corner", vec3(96, 0, -96), 4}, {"moved within its sectors", vec3(96.2f, 0, -95.8f), 4},
        {"at the map's edge", vec3(-511, 0, 300), 1},
    };
    Enter(unit);
    for (const Step& step : steps) {
        unit->MoveNextTo(step.to);
        unit->ApplyChanges();
        const std::vector<std::int32_t> held = holding(*unit);
        EXPECT_EQ(held.size(), step.sectors) << step.what;
        EXPECT_EQ(marked(*unit), held) << step.what;
    }
    const TestMapObject copy(*unit);
    EXPECT_TRUE(marked(copy).empty());
    const TestMapObjectPtr house = Make(4, 4, vec3(16, 0, 16));
    Enter(house);
    EXPECT_TRUE(marked(*house).empty());
    Leave(unit);
    EXPECT_TRUE(marked(*unit).empty());
    Enter(unit);
    EXPECT_EQ(marked(*unit), holding(*unit));
    gameMap.ObjectTree.Build(map::MapInfo::Instance().MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
    EXPECT_TRUE(marked(*unit).empty());
}

// Objects in one sector, across a column's edge, a row's, a corner, over three by three sectors
// and at the map's edge, asked for by spheres around each of them (centred inside it, beside it
// on every side and corner, on the map and past its edge, reaching it or not): a radius query
// finds exactly the objects whose own test meets its sphere, whichever of an object's sectors
// the walk reaches it through. The same after objects left their sectors, emptying some, and
// came back elsewhere, and after a move re-filed one in place.
TEST_F(MapObjects, ARadiusQueryFindsAnObjectInManySectorsWhicheverOfThemItWalks) {
    struct Shape {
        vec3 at;
        vec3 half;
    };
    // The sectors' edges lie at multiples of 32.
    const Shape shapes[] = {
        {vec3(16, 0, 16), vec3(1, 1, 1)},      {vec3(32, 0, 80), vec3(2, 1, 1)},
        {vec3(-80, 0, 64), vec3(1, 1, 3)},     {vec3(96, 0, -96), vec3(2, 1, 2)},
        {vec3(-48, 0, -48), vec3(40, 1, 40)},  {vec3(-506, 0, 300), vec3(4, 1, 4)},
    };
    std::vector<TestMapObjectPtr> objects;
    for (const Shape& shape : shapes) {
        objects.push_back(Make(static_cast<std::int32_t>(objects.size()) + 1, 4, shape.at, shape.half));
    }
    const auto check = [&](const char* when) {
        map::ObjectSet found;
        for (const TestMapObjectPtr& around : objects) {
            const math::box local = around->GetLocalBounds();
            const vec3 at = around->CurrentState().Transformation.GetPosition();
            for (const float dx : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                for (const float dz : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                    for (const float radius : {3.0f, 20.0f, 45.0f}) {
                        const vec3 centre = at + vec3(dx * (local.Size.x + 20.0f), 0, dz * (local.Size.z + 20.0f));
                        const math::vec4 sphere(centre, radius);
                        std::vector<std::int32_t> expected;
                        for (const TestMapObjectPtr& object : objects) {
                            const math::vec3 inside =
                                math::TransformCoord(centre, object->CurrentState().Transformation.Inverse);
                            if (object->GetLocalBounds().IntersectsSphere(math::vec4(inside, radius))) {
                                expected.push_back(object->GetId());
                            }
                        }
                        gameMap.CollectObjectsInRadius(sphere, found, 9, 9);
                        std::vector<std::int32_t> ids;
                        for (const MapObjectPtr& object : found) {
                            ids.push_back(object->GetId());
                        }
                        EXPECT_EQ(ids, expected) << when << ": around " << around->GetId() << " at " << dx << ", " << dz
                                                 << ", radius " << radius;
                    }
                }
            }
        }
    };
    for (const TestMapObjectPtr& object : objects) {
        Enter(object);
    }
    check("filed");
    // The corner's object and the wide one leave (their sectors left empty), the first two
    // come back each where the other stood, and the wide one where the corner's stood.
    for (const std::size_t i : {0u, 1u, 3u, 4u}) {
        Leave(objects[i]);
    }
    objects[0]->MoveTo(shapes[1].at);
    objects[1]->MoveTo(shapes[0].at);
    objects[4]->MoveTo(shapes[3].at);
    for (const std::size_t i : {0u, 1u, 4u}) {
        Enter(objects[i]);
    }
    objects.erase(objects.begin() + 3);
    check("moved");
    objects[0]->MoveNextTo(shapes[1].at + vec3(0.5f, 0, 0));
    gameMap.UpdateObject(objects[0]);
    objects[0]->ApplyChanges();
    check("re-filed in place");
}

// Distinct objects of one id keep, in a radius query's set, the reverse of the order the walk in
// sector order meets them, whatever order the query visits its sectors in first.
TEST_F(MapObjects, ObjectsSharingAnIdAreOrderedAsTheSectorWalkMeetsThem) {
    std::vector<MapObjectPtr> objects;
    std::vector<std::pair<std::int32_t, map::MapObject*>> sharing;
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) {
            const vec3 at(16.0f + 32.0f * static_cast<float>(column - 1), 0.0f, 16.0f + 32.0f * static_cast<float>(row - 1));
            objects.push_back(Make(5, 2, at));
            common::GrowArray<map::ObjectLeaf> leaves;
            gameMap.ObjectTree.CollectLeavesInBox(math::box(at, vec3(0.1f, 0.1f, 0.1f)), leaves);
            ASSERT_EQ(leaves.Size(), 1u);
            sharing.emplace_back(gameMap.ObjectTree.LeafIndex(leaves[0]), objects.back().get());
            objects.push_back(Make(10 + 3 * row + column, 2, at + vec3(3, 0, 3)));
        }
    }
    gameMap.PlaceAllObjects(objects);
    std::sort(sharing.begin(), sharing.end());
    std::vector<map::MapObject*> expected;
    for (auto it = sharing.rbegin(); it != sharing.rend(); ++it) {
        expected.push_back(it->second);
    }
    map::ObjectSet found;
    gameMap.CollectObjectsInRadius(math::vec4(16, 0, 16, 60), found, 2, 2);
    ASSERT_EQ(found.Size(), 18u);
    std::vector<map::MapObject*> fives;
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(found[i]->GetId(), 5);
        fives.push_back(found[i].get());
    }
    EXPECT_EQ(fives, expected);
    EXPECT_EQ(found[9]->GetId(), 10);
}

// The objects' own answers to a shot, asked of every object of the sectors the shot crosses:
// what TraceRay answers without a shooter.
MapObjectPtr ShotAskingEveryObject(GameMap& gameMap, const vec3& start, vec3& end) {
    MapObjectPtr best;
    vec3 stop = end;
    float nearest = std::numeric_limits<float>::max();
    vec3 ground;
    if (gameMap.Paths.TraceSegment(math::segment(start, end), ground)) {
        stop = ground;
        nearest = math::DistanceSq(ground, start);
    }
    common::GrowArray<map::ObjectLeaf> leaves;
    gameMap.ObjectTree.CollectLeavesOnSegment(math::segment(start, stop), leaves);
    for (const map::ObjectLeaf* leaf : leaves) {
        for (map::MapObject* object : leaf->Objects.ByKind) {
            std::int32_t part = -1;
            vec3 point;
            if (object != best.get() &&
                object->IntersectModel(math::segment(start, stop), part, point) &&
                math::DistanceSq(point, start) < nearest) {
                best = MapObjectPtr(object);
                nearest = math::DistanceSq(point, start);
                stop = point;
            }
        }
    }
    end = stop;
    return best;
}

// A sphere's answer from every object of the sectors it touches, by ascending id.
std::vector<std::int32_t> SphereAskingEveryObject(GameMap& gameMap, const math::vec4& sphere) {
    std::vector<std::int32_t> ids;
    common::GrowArray<map::ObjectLeaf> leaves;
    gameMap.ObjectTree.CollectLeaves(sphere, leaves);
    for (const map::ObjectLeaf* leaf : leaves) {
        for (map::MapObject* object : leaf->Objects.ByKind) {
            const map::ObjectTransform& placement = object->CurrentState().Transformation;
            const math::vec4 local(math::TransformCoord(sphere.xyz(), placement.Inverse), sphere.w);
            if (object->GetLocalBounds().IntersectsSphere(local)) {
                ids.push_back(object->GetId());
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The queries try the sectors' copies of their objects' boxes before asking the objects: over
// turned objects of many sizes, half of them moved since they were placed, they answer shots and
// spheres exactly as asking every object does, also those that graze a box's face or corner
// within its tolerance and the shortest of shots.
TEST_F(MapObjects, QueriesAnswerAsAskingEveryObjectDoes) {
    std::mt19937 random(49);
    std::uniform_real_distribution<float> across(-120.0f, 120.0f);
    std::uniform_real_distribution<float> height(3.0f, 15.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> half(0.05f, 4.0f);
    const auto place = [&](map::ObjectState& state) {
        math::mat4x4& world = state.Transformation.Matrix;
        world.SetRotationAxis(vec3(unit(random), 1.0f, unit(random)), 3.0f * unit(random));
        world.m[3][0] = across(random);
        world.m[3][1] = height(random);
        world.m[3][2] = across(random);
        state.Transformation.Inverse.SetInverseRigid(world);
    };
    std::vector<TestMapObjectPtr> objects;
    std::vector<MapObjectPtr> placed;
    for (std::int32_t id = 1; id <= 400; ++id) {
        TestMapObjectPtr object(new TestMapObject(id, id % 7));
        object->LocalBounds = math::box(vec3(unit(random), unit(random), unit(random)) * 0.5f,
                                        vec3(half(random), half(random), half(random)));
        place(object->State);
        object->Next = object->State;
        object->Map = &gameMap;
        objects.push_back(object);
        placed.push_back(object);
    }
    gameMap.PlaceAllObjects(placed);
    for (std::size_t i = 0; i < objects.size(); i += 2) {
        place(objects[i]->Next);
        objects[i]->Flags |= map::ObjectPlacementChanged | map::ObjectNextStateChanged;
        objects[i]->ApplyChanges();
    }

    // A point of an object given in its local space, offset along a local axis.
    const auto onObject = [](const TestMapObject& object, vec3 local) {
        return math::TransformCoord(local, object.State.Transformation.Matrix);
    };
    std::vector<math::segment> shots;
    std::vector<math::vec4> spheres;
    for (int i = 0; i < 300; ++i) {
        const vec3 start(across(random), height(random), across(random));
        const vec3 way(unit(random), 0.2f * unit(random), unit(random));
        shots.emplace_back(start, start + way * 60.0f);
        spheres.emplace_back(across(random), height(random), across(random), 6.0f * half(random));
    }
    for (const float off : {0.0f, 2e-6f, -2e-6f, 3e-5f, 1e-3f}) {
        for (std::size_t i = 0; i < objects.size(); i += 7) {
            const TestMapObject& o = *objects[i];
            const math::box& b = o.LocalBounds;
            const vec3 face = b.Origin + vec3(b.Size.x + off, 0, 0);
            shots.emplace_back(onObject(o, face - vec3(0, 3, 9)), onObject(o, face + vec3(0, 2, 9)));
            const vec3 corner = b.Origin + b.Size + vec3(off, off, off);
            shots.emplace_back(onObject(o, corner), onObject(o, corner + vec3(1e-4f, -2e-4f, 1e-4f)));
            spheres.emplace_back(onObject(o, face + vec3(1.5f, 0, 0)), 1.5f);
            spheres.emplace_back(onObject(o, corner + vec3(0.5f, 0.5f, 0.5f)), 0.8660254f);
        }
    }

    // Spheres over several sectors, whose corner sectors the walk leaves out when they lie
    // beyond the radius; and spheres just reaching an object's box from a diagonal sector.
    std::uniform_real_distribution<float> wide(10.0f, 60.0f);
    for (int i = 0; i < 150; ++i) {
        spheres.emplace_back(across(random), height(random), across(random), wide(random));
    }
    for (std::size_t i = 0; i < objects.size(); i += 9) {
        const math::box world = math::box::Transform(objects[i]->LocalBounds, objects[i]->State.Transformation.Matrix);
        const vec3 corner = world.Origin + vec3(world.Size.x, 0, world.Size.z);
        for (const float reach : {0.999f, 1.0f, 1.001f}) {
            const float d = wide(random);
            spheres.emplace_back(corner + vec3(d, 0, d), d * 1.4142135f * reach);
        }
    }
    for (const math::segment& shot : shots) {
        vec3 expectedEnd = shot.End;
        const MapObjectPtr expected = ShotAskingEveryObject(gameMap, shot.Start, expectedEnd);
        MapObjectPtr object = nullObject;
        vec3 end = shot.End;
        std::int32_t part = 0;
        gameMap.TraceRay(shot.Start, end, object, part);
        EXPECT_EQ(object, expected ? expected : nullObject);
        EXPECT_EQ(end, expectedEnd);
    }
    map::ObjectSet found;
    for (const math::vec4& sphere : spheres) {
        gameMap.CollectObjectsInRadius(sphere, found, 9, 9);
        std::vector<std::int32_t> ids;
        for (const MapObjectPtr& object : found) {
            ids.push_back(object->GetId());
        }
        EXPECT_EQ(ids, SphereAskingEveryObject(gameMap, sphere));
    }
}

// The radius query reads a sector's members through the tree's copy of where they lie: it follows
// the sector as its members' array grows, shrinks and empties, and as the tree is built again.
// Queries of every kind and of a run of kinds answer as asking every object does.
TEST_F(MapObjects, RadiusQueriesFollowASectorsMembersAsTheyComeAndGo) {
    const auto check = [&](const char* when, std::size_t step) {
        for (const math::vec4& sphere : {math::vec4(16, 0, 16, 20), math::vec4(40, 0, 30, 30)}) {
            const std::vector<std::int32_t> every = SphereAskingEveryObject(gameMap, sphere);
            map::ObjectSet found;
            for (const auto& [first, last] : {std::pair(9, 9), std::pair(2, 4)}) {
                gameMap.CollectObjectsInRadius(sphere, found, first, last);
                std::vector<std::int32_t> ids;
                for (const MapObjectPtr& object : found) {
                    ids.push_back(object->GetId());
                }
                std::vector<std::int32_t> expected;
                std::copy_if(every.begin(), every.end(), std::back_inserter(expected), [&](std::int32_t id) {
                    return first == 9 || (id % 7 >= first && id % 7 <= last);
                });
                EXPECT_EQ(ids, expected) << when << " " << step << ", kinds " << first;
            }
        }
    };
    std::vector<TestMapObjectPtr> objects;
    std::vector<MapObjectPtr> placed;
    for (std::int32_t id = 1; id <= 40; ++id) {
        const float a = 0.7f * static_cast<float>(id);
        objects.push_back(Make(id, id % 7, vec3(16.0f + 12.0f * std::cos(a), 0.5f, 16.0f + 12.0f * std::sin(a))));
        placed.push_back(objects.back());
        Enter(objects.back());
        check("entered", objects.size());
    }
    for (std::size_t i = 0; i < objects.size(); i += 2) {
        Leave(objects[i]);
        check("left", i);
    }
    gameMap.ObjectTree.Build(map::MapInfo::Instance().MapBox, map::ObjectQuadTree::SectorSize, map::ObjectLeaf());
    gameMap.PlaceAllObjects(placed);
    check("built again", 0);
    for (const TestMapObjectPtr& object : objects) {
        Leave(object);
    }
    check("emptied", 0);
}

TEST_F(MapObjects, PatchLoadsRePlaceTheObjectsOverThePatch) {
    const TestMapObjectPtr unit = Make(1, 0, vec3(10, 0, 10));
    const TestMapObjectPtr mine = Make(2, 2, vec3(40, 0, 10));
    const TestMapObjectPtr house = Make(3, 4, vec3(20, 0, 10));
    const TestMapObjectPtr elsewhere = Make(4, 0, vec3(-200, 0, 10));
    for (const TestMapObjectPtr& object : {unit, mine, house, elsewhere}) {
        object->Map = &gameMap;
    }
    gameMap.PlaceAllObjects({unit, mine, house, elsewhere});
    const map::MapLeaf& patch = *gameMap.PatchTree.FindLeafCached(10, 10);

    gameMap.FixPlacementAround(patch);
    EXPECT_EQ(unit->Calls, std::vector<std::string>{"FixPlacement"});
    EXPECT_EQ(mine->Calls, std::vector<std::string>{"FixPlacement"});
    EXPECT_TRUE(house->Calls.empty());
    EXPECT_TRUE(elsewhere->Calls.empty());

    // Applying re-files the objects in the very sectors being walked.
    unit->Calls.clear();
    mine->Calls.clear();
    unit->Next = unit->State;
    unit->MoveNextTo(vec3(70, 0, 10));
    gameMap.RefreshObjectsAround(patch);
    EXPECT_EQ(unit->Calls, (std::vector<std::string>{"FixPlacement", "ApplyChanges"}));
    EXPECT_EQ(mine->Calls, (std::vector<std::string>{"FixPlacement", "ApplyChanges"}));
    EXPECT_EQ(SectorAt(70, 10).Objects.Find(1), unit);
    EXPECT_EQ(SectorAt(10, 10).Objects.Find(1), nullObject);
}

}  // namespace
