#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/BaseCamera.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/MapLeaf.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace {

using map::MapLeaf;
using map::ObjectLeaf;
using math::box;
using math::vec3;
using PatchTree = quadtree::QuadTree<MapLeaf>;

// The map box of the default settings: 1024 units square, heights -100..100.
const box kMap(vec3(0, 0, 0), vec3(512, 100, 512));

struct MapQuadTree : ::testing::Test {
    void SetUp() override { tree.Build(kMap, 32.0f, ObjectLeaf()); }

    std::int32_t Index(const ObjectLeaf* leaf) const { return tree.LeafIndex(leaf); }

    std::vector<std::int32_t> Indices(const common::GrowArray<ObjectLeaf>& leaves) const {
        std::vector<std::int32_t> indices;
        for (const ObjectLeaf* leaf : leaves) {
            indices.push_back(Index(leaf));
        }
        return indices;
    }
    // The leaves whose boxes meet the test, asked of every leaf.
    std::vector<std::int32_t> Meeting(const std::function<bool(const box&)>& test) {
        std::vector<std::int32_t> indices;
        for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
            if (test(tree.GetLeaf(i).Box)) {
                indices.push_back(i);
            }
        }
        return indices;
    }

    map::ObjectQuadTree tree;
};

TEST_F(MapQuadTree, LayoutsFollowTheLeafSize) {
    struct Case {
        float half, leaf;
        std::int32_t inner;
        std::int64_t leaves;
    };
    for (const Case c : {Case{512, 32, 341, 1024}, Case{512, 128, 21, 64}, Case{500, 128, 21, 64},
                         Case{50, 128, 0, 1}, Case{64, 128, 0, 1}}) {
        const quadtree::Layout layout =
            PatchTree::ComputeLayout(box(vec3(), vec3(c.half, 1, c.half)), c.leaf);
        EXPECT_EQ(layout.Inner, c.inner) << c.half << "/" << c.leaf;
        EXPECT_EQ(layout.Leaves, c.leaves) << c.half << "/" << c.leaf;
    }
    EXPECT_EQ(tree.LeafCount(), 1024);
    EXPECT_EQ(tree.FirstLeafIndex(), 341);

    // 1000 units in leaves of 128: eight leaves of 125 per side.
    PatchTree narrow;
    narrow.Build(box(vec3(), vec3(500, 100, 500)), 128.0f, MapLeaf(MapLeaf::LoadPatches));
    EXPECT_FLOAT_EQ(narrow.GetLeaf(0).Box.Size.x, 62.5f);
    EXPECT_FLOAT_EQ(narrow.GetLeaf(63).Box.Size.z, 62.5f);
    EXPECT_EQ(narrow.GetLeaf(0).Box.Size.y, 100.0f);  // every leaf spans the whole height

    // A root no wider than one leaf is a single leaf, which serves as the root box.
    PatchTree single;
    single.Build(box(vec3(10, 0, 10), vec3(40, 5, 40)), 128.0f, MapLeaf(MapLeaf::LoadPatches));
    ASSERT_EQ(single.LeafCount(), 1);
    EXPECT_EQ(single.InnerCount(), 0);
    EXPECT_EQ(single.RootBox().Origin, vec3(10, 0, 10));
    EXPECT_EQ(single.FindLeafCached(-29.0f, 49.0f), &single.GetLeaf(0));
    EXPECT_EQ(single.FindLeafCached(-31.0f, 0.0f), nullptr);
}

TEST_F(MapQuadTree, LeavesAreNumberedByQuadrants) {
    EXPECT_EQ(tree.GetLeaf(0).Box.Origin, vec3(-496, 0, 496));     // the (-x, +z) corner
    EXPECT_EQ(tree.GetLeaf(1023).Box.Origin, vec3(-496, 0, -496));  // the (-x, -z) corner
    EXPECT_EQ(tree.GetLeaf(1).Box.Origin, vec3(-464, 0, 496));
    EXPECT_EQ(tree.GetLeaf(3).Box.Origin, vec3(-496, 0, 464));

    // The centre lies on the corner of four leaves: quadrant 0, then 2 all the way down.
    const box& root = tree.RootBox();
    ObjectLeaf* centre = tree.FindLeaf(0, 0.0f, 0.0f, root.Min(), root.Max());
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(Index(centre), 170);
    EXPECT_EQ(centre->Box.Origin, vec3(-16, 0, 16));
    ObjectLeaf* east = tree.FindLeafCached(16.0f, 16.0f);
    EXPECT_EQ(east->Box.Origin, vec3(16, 0, 16));
    EXPECT_EQ(tree.FindLeafCached(0.0f, 0.0f), east);  // the cached leaf's edge is inclusive

    EXPECT_NE(tree.FindLeafCached(512.0f, 0.0f), nullptr);
    EXPECT_EQ(tree.FindLeafCached(512.01f, 0.0f), nullptr);
    EXPECT_EQ(tree.FindLeafCached(std::numeric_limits<float>::quiet_NaN(), 0.0f), nullptr);
    EXPECT_EQ(tree.FindLeafCached(-511.0f, -511.0f), &tree.GetLeaf(1023));
}

// A point the cache does not answer finds the leaf the descent from the root finds: inside a
// leaf, on its edges and corners, on the map's border, off the map and at NaN, on an even tree
// and on one whose leaves are not a power of two units wide.
TEST_F(MapQuadTree, PointsFindTheLeafTheDescentFinds) {
    PatchTree narrow;
    narrow.Build(box(vec3(3, 0, -7), vec3(500, 100, 500)), 128.0f, MapLeaf(MapLeaf::LoadPatches));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto check = [nan](auto& t, float step) {
        const box& root = t.RootBox();
        const vec3 low = root.Min();
        std::vector<std::pair<float, float>> points = {{nan, 0.0f}, {0.0f, nan}, {low.x - 1.0f, 0.0f},
                                                       {0.0f, root.Max().z + 0.5f}};
        for (float dx : {0.0f, 0.25f, 0.5f}) {
            for (float dz : {0.0f, 0.5f, 0.75f}) {
                for (float x = low.x; x <= root.Max().x; x += step * 3.0f) {
                    for (float z = low.z; z <= root.Max().z; z += step * 5.0f) {
                        points.emplace_back(x + dx * step, z + dz * step);
                    }
                }
            }
        }
        points.emplace_back(root.Max().x, root.Max().z);
        for (const auto& [x, z] : points) {
            // Another leaf first, so that the cache does not answer.
            t.FindLeafCached(x < root.Origin.x ? root.Max().x - 1.0f : low.x + 1.0f,
                             z < root.Origin.z ? root.Max().z - 1.0f : low.z + 1.0f);
            EXPECT_EQ(t.FindLeafCached(x, z), t.FindLeaf(0, x, z, low, root.Max())) << x << ", " << z;
        }
    };
    check(tree, 32.0f);
    check(narrow, 125.0f);
}

TEST_F(MapQuadTree, CollectorsListWhatTheirTestMeetsInLeafOrder) {
    math::BaseCamera view;
    view.SetPerspective(0.785f, 1.0f, 400.0f);
    view.SetView(vec3(30, 80, -200), vec3(0.2f, -0.8f, 1.0f), vec3(0, 1, 0));
    const math::ray ray(vec3(-600, 10, -301.3f), vec3(1, 0, 0.47f));
    const math::segment segment(vec3(-100, 0, 100), vec3(250, 0, -40));
    const box region(vec3(100, 0, 100), vec3(70, 200, 20));
    math::mat4x4 placement;
    placement.SetRotationAxis(vec3(0, 1, 0), 0.6f);
    placement.m[3][0] = -200;
    const box oriented(vec3(), vec3(90, 10, 15));
    const math::vec4 sphere(300, 0, -300, 50);

    using Test = std::function<bool(const box&)>;
    using Collect = std::function<void(common::GrowArray<ObjectLeaf>&)>;
    const std::pair<Collect, Test> cases[] = {
        {[&](auto& out) { tree.CollectLeavesInFrustum(view, out); },
         [&](const box& b) { return view.IntersectsBox(b); }},
        {[&](auto& out) { tree.CollectLeavesOnRay(ray, out); },
         [&](const box& b) { return b.IntersectsRay(ray); }},
        {[&](auto& out) { tree.CollectLeavesOnSegment(segment, out); },
         [&](const box& b) { return b.IntersectsSegment(segment); }},
        {[&](auto& out) { tree.CollectLeavesInBox(region, out); },
         [&](const box& b) { return b.IntersectsBox(region); }},
        {[&](auto& out) { tree.CollectLeavesInOrientedBox(oriented, placement, out); },
         [&](const box& b) { return b.IntersectsOrientedBox(oriented, placement); }},
        {[&](auto& out) { tree.CollectLeaves(sphere, out); },
         [&](const box& b) { return b.IntersectsSphere(sphere); }},
    };
    int which = 0;
    for (const auto& [collect, test] : cases) {
        common::GrowArray<ObjectLeaf> found;
        collect(found);
        const std::vector<std::int32_t> expected = Meeting(test);
        EXPECT_FALSE(expected.empty()) << which;
        EXPECT_EQ(Indices(found), expected) << which;
        EXPECT_GE(found.Capacity(), 256u) << which;
        ++which;
    }

    math::BaseCamera away;
    away.SetView(vec3(0, 500, 0), vec3(0, 1, 0), vec3(0, 0, 1));
    common::GrowArray<ObjectLeaf> none;
    none.PushBack(&tree.GetLeaf(5));
    tree.CollectLeavesInFrustum(away, none);
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.Capacity(), 256u);

    // An array of that capacity is emptied in place, so that a caller reusing it allocates
    // nothing; an array grown past it is given the standard storage again.
    ObjectLeaf* const* storage = none.begin();
    tree.CollectLeaves(sphere, none);
    EXPECT_FALSE(none.Empty());
    EXPECT_EQ(none.begin(), storage);
    EXPECT_EQ(none.Capacity(), 256u);
    common::GrowArray<ObjectLeaf> grown;
    grown.Reserve(1000);
    tree.CollectLeavesInFrustum(away, grown);
    EXPECT_EQ(grown.Capacity(), 256u);
}

// The disc walk of the radius query visits, in leaf order, the occupied sectors the square walk
// visits less only some whose squares lie farther from the centre than the radius; a disc that
// is not wholly on the map, or holds a NaN, leaves none out. Its walk in rows does the same, each
// sector once, though not always the very same sectors beyond the radius. Cases: inside a sector, on a
// sector's corner, on the centre of the map, near and past the border, radii of none, a sector
// and more than a few sectors, and NaNs.
TEST_F(MapQuadTree, TheDiscWalkLeavesOutOnlySectorsBeyondTheRadius) {
    for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
        tree.GetLeaf(i).Members.emplace_back();
        tree.GetLeaf(i).PlacedFrames.emplace_back();
        tree.NoteOccupancy(tree.GetLeaf(i));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        math::vec4 disc;
        bool leavesOut;  // whether some sector must be left out
    };
    const Case cases[] = {
        {{100, 0, 100, 50}, true},   {{96, 0, 64, 44}, true},      {{96, 0, 64, 50}, false},
        {{0, 0, 0, 70}, true},       {{-304.5f, 0, 250.5f, 40}, true}, {{10, 0, 10, 0}, false},
        {{16, 0, 16, 16}, true},
        {{0, 0, 0, 150}, false},     {{480, 0, 0, 50}, false},     {{500, 0, -500, 40}, false},
        {{700, 0, 0, 300}, false},   {{nan, 0, 0, 50}, false},     {{0, 0, 0, nan}, false},
    };
    const auto visited = [&](bool disc, const math::vec4& sphere) {
        std::vector<std::int32_t> indices;
        const auto take = [&](const ObjectLeaf& leaf) { indices.push_back(Index(&leaf)); };
        if (disc) {
            tree.ForOccupiedLeavesAround(sphere, take);
        } else {
            tree.ForOccupiedLeaves(sphere, take);
        }
        return indices;
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> square = visited(false, c.disc);
        const std::vector<std::int32_t> around = visited(true, c.disc);
        EXPECT_TRUE(std::is_sorted(around.begin(), around.end())) << c.disc.x;
        EXPECT_TRUE(std::includes(square.begin(), square.end(), around.begin(), around.end())) << c.disc.x;
        const bool onMap = std::fabs(c.disc.x) + c.disc.w < 511.0f && std::fabs(c.disc.z) + c.disc.w < 511.0f;
        if (!onMap) {
            EXPECT_EQ(around, square) << c.disc.x;
        }
        EXPECT_EQ(around.size() < square.size(), c.leavesOut) << c.disc.x;
        std::vector<std::int32_t> rows;
        tree.ForOccupiedBatchesAroundInAnyOrder(c.disc, [&](const map::SectorFront* const* batch, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                rows.push_back(Index(&tree.LeafOf(*batch[i])));
            }
        });
        std::sort(rows.begin(), rows.end());
        EXPECT_TRUE(std::adjacent_find(rows.begin(), rows.end()) == rows.end()) << c.disc.x;
        EXPECT_TRUE(std::includes(square.begin(), square.end(), rows.begin(), rows.end())) << c.disc.x;
        if (!onMap) {
            EXPECT_EQ(rows, square) << c.disc.x;
        }
        for (const std::int32_t index : square) {
            const box& b = tree.GetLeaf(index).Box;
            const float dx = std::max(std::fabs(c.disc.x - b.Origin.x) - b.Size.x, 0.0f);
            const float dz = std::max(std::fabs(c.disc.z - b.Origin.z) - b.Size.z, 0.0f);
            if (dx * dx + dz * dz <= c.disc.w * c.disc.w) {
                EXPECT_TRUE(std::binary_search(around.begin(), around.end(), index)) << c.disc.x << ": " << index;
                EXPECT_TRUE(std::binary_search(rows.begin(), rows.end(), index)) << c.disc.x << ": " << index;
            }
        }
    }
}

// Shapes that lie on an edge, a corner or off the map, that reach past it, and those that a NaN,
// an infinity or a negative radius make strange: the leaves listed are still exactly those the
// test accepts, the sectors' vertical ranges told apart too.
// The rectangle of columns and rows a gathering takes is exactly what the walk visits: small
// and large rectangles, at the map's edges and beyond, every leaf listed with its column and row.
TEST_F(MapQuadTree, TheRectangleNearAnAreaHoldsTheLeavesTheWalkVisits) {
    struct Case {
        float x0, z0, x1, z1, reach;
    };
    // The walk itself is the tree's own.
    struct OpenTree : map::ObjectQuadTree {
        using quadtree::QuadTree<ObjectLeaf>::ForLeavesNear;
    } tree;
    tree.Build(kMap, 32.0f, ObjectLeaf());
    const auto Index = [&tree](const ObjectLeaf* leaf) { return tree.LeafIndex(leaf); };
    std::vector<std::int32_t> column(static_cast<std::size_t>(tree.LeafCount()), -1);
    std::vector<std::int32_t> row(column.size(), -1);
    tree.ForLeavesIn(tree.LeavesNear(-1e6f, -1e6f, 1e6f, 1e6f, 0.0f), [&](ObjectLeaf& leaf, std::int32_t x, std::int32_t z) {
        column[static_cast<std::size_t>(Index(&leaf))] = x;
        row[static_cast<std::size_t>(Index(&leaf))] = z;
    });
    ASSERT_EQ(std::count(column.begin(), column.end(), -1), 0);
    for (const Case c : {Case{0, 0, 0, 0, 5}, Case{0, 0, 0, 0, 32}, Case{16, -16, 16, -16, 16}, Case{31.99f, 0, 32.01f, 0, 0}, Case{-100, -40, 100, 40, 62},
                         Case{-512, -512, -500, -500, 0}, Case{500, 500, 600, 600, 30}, Case{-2000, 0, -1900, 0, 10},
                         Case{0, 0, 0, 0, 700}, Case{10, 10, -10, -10, 0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 3}}) {
        std::vector<std::int32_t> walked;
        tree.ForLeavesNear(c.x0, c.z0, c.x1, c.z1, c.reach, [&](ObjectLeaf& leaf) { walked.push_back(Index(&leaf)); });
        std::sort(walked.begin(), walked.end());
        const auto rectangle = tree.LeavesNear(c.x0, c.z0, c.x1, c.z1, c.reach);
        std::vector<std::int32_t> listed;
        tree.ForLeavesIn(rectangle, [&](ObjectLeaf& leaf, std::int32_t x, std::int32_t z) {
            EXPECT_TRUE(rectangle.Contains(x, z));
            EXPECT_EQ(column[static_cast<std::size_t>(Index(&leaf))], x);
            EXPECT_EQ(row[static_cast<std::size_t>(Index(&leaf))], z);
            listed.push_back(Index(&leaf));
        });
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, walked) << c.x0 << ", " << c.z0 << " .. " << c.x1 << ", " << c.z1 << " reach " << c.reach;
    }
}

TEST_F(MapQuadTree, CollectorsOfOddShapesListWhatTheirTestMeets) {
    tree.SetVerticalRange(tree.GetLeaf(100).Box, 50.0f, 60.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Test = std::function<bool(const box&)>;
    using Collect = std::function<void(common::GrowArray<ObjectLeaf>&)>;
    std::vector<std::pair<Collect, Test>> cases;
    for (const math::vec4& sphere : {math::vec4(0, 0, 0, 32), math::vec4(-512, 0, 512, 1), math::vec4(448, 55, 192, 10),
                                     math::vec4(448, 80, 192, 10), math::vec4(900, 0, 0, 400), math::vec4(nan, 0, 0, 5),
                                     math::vec4(0, 0, 0, -20), math::vec4(0, 0, inf, 5), math::vec4(0, 0, 0, inf)}) {
        cases.push_back({[&tree = tree, sphere](auto& out) { tree.CollectLeaves(sphere, out); },
                         [sphere](const box& b) { return b.IntersectsSphere(sphere); }});
    }
    for (const math::segment& segment :
         {math::segment(vec3(-32, 0, -32), vec3(32, 0, 32)), math::segment(vec3(-600, 0, 1), vec3(600, 0, 1)),
          math::segment(vec3(5, 0, 5), vec3(5, 0, 5)), math::segment(vec3(5, 0, 5), vec3(nan, 0, 9)),
          math::segment(vec3(nan, 0, 5), vec3(5, 0, 9)), math::segment(vec3(5, 0, 5), vec3(inf, 0, 9))}) {
        cases.push_back({[&tree = tree, segment](auto& out) { tree.CollectLeavesOnSegment(segment, out); },
                         [segment](const box& b) { return b.IntersectsSegment(segment); }});
    }
    for (const box& region : {box(vec3(64, 0, 64), vec3(32, 1, 32)), box(vec3(0, 0, 0), vec3(1000, 1000, 1000)),
                              box(vec3(nan, 0, 0), vec3(1, 1, 1)), box(vec3(0, 0, 0), vec3(inf, 1, 1))}) {
        cases.push_back({[&tree = tree, region](auto& out) { tree.CollectLeavesInBox(region, out); },
                         [region](const box& b) { return b.IntersectsBox(region); }});
    }
    int which = 0;
    for (const auto& [collect, test] : cases) {
        common::GrowArray<ObjectLeaf> found;
        collect(found);
        EXPECT_EQ(Indices(found), Meeting(test)) << which;
        ++which;
    }
}

TEST_F(MapQuadTree, NeighboursOfACornerLeaf) {
    common::GrowArray<ObjectLeaf> out;
    tree.GetNeighbours(&tree.GetLeaf(0), out);
    ASSERT_EQ(out.Size(), 4u);
    EXPECT_EQ(out[0], nullptr);  // +z: off the map
    EXPECT_EQ(out[1], &tree.GetLeaf(1));
    EXPECT_EQ(out[2], &tree.GetLeaf(3));
    EXPECT_EQ(out[3], nullptr);  // -x

    map::ObjectQuadTree other;
    other.Build(kMap, 32.0f, ObjectLeaf());
    common::GrowArray<ObjectLeaf> untouched;
    untouched.PushBack(nullptr);
    tree.GetNeighbours(&other.GetLeaf(0), untouched);
    EXPECT_EQ(untouched.Size(), 1u);
}

TEST_F(MapQuadTree, HeightsGrowUpwardAndNeverShrinkThere) {
    const std::int32_t node = tree.LeafNode(&tree.GetLeaf(170));
    box& leaf = tree.GetLeaf(170).Box;
    leaf.Origin.y = 150.0f;
    leaf.Size.y = 100.0f;  // 50..250
    tree.GrowHeights(node);
    const box& root = tree.NodeBox(0);
    EXPECT_FLOAT_EQ(root.Origin.y - root.Size.y, -100.0f);
    EXPECT_FLOAT_EQ(root.Origin.y + root.Size.y, 250.0f);
    EXPECT_FLOAT_EQ(tree.NodeBox((node - 1) / 4).Origin.y + tree.NodeBox((node - 1) / 4).Size.y,
                    250.0f);

    leaf.Origin.y = 0.0f;
    leaf.Size.y = 1.0f;
    tree.GrowHeights(node);
    EXPECT_FLOAT_EQ(root.Origin.y + root.Size.y, 250.0f);

    // Recomputing from the leaves fits every inner node to them, shrinking as needed.
    float low = 0.0f;
    float high = 0.0f;
    tree.RecomputeHeights(0, low, high);
    EXPECT_FLOAT_EQ(low, -100.0f);
    EXPECT_FLOAT_EQ(high, 100.0f);
    EXPECT_FLOAT_EQ(root.Origin.y + root.Size.y, 100.0f);
}

TEST_F(MapQuadTree, BuildRefusesLayoutsItCannotHold) {
    for (const float leafSize : {0.0f, -32.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f}) {
        EXPECT_THROW(tree.Build(kMap, leafSize, ObjectLeaf()), common::failure) << leafSize;
        EXPECT_EQ(tree.LeafCount(), 1024);  // the old tree stays
    }
    EXPECT_THROW(tree.Build(box(vec3(), vec3(std::numeric_limits<float>::infinity(), 1, 1)), 32.0f,
                            ObjectLeaf()),
                 common::failure);
    // 1024 x 1024 leaves are ten levels, the deepest tree built.
    EXPECT_EQ(PatchTree::ComputeLayout(kMap, 1.0f).Depth, 10);
    EXPECT_EQ(PatchTree::ComputeLayout(kMap, 1.0f).Leaves, 1 << 20);
    EXPECT_EQ(PatchTree::ComputeLayout(kMap, 0.5f).Depth, 11);
    tree.Clear();
    EXPECT_EQ(tree.LeafCount(), 0);
    EXPECT_EQ(tree.FindLeafCached(0.0f, 0.0f), nullptr);
}

TEST(MapLeafTest, PrototypeCopiesKeepTheStreamingStateAndNoPatch) {
    struct Patch : map::BasePatch {
        explicit Patch(bool& gone) : gone(gone) {}
        ~Patch() override { gone = true; }
        bool& gone;
    };
    // Declared before the leaf, whose patch writes it when the leaf goes.
    bool gone = false;
    MapLeaf prototype(MapLeaf::LoadPatches);
    EXPECT_EQ(prototype.State, MapLeaf::LoadPatches);
    EXPECT_EQ(prototype.LoadFrom, MapLeaf::LoadPatches);
    EXPECT_EQ(prototype.ViewCount, 0);
    EXPECT_FALSE(prototype.Temporary);

    prototype.Patch = std::make_unique<Patch>(gone);
    prototype.ViewCount = 2;
    prototype.Temporary = true;
    prototype.TemporaryTime = 4.5f;
    prototype.ReleaseTime = 3.0f;
    PatchTree tree;
    tree.Build(kMap, 128.0f, prototype);
    const MapLeaf& leaf = tree.GetLeaf(9);
    EXPECT_EQ(leaf.State, MapLeaf::LoadPatches);
    EXPECT_TRUE(leaf.Temporary);
    EXPECT_EQ(leaf.TemporaryTime, 4.5f);
    EXPECT_EQ(leaf.ViewCount, 0);
    EXPECT_EQ(leaf.ReleaseTime, 0.0f);
    EXPECT_EQ(leaf.Patch, nullptr);
    EXPECT_FALSE(gone);

    tree.GetLeaf(9).Patch = std::make_unique<Patch>(gone);
    tree.Clear();  // destroying a leaf deletes its patch
    EXPECT_TRUE(gone);
}

}  // namespace
