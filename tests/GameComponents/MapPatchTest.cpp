/*
 * Pins down how BasePatch and OceanPatch behave: neighbour links that stay mutual, the answers the
 * base gives to queries, and the heights and hits the sea quad reports. A link is stored twice, on
 * a side of one patch and on the opposite side of the other, so the link tests read Neighbours at
 * both ends after SetNeighbour, UnlinkNeighbour or destruction. One of them links patches across a
 * real quadtree, which ties side numbers to directions in x and z. Larger tests loop over a local
 * table of named cases and print the name on failure. The ocean tests share a fixture that sets
 * the global sea level before it hands the patch its box, and their expected values depend on that
 * order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/DualMap.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/GrowArray.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapLeaf.h"
#include "GameComponents/map/OceanPatch.h"
#include "GameComponents/map/QuadTree.h"

namespace {

using map::BasePatch;
using map::OceanPatch;
using math::box;
using math::ray;
using math::segment;
using math::vec3;

// Counts the unlink requests it receives, to show which links a call touches.
struct CountingPatch : BasePatch {
    void UnlinkNeighbour(std::int32_t side) override {
        // Counts the call and then forwards it, so the links really change and the count includes
        // requests that find nothing to unlink.
        ++unlinks;
        BasePatch::UnlinkNeighbour(side);
    }
    int unlinks = 0;
};

TEST(MapPatchLinks, LinkingOneSideLinksTheOppositeBack) {
    for (std::int32_t side = 0; side < 4; ++side) {
        const std::int32_t opposite = BasePatch::OppositeSide(side);
        // Either end may break the link. Both passes start from a fresh pair, and whichever patch
        // is asked, both slots must end up null.
        for (const bool fromNeighbour : {false, true}) {
            BasePatch a;
            BasePatch b;
            a.SetNeighbour(side, &b);
            EXPECT_EQ(a.Neighbours[side], &b) << side;
            EXPECT_EQ(b.Neighbours[opposite], &a) << side;
            for (std::int32_t other = 0; other < 4; ++other) {
                // Comparing two booleans checks both directions at once: the slot is null exactly
                // when it is not the linked side, so a link written to a wrong side fails too.
                EXPECT_EQ(a.Neighbours[other] == nullptr, other != side);
                EXPECT_EQ(b.Neighbours[other] == nullptr, other != opposite);
            }
            if (fromNeighbour) {
                b.UnlinkNeighbour(opposite);
            } else {
                a.UnlinkNeighbour(side);
            }
            EXPECT_EQ(a.Neighbours[side], nullptr) << side << fromNeighbour;
            EXPECT_EQ(b.Neighbours[opposite], nullptr) << side << fromNeighbour;
        }
    }
    EXPECT_EQ(BasePatch::OppositeSide(0), 1);
    EXPECT_EQ(BasePatch::OppositeSide(2), 3);
}

TEST(MapPatchLinks, TheSameNeighbourTwiceChangesNothing) {
    CountingPatch a;
    CountingPatch b;
    a.SetNeighbour(2, &b);
    // The first link may itself have caused unlink calls, so the counters restart here and measure
    // only the repeated call.
    a.unlinks = b.unlinks = 0;
    a.SetNeighbour(2, &b);
    EXPECT_EQ(a.unlinks + b.unlinks, 0);
    EXPECT_EQ(a.Neighbours[2], &b);
    EXPECT_EQ(b.Neighbours[3], &a);

    // Unlinking an empty side asks nobody.
    a.unlinks = 0;
    a.UnlinkNeighbour(0);
    // The one counted call is the direct one above. The link to b sits on side 2, so emptying side
    // 0 must not reach b.
    EXPECT_EQ(a.unlinks, 1);
    EXPECT_EQ(b.unlinks, 0);
}

TEST(MapPatchLinks, RepointingASideLeavesNoStaleBackLink) {
    BasePatch a;
    BasePatch b;
    BasePatch c;
    BasePatch d;
    a.SetNeighbour(0, &b);
    a.SetNeighbour(0, &c);
    // Side 0 of a faces side 1 of its neighbour. Moving a from b to c must clear that slot in b,
    // or b would go on pointing at a patch that no longer points back.
    EXPECT_EQ(b.Neighbours[1], nullptr);
    EXPECT_EQ(c.Neighbours[1], &a);

    // The new neighbour's old partner on the facing side lets go as well.
    d.SetNeighbour(0, &c);
    // Side 1 of c was held by a. When d takes it, a must lose its side 0, because a slot holds one
    // partner only.
    EXPECT_EQ(a.Neighbours[0], nullptr);
    EXPECT_EQ(c.Neighbours[1], &d);

    // Passing null acts as an unlink and clears the far end as well.
    d.SetNeighbour(0, nullptr);
    EXPECT_EQ(c.Neighbours[1], nullptr);
    EXPECT_EQ(d.Neighbours[0], nullptr);
}

// Neighbours holds plain pointers, so a patch that dies while linked must clear itself from its
// neighbours, or they would keep dangling pointers.
TEST(MapPatchLinks, DestroyedPatchesLeaveNoLinkToThem) {
    struct Case {
        const char* kind;
        // A factory lets the loop own the patch through a BasePatch pointer, so the derived kind
        // is also destroyed through its base.
        std::function<std::unique_ptr<BasePatch>()> make;
    };
    const Case cases[] = {
        {"base", [] { return std::make_unique<BasePatch>(); }},
        {"ocean", [] { return std::make_unique<OceanPatch>(1); }},
    };
    for (const Case& c : cases) {
        // These patches and the sea outlive the middle one, because their slots are read after it
        // has been destroyed.
        BasePatch around[4];
        OceanPatch sea;
        std::unique_ptr<BasePatch> middle = c.make();
        for (std::int32_t side = 0; side < 4; ++side) {
            middle->SetNeighbour(side, &around[side]);
        }
        // Side 1 of the sea faces side 0 of the middle patch, where around[0] was linked, so this
        // call displaces around[0].
        sea.SetNeighbour(1, middle.get());
        EXPECT_EQ(around[0].Neighbours[1], nullptr) << c.kind;  // taken over by the sea patch
        middle.reset();
        for (const BasePatch& patch : around) {
            for (const BasePatch* link : patch.Neighbours) {
                EXPECT_EQ(link, nullptr) << c.kind;
            }
        }
        EXPECT_EQ(sea.Neighbours[1], nullptr) << c.kind;
    }
}

// The tree's neighbour order, turned into sides, must name the leaf that lies on that side.
TEST(MapPatchLinks, TreeOrderConvertsToTheSideTheNeighbourLiesOn) {
    // The tree lists neighbours in the order +z, +x, -z, -x, while sides run +z, -z, -x, +x. Hence
    // entry 1 becomes side 3 and entry 3 becomes side 2.
    EXPECT_EQ(BasePatch::SideFromTreeOrder(0), 0);
    EXPECT_EQ(BasePatch::SideFromTreeOrder(1), 3);
    EXPECT_EQ(BasePatch::SideFromTreeOrder(2), 1);
    EXPECT_EQ(BasePatch::SideFromTreeOrder(3), 2);
    for (std::int32_t edge = 0; edge < 4; ++edge) {
        // Opposites must pair up, and no edge may be its own opposite. Edges use the tree's order,
        // where facing entries are two apart, unlike sides, where they are 0 with 1 and 2 with 3.
        EXPECT_EQ(BasePatch::OppositeEdge(BasePatch::OppositeEdge(edge)), edge);
        EXPECT_NE(BasePatch::OppositeEdge(edge), edge);
    }
    EXPECT_EQ(BasePatch::OppositeEdge(0), 2);
    EXPECT_EQ(BasePatch::OppositeEdge(1), 3);

    quadtree::QuadTree<map::MapLeaf> tree;
    tree.Build(box(vec3(), vec3(256, 100, 256)), 128.0f, map::MapLeaf(map::MapLeaf::LoadCreate));
    // Box sizes are half extents, so the area is 512 wide in x and z, and leaves 128 wide make a
    // grid of 4 by 4.
    ASSERT_EQ(tree.LeafCount(), 16);
    for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
        // All leaves get their patch before any linking starts, since the loop below uses the
        // patches of both the leaf and its neighbour.
        tree.GetLeaf(i).Patch = std::make_unique<BasePatch>();
    }
    common::GrowArray<map::MapLeaf> neighbours;
    for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
        map::MapLeaf& leaf = tree.GetLeaf(i);
        tree.GetNeighbours(&leaf, neighbours);
        // The list keeps four entries even at the border of the map, with null where there is no
        // neighbour, so the index k still tells the direction. The assert also guards the indexing
        // below.
        ASSERT_EQ(neighbours.Size(), 4u);
        for (std::int32_t k = 0; k < 4; ++k) {
            const map::MapLeaf* other = neighbours[k];
            if (other == nullptr) {
                continue;
            }
            const std::int32_t side = BasePatch::SideFromTreeOrder(k);
            // Adjacent leaf centres are 128 apart, so half the difference is 64 along one axis and
            // 0 along the other. For k = 1 the side is 3, and the expected offset is +64 in x.
            const vec3 d = other->Box.Origin - leaf.Box.Origin;
            const vec3 expected[4] = {{0, 0, 64}, {0, 0, -64}, {-64, 0, 0}, {64, 0, 0}};
            EXPECT_FLOAT_EQ(d.x * 0.5f, expected[side].x) << i << "/" << k;
            EXPECT_FLOAT_EQ(d.z * 0.5f, expected[side].z) << i << "/" << k;
            // Each adjacent pair is linked twice, once from either leaf. The second call must
            // leave the first link in place.
            leaf.Patch->SetNeighbour(side, other->Patch.get());
        }
    }
    // Every leaf linked to every neighbour, and every link answered from the other side.
    for (std::int32_t i = 0; i < tree.LeafCount(); ++i) {
        const BasePatch& patch = *tree.GetLeaf(i).Patch;
        int links = 0;
        for (std::int32_t side = 0; side < 4; ++side) {
            if (patch.Neighbours[side] != nullptr) {
                ++links;
                EXPECT_EQ(patch.Neighbours[side]->Neighbours[BasePatch::OppositeSide(side)], &patch);
            }
        }
        const map::MapLeaf& leaf = tree.GetLeaf(i);
        // Leaf centres lie at -192, -64, 64 and 192, so a centre beyond 128 marks an outer row or
        // column. A corner leaf counts 2 borders and has 2 links, while an inner leaf has all 4.
        const int border = (leaf.Box.Origin.x < -128) + (leaf.Box.Origin.x > 128) +
                           (leaf.Box.Origin.z < -128) + (leaf.Box.Origin.z > 128);
        EXPECT_EQ(links, 4 - border) << i;
    }
}

TEST(MapBasePatch, HeightQueriesOnlyAGroundCanAnswerThrow) {
    using Query = bool (BasePatch::*)(const vec3&, float&) const;
    struct Case {
        // A pointer to member still dispatches virtually, so one loop can call all four queries
        // through the same signature.
        Query query;
        const wchar_t* text;
    };
    const Case cases[] = {
        {&BasePatch::GetBaseHeight, L"BasePatch GetBaseHeight Called"},
        {&BasePatch::GetPrecomputedHeight, L"BasePatch GetPrecomputedHeight Called"},
        {&BasePatch::GetGroundHeight, L"BasePatch GetGroundHeight Called"},
        {&BasePatch::GetSplineHeight, L"BasePatch GetSplineHeight Called"},
    };
    const BasePatch patch;
    for (const Case& c : cases) {
        float height = 0.0f;
        try {
            (patch.*c.query)(vec3(1, 2, 3), height);
            // Reached only when the query returns normally, which counts as a failure here.
            ADD_FAILURE() << "no exception";
        } catch (const common::exception& e) {
            // The handler catches the general type by reference, so the cast can check that the
            // object thrown is really a common::failure.
            EXPECT_NE(dynamic_cast<const common::failure*>(&e), nullptr);
            EXPECT_EQ(e.GetMessage(), c.text);
        }
    }
}

TEST(MapBasePatch, EveryOtherOperationAnswersAHarmlessDefault) {
    BasePatch patch;
    const vec3 p(5, 6, 7);
    // Output arguments start from values no default would produce, so the cases can tell an output
    // left alone from one that was written.
    const vec3 untouched(-9, -9, -9);
    const box leaf(vec3(), vec3(64, 100, 64));
    const ray down(vec3(0, 50, 0), vec3(0, -1, 0));
    const segment across(vec3(0, 50, 0), vec3(0, -50, 0));
    struct Case {
        const char* operation;
        std::function<bool()> isDefault;
    };
    // The cases share one patch and run in table order. Modified is checked first and again in the
    // UsesLayer case, which shows that MarkDirty and RemapLayers did not set it on the way.
    const Case cases[] = {
        {"Modified", [&] { return !patch.Modified; }},
        {"GetTerrainType", [&] { return patch.GetTerrainType(p) == 0; }},
        {"GetLayerIdAt", [&] { return patch.GetLayerIdAt(p) == -1; }},
        {"GetPatchType", [&] { return patch.GetPatchType() == BasePatch::BaseType; }},
        {"IsRelief", [&] { return !patch.IsRelief(); }},
        {"GetDefaultHeight", [&] { return patch.GetDefaultHeight(1, 2) == 0.0f; }},
        {"GetMeshHeight", [&] { return patch.GetMeshHeight(1, 2) == 0.0f; }},
        {"intersections",
         [&] {
             vec3 hit = untouched;
             bool any = false;
             for (std::int32_t mode = 0; mode < 4; ++mode) {
                 // The short circuit skips nothing while all calls miss, so all four queries run
                 // in all four modes. After a hit the result is already decided.
                 any = any || patch.IntersectRayInLeaf(leaf, down, hit, mode) ||
                       patch.IntersectSegmentInLeaf(leaf, across, hit, mode) ||
                       patch.IntersectRay(down, hit, mode) || patch.IntersectSegment(across, hit, mode);
             }
             return !any && hit == untouched;
         }},
        {"GetCellInfo",
         [&] {
             float lo = 1, hi = 2, depth = 3;
             vec3 normal = untouched;
             std::int32_t type = 4;
             patch.GetCellInfo(0, 0, 1, lo, hi, normal, depth, type);
             return lo == 1 && hi == 2 && depth == 3 && normal == untouched && type == 4;
         }},
        {"GetHeightRange",
         [&] {
             float lo = 1, hi = 2;
             patch.GetHeightRange(lo, hi);
             return lo == 1 && hi == 2;
         }},
        {"MarkDirty", [&] { return patch.MarkDirty(7) == 0; }},
        {"CopyEdgeFrom", [&] { return !patch.CopyEdgeFrom(BasePatch(), 0); }},
        {"CopyLayerTable",
         [&] {
             map::LayerTable table;
             // The table gets an entry first, so the check below proves that the base empties the
             // caller's table, including its view by value, and does not merely leave it alone.
             table.Set(3, 8);
             patch.CopyLayerTable(table);
             return table.Empty() && table.ByValue().empty();
         }},
        {"GetLayerCode",
         [&] {
             // On failure the code is reset to 0, unlike GetCellInfo and GetHeightRange, which
             // leave their outputs untouched.
             unsigned char code = 5;
             return !patch.GetLayerCode(2, code) && code == 0;
         }},
        {"RemapLayers", [&] { return !patch.RemapLayers({{1, 2}}); }},
        {"UsesLayer", [&] { return !patch.UsesLayer(0) && !patch.Modified; }},
        {"GetSplineMeshes", [&] { return patch.GetSplineMeshes() == nullptr; }},
        {"GetLayerCount", [&] { return patch.GetLayerCount() == 0; }},
        {"GetLayerNames",
         [&] {
             std::vector<std::wstring> names{L"Layer 0"};
             patch.GetLayerNames(names);
             return names.empty();
         }},
        {"GetData",
         [&] {
             std::string bytes = "old";
             patch.GetData(0, bytes);
             return bytes.empty();
         }},
        {"CreateColorImage", [&] { return patch.CreateColorImage(2) == nullptr; }},
        {"GetEdgeHeights",
         [&] {
             std::vector<float> heights{1.0f};
             patch.GetEdgeHeights(0, heights);
             return heights == std::vector<float>{1.0f};
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.isDefault()) << c.operation;
    }

    // The operations without an answer leave the patch as it was.
    patch.SetBounds(leaf);
    patch.InitFlat(3.0f, 0);
    patch.Tessellate(1.0f, 64.0f);
    patch.ComputeVariance();
    patch.RebuildMesh();
    patch.Render();
    patch.RenderPasses(0xFF);
    patch.Reserved();
    patch.SetData(0, "bytes");
    patch.SetEdgeHeights(0, {1.0f, 2.0f});
    patch.ClearPrecomputedHeights();
    patch.ClearTerrainMap();
    patch.ValidateLayers();
    patch.RebuildLayerInstances();
    EXPECT_FALSE(patch.Modified);
    EXPECT_EQ(patch.GetPatchType(), BasePatch::BaseType);

    // The mesh height follows whatever default height a patch kind gives.
    struct Raised : BasePatch {
        // Only the default height is overridden, so the 5 = 2 + 3 below shows that GetMeshHeight
        // makes a virtual call to GetDefaultHeight instead of returning its own zero.
        float GetDefaultHeight(float x, float z) const override { return x + z; }
    };
    EXPECT_EQ(Raised().GetMeshHeight(2, 3), 5.0f);
}

TEST(MapBasePatch, EdgeNodesOfTheBaseAreNullWithTheSidesEdgeCode) {
    BasePatch patch;
    const std::int32_t codes[4] = {1, 1, 3, 3};
    for (std::int32_t side = 0; side < 4; ++side) {
        map::EdgePair pair;
        pair[0].Code = pair[1].Code = 9;
        // The patch's address serves only as a non-null marker and is never dereferenced as a
        // node. Together with code 9 it proves that GetEdgeNodes overwrites both entries of the
        // pair.
        pair[0].Node = pair[1].Node = reinterpret_cast<map::TriangleNode*>(&patch);
        patch.GetEdgeNodes(side, pair);
        for (const map::EdgeNode& node : pair) {
            EXPECT_EQ(node.Node, nullptr) << side;
            EXPECT_EQ(node.Code, codes[side]) << side;
        }
    }
}

struct MapOceanPatch : ::testing::Test {
    void SetUp() override {
        // The level must be set before SetBounds, which writes it into the quad's vertices and
        // bounds.
        map::MapInfo::Instance().SeaLevel = kSea;
        sea.SetBounds(kLeaf);
    }
    // MapInfo is shared by the whole process, so the level goes back to the default of a fresh
    // MapInfoData and later tests do not inherit 5.
    void TearDown() override { map::MapInfo::Instance().SeaLevel = map::MapInfoData().SeaLevel; }

    static constexpr float kSea = 5.0f;
    // Centre and half extents: the box covers 36 to 164 in x and 136 to 264 in z.
    const box kLeaf{vec3(100, 0, 200), vec3(64, 100, 64)};
    OceanPatch sea;
};

TEST_F(MapOceanPatch, AnswersEveryQueryWithItsFixedValue) {
    const vec3 p(120, 40, 210);
    struct Case {
        const char* query;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"GetTerrainType", [&] { return sea.GetTerrainType(p) == 9; }},
        {"GetPatchType", [&] { return sea.GetPatchType() == BasePatch::OceanType; }},
        {"IsRelief", [&] { return !sea.IsRelief(); }},
        {"GetLayerIdAt", [&] { return sea.GetLayerIdAt(p) == -1; }},
        {"GetDefaultHeight", [&] { return sea.GetDefaultHeight(0, 0) == kSea; }},
        {"GetMeshHeight", [&] { return sea.GetMeshHeight(0, 0) == kSea; }},
        {"GetCellInfo",
         [&] {
             float lo = 0, hi = 0, depth = 0;
             vec3 normal;
             std::int32_t type = 0;
             sea.GetCellInfo(120, 210, 2, lo, hi, normal, depth, type);
             // The cell heights are a plain -200, whereas the base, precomputed and ground heights
             // below count 200 down from the sea level: 5 - 200 = -195.
             return lo == -200 && hi == -200 && normal == vec3(0, 1, 0) && depth == 200 && type == 9;
         }},
        {"GetBaseHeight",
         [&] {
             float h = 0;
             return sea.GetBaseHeight(p, h) && h == kSea - 200;
         }},
        {"GetPrecomputedHeight",
         [&] {
             float h = 0;
             return sea.GetPrecomputedHeight(p, h) && h == kSea - 200;
         }},
        {"GetGroundHeight",
         [&] {
             float h = 0;
             return sea.GetGroundHeight(p, h) && h == kSea - 200;
         }},
        {"GetSplineHeight",
         [&] {
             float h = 17;
             // There is no spline height over the sea, so the query returns false and must keep
             // the caller's 17.
             return !sea.GetSplineHeight(p, h) && h == 17;
         }},
        {"GetHeightRange",
         [&] {
             float lo = 0, hi = 0;
             sea.GetHeightRange(lo, hi);
             return lo == kSea - 1 && hi == kSea + 0.5f;
         }},
        {"GetSplineMeshes", [&] { return sea.GetSplineMeshes() == nullptr; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.holds()) << c.query;
    }
}

TEST_F(MapOceanPatch, RaysAndSegmentsMeetTheSeaInsideTheBox) {
    struct Case {
        const char* name;
        vec3 from, to;  // the ray runs from `from` through `to`; the segment joins them
        bool rayHits, segmentHits;
    };
    // A ray goes on past `to`, while a segment stops there. The slanting case falls 50 for every
    // 50 in x, so its ray reaches height 5 at x = 100, inside the box, but its segment ends at
    // height 55. The last case runs level at height 6 and never meets the sea.
    const Case cases[] = {
        {"straight down", {110, 50, 210}, {110, -50, 210}, true, true},
        {"up from the sea floor", {110, -150, 210}, {110, 0, 210}, true, false},
        {"slanting in", {0, 105, 200}, {50, 55, 200}, true, false},
        {"down outside the box", {300, 50, 200}, {300, -50, 200}, false, false},
        {"away from the sea", {110, 50, 210}, {110, 80, 210}, false, false},
        {"along the sea", {40, kSea + 1, 200}, {160, kSea + 1, 200}, false, false},
    };
    for (const Case& c : cases) {
        const ray r(c.from, c.to - c.from);
        const segment s(c.from, c.to);
        // The mode must not change the outcome, so the same expectations hold for all four values.
        for (std::int32_t mode = 0; mode < 4; ++mode) {
            vec3 hits[4];
            const bool results[4] = {sea.IntersectRay(r, hits[0], mode),
                                     sea.IntersectRayInLeaf(kLeaf, r, hits[1], mode),
                                     sea.IntersectSegment(s, hits[2], mode),
                                     sea.IntersectSegmentInLeaf(kLeaf, s, hits[3], mode)};
            EXPECT_EQ(results[0], c.rayHits) << c.name << " mode " << mode;
            EXPECT_EQ(results[1], c.rayHits) << c.name << " mode " << mode;
            EXPECT_EQ(results[2], c.segmentHits) << c.name << " mode " << mode;
            EXPECT_EQ(results[3], c.segmentHits) << c.name << " mode " << mode;
            for (int k = 0; k < 4; ++k) {
                // Hit points are checked only after a reported hit; they must lie at sea level and
                // within the box in x and z.
                if (results[k]) {
                    EXPECT_NEAR(hits[k].y, kSea, 1e-4f) << c.name;
                    EXPECT_TRUE(kLeaf.ContainsPointXZ(math::vec2(hits[k].x, hits[k].z))) << c.name;
                }
            }
        }
    }
    vec3 hit;
    ASSERT_TRUE(sea.IntersectRay(ray(vec3(110, 50, 210), vec3(0, -1, 0)), hit, 0));
    EXPECT_FLOAT_EQ(hit.x, 110);
    EXPECT_FLOAT_EQ(hit.z, 210);
}

TEST_F(MapOceanPatch, SetBoundsLaysTheQuadAtSeaLevel) {
    EXPECT_EQ(sea.Bounds.Origin, vec3(100, kSea, 200));
    // SetBounds keeps the box's x and z but replaces its height: the centre moves from 0 to the
    // sea level and the half height shrinks from 100 to 0.5.
    EXPECT_EQ(sea.Bounds.Size, vec3(64, 0.5f, 64));
    // The corners come from 100 ± 64 and 200 ± 64. Their order is part of the check: the first two
    // are diagonal opposites, and so are the last two.
    const vec3 corners[4] = {{36, kSea, 136}, {164, kSea, 264}, {164, kSea, 136}, {36, kSea, 264}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sea.Vertices[i].Position, corners[i]) << i;
        EXPECT_EQ(sea.Vertices[i].Normal, vec3(0, 1, 0)) << i;
        EXPECT_EQ(sea.Vertices[i].Depth, 200.0f) << i;
        EXPECT_EQ(sea.Vertices[i].Direction, vec3(1, 0, 0)) << i;
    }

    // Both constructors leave the quad at the origin, dry, until the box arrives.
    const OceanPatch fresh[2] = {OceanPatch(), OceanPatch(1)};
    for (const OceanPatch& patch : fresh) {
        EXPECT_FALSE(patch.Modified);
        for (const map::WaterVertex& v : patch.Vertices) {
            EXPECT_EQ(v.Position, vec3(0, 0, 0));
            EXPECT_EQ(v.Normal, vec3(0, 1, 0));
            EXPECT_EQ(v.Depth, 0.0f);
            EXPECT_EQ(v.Direction, vec3(1, 0, 0));
        }
    }
}

}  // namespace
