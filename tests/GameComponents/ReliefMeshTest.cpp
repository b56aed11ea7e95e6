/*
 * Relief patches are built from height functions, tessellated into binary triangle trees, meshed
 * from the leaves, and checked against geometry computed here independently. The order of calls is
 * make, link neighbours, Tessellate, then RebuildMesh. In a block of patches the meshes are
 * rebuilt after the last Tessellate, because splitting one patch can force splits in the patch
 * beside it. The helpers read finished meshes back as triangles and edge vertices, or walk the
 * trees, so that cracks, gaps and stale links show up as mismatches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "GameComponents/map/TriangleVisitor.h"
#include "GameComponents/map/WaterVertex.h"
#include "ReliefTestSupport.h"

namespace {

using ReliefMesh = relieftest::ReliefFixture;

using map::ReliefPatch;
using map::TriangleNode;
using math::vec3;
using relieftest::kCells;
using relieftest::kDetail;
using relieftest::kPatchSize;
using relieftest::MakePatch;
using relieftest::UseMap;
using relieftest::VertexPosition;

using Point = std::tuple<float, float, float>;

// Signed area of a mesh triangle projected on x-z, x to the right and z up.
float AreaXZ(const vec3& a, const vec3& b, const vec3& c) {
    // The sign gives the turn: a = (0, 0), b = (0, 1), c = (1, 0) in x-z goes up, then right, and
    // gives (0 * 0 - 1 * 1) / 2 = -0.5, so clockwise is negative.
    return ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x)) / 2.0f;
}

// Resolves the indices to positions, keeping the mesh's triangle and corner order, which the
// CollectTriangles test compares one by one.
std::vector<std::array<vec3, 3>> Triangles(const geometry::Mesh& mesh) {
    std::vector<std::array<vec3, 3>> out;
    for (std::int32_t i = 0; i + 2 < mesh.Indices.GetCount(); i += 3) {
        out.push_back({VertexPosition(mesh, mesh.Indices[i]), VertexPosition(mesh, mesh.Indices[i + 1]),
                       VertexPosition(mesh, mesh.Indices[i + 2])});
    }
    return out;
}

// The relief turns clockwise in x-z and tiles the patch: every triangle inside, areas adding up.
void ExpectTiles(const ReliefPatch& patch) {
    float total = 0.0f;
    for (const auto& t : Triangles(patch.Relief)) {
        const float area = AreaXZ(t[0], t[1], t[2]);
        EXPECT_LT(area, 0.0f);
        total -= area;
        for (const vec3& p : t) {
            EXPECT_GE(p.x, patch.Origin.x);
            EXPECT_LE(p.x, patch.Origin.x + kPatchSize);
        }
    }
    // As each triangle must turn the same way, no negative piece can cancel a positive one: a gap
    // makes the sum fall short of 128 * 128 = 16384 and an overlap makes it exceed that.
    EXPECT_FLOAT_EQ(total, kPatchSize * kPatchSize);
}

// The mesh vertices on the line x = at (or z = at), as (along, height) pairs.
std::set<std::pair<float, float>> EdgeVertices(const ReliefPatch& patch, bool alongZ, float at) {
    // A set sorts the pairs and drops repeats, so two patches that number their edge vertices
    // differently still compare equal. Heights are part of the pair and must match exactly, since
    // the slightest difference would be a crack.
    std::set<std::pair<float, float>> out;
    for (std::int32_t i = 0; i < patch.Relief.Vertices.GetCount(); ++i) {
        const vec3 p = VertexPosition(patch.Relief, i);
        if ((alongZ ? p.x : p.z) == at) {
            out.emplace(alongZ ? p.z : p.x, p.y);
        }
    }
    return out;
}

// Calls f on inner nodes as well as leaves, parents first, in both relief trees and both water
// trees. Null roots and null children end the descent, so a patch without trees is allowed.
template <class F>
void ForEachNode(const ReliefPatch& patch, F f) {
    // A lambda has no name for itself inside its body, so the walk is handed to itself as the
    // first argument.
    const auto walk = [&](auto& self, const TriangleNode* node) -> void {
        if (node == nullptr) {
            return;
        }
        f(node);
        self(self, node->LeftChild);
        self(self, node->RightChild);
    };
    for (const TriangleNode* root : {patch.ReliefRoots[0], patch.ReliefRoots[1], patch.WaterRoots[0], patch.WaterRoots[1]}) {
        walk(walk, root);
    }
}

// Counts leaves only, because inner nodes have been replaced by their two children. The roots are
// read without a null test: the patch must have its trees.
std::size_t ReliefLeaves(const ReliefPatch& patch) {
    std::size_t leaves = 0;
    const auto walk = [&](auto& self, const TriangleNode* node) -> void {
        if (node->IsLeaf()) {
            ++leaves;
            return;
        }
        self(self, node->LeftChild);
        self(self, node->RightChild);
    };
    walk(walk, patch.ReliefRoots[0]);
    walk(walk, patch.ReliefRoots[1]);
    return leaves;
}

// Rough ground over a 3 x 3 block of patches, from one table of world samples, so that the
// patches agree on their shared edges and border rings.
class RoughGround {
public:
    explicit RoughGround(unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-6.0f, 6.0f);
        for (float& h : m_table) {
            h = noise(random);
        }
    }
    float operator()(float x, float z) const {
        // The added 1 makes room for the border ring: x = -kDetail falls in column 0 and x = 0 in
        // column 1. Rounding, not truncating, keeps a slightly inexact coordinate on its own
        // sample. Positions must stay within one kDetail of the block, as the index isn't checked.
        const int i = static_cast<int>(std::lround(x / kDetail)) + 1;
        const int j = static_cast<int>(std::lround(z / kDetail)) + 1;
        return 12.0f * std::sin(x * 0.02f) * std::cos(z * 0.03f) + m_table[static_cast<std::size_t>(j * kSide + i)];
    }

private:
    // Three patches of kCells cells have 3 * kCells + 1 samples along a side, and the ring adds
    // one at each end.
    static constexpr int kSide = 3 * kCells + 3;
    std::vector<float> m_table = std::vector<float>(static_cast<std::size_t>(kSide * kSide));
};

// Links the block as the map does: each patch to its loaded neighbours at maximum x and z.
std::vector<std::unique_ptr<ReliefPatch>> MakeBlock(const RoughGround& ground) {
    // Patches are stored row by row along x, so patch (i, j) is at j * 3 + i and the centre at 4.
    // The block owns them; the links made below are plain pointers.
    std::vector<std::unique_ptr<ReliefPatch>> block;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            block.push_back(MakePatch(static_cast<float>(i) * kPatchSize, static_cast<float>(j) * kPatchSize, ground));
        }
    }
    // Linking waits for a second pass because each link points to a patch later in the block.
    // Every shared edge is linked once, from the patch on its lower side.
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i < 2) {
                block[j * 3 + i]->SetNeighbour(map::BasePatch::SideMaxX, block[j * 3 + i + 1].get());
            }
            if (j < 2) {
                block[j * 3 + i]->SetNeighbour(map::BasePatch::SideMaxZ, block[(j + 1) * 3 + i].get());
            }
        }
    }
    return block;
}

// Compares each shared edge once, from its lower side. Empty slots are skipped on either side, so
// this also works after a patch was unloaded.
void ExpectSharedEdgesMatch(const std::vector<std::unique_ptr<ReliefPatch>>& block) {
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const ReliefPatch* p = block[j * 3 + i].get();
            if (p == nullptr) {
                continue;
            }
            if (i < 2 && block[j * 3 + i + 1]) {
                const float x = static_cast<float>(i + 1) * kPatchSize;
                const auto mine = EdgeVertices(*p, true, x);
                // Two empty sets would compare equal, so at least the edge's two corners are
                // required first.
                EXPECT_GE(mine.size(), 2u);
                EXPECT_EQ(mine, EdgeVertices(*block[j * 3 + i + 1], true, x)) << i << ", " << j << " at x";
            }
            if (j < 2 && block[(j + 1) * 3 + i]) {
                const float z = static_cast<float>(j + 1) * kPatchSize;
                EXPECT_EQ(EdgeVertices(*p, false, z), EdgeVertices(*block[(j + 1) * 3 + i], false, z))
                    << i << ", " << j << " at z";
            }
        }
    }
}

TEST_F(ReliefMesh, FlatPatchKeepsTwoTrianglesForAnyThreshold) {
    const map::MapInfo& info = UseMap();
    // Zero variance must not split at threshold 0, nor at -3, which lies below it.
    for (const float threshold : {0.0f, 10.0f, 255.0f, -3.0f}) {
        SCOPED_TRACE(threshold);
        ReliefPatch patch(1);
        patch.SetBounds(relieftest::PatchBox(256.0f, -128.0f));
        patch.InitFlat(7.5f, 0);
        EXPECT_TRUE(std::all_of(patch.Heights.ReliefVariance.begin(), patch.Heights.ReliefVariance.end(),
                                [](std::uint8_t v) { return v == 0; }));
        EXPECT_FALSE(patch.HasOcean);
        patch.Tessellate(threshold, 64.0f);
        patch.RebuildMesh();
        EXPECT_EQ(patch.DirtyBits & ReliefPatch::MeshDirty, 0u);
        ASSERT_EQ(patch.Relief.Vertices.GetCount(), 4);
        ASSERT_EQ(patch.Relief.Indices.GetCount(), 6);
        EXPECT_EQ(patch.Relief.Vertices.GetFVF(), 0x112u);
        EXPECT_EQ(patch.Relief.Subset.PrimitiveCount, 2);
        ExpectTiles(patch);
        for (std::int32_t i = 0; i < 4; ++i) {
            const map::Modifier::Vertex v = relieftest::VertexAt(patch.Relief, i);
            EXPECT_NEAR(v.Position.y, 7.5f, 0.003f);
            EXPECT_EQ(v.Normal, math::AxisY);
            // The terrain texture has a border texel on each side.
            const float u = (v.Position.x - 256.0f) / kPatchSize;
            // With corners alone, u is exactly 0 at x = 256 or 1 at x = 384, so the exact
            // comparison picks the right expectation.
            EXPECT_FLOAT_EQ(v.TexCoord.x, u == 0.0f ? info.TexelSize : 1.0f - info.TexelSize);
        }
        EXPECT_EQ(patch.Water.Vertices.GetCount(), 0);
        EXPECT_EQ(patch.Water.Indices.GetCount(), 0);
        // The vertex format is expected even on the empty water mesh.
        EXPECT_EQ(patch.Water.Vertices.GetFVF(), map::WaterVertex::FVF);
    }
}

TEST_F(ReliefMesh, RoughPatchRefinesBelowTheThresholdAndNeverAt255) {
    UseMap();
    const RoughGround ground(7);
    std::size_t previous = 0;
    // Thresholds fall from round to round, so each must give more triangles than the one before.
    // Variances are bytes and can't exceed 255, which leaves the first round with its two roots.
    for (const float threshold : {255.0f, 60.0f, 20.0f, 0.0f}) {
        SCOPED_TRACE(threshold);
        auto patch = MakePatch(0.0f, 0.0f, ground);
        patch->Tessellate(threshold, 64.0f);
        patch->RebuildMesh();
        const std::size_t triangles = static_cast<std::size_t>(patch->Relief.Indices.GetCount() / 3);
        EXPECT_EQ(triangles, ReliefLeaves(*patch));
        if (threshold == 255.0f) {
            EXPECT_EQ(triangles, 2u);
        } else {
            EXPECT_GT(triangles, previous);
        }
        previous = triangles;
        ExpectTiles(*patch);
        for (std::int32_t i = 0; i < patch->Relief.Vertices.GetCount(); ++i) {
            const map::Modifier::Vertex v = relieftest::VertexAt(patch->Relief, i);
            EXPECT_NEAR(v.Normal.Length(), 1.0f, 1e-5f);
            EXPECT_GT(v.Normal.y, 0.0f);
        }
    }
    // The finest level is a triangle per cell.
    EXPECT_LE(previous, static_cast<std::size_t>(kCells * kCells));
}

TEST_F(ReliefMesh, WaterMeshCoversWhatLiesUnderTheSea) {
    UseMap(0.0f);
    // A lake in the middle of the patch.
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float z) {
        // The bottom lies 10 below the sea at 0 and the bank 5 above it, so the depths expected
        // further down are 10 and -5.
        return std::hypot(x - 64.0f, z - 64.0f) < 30.0f ? -10.0f : 5.0f;
    });
    EXPECT_TRUE(patch->HasOcean);
    patch->Tessellate(10.0f, 64.0f);
    patch->RebuildMesh();
    ASSERT_GT(patch->Water.Indices.GetCount(), 0);
    // Position, normal and direction take 12 bytes each and the depth 4, making 40.
    EXPECT_EQ(patch->Water.Vertices.GetStride(), 40);
    const std::int32_t count = patch->Water.Vertices.GetCount();
    bool deep = false;
    for (std::int32_t t = 0; t < patch->Water.Indices.GetCount(); t += 3) {
        bool wet = false;
        for (int k = 0; k < 3; ++k) {
            const std::uint16_t index = patch->Water.Indices[t + k];
            // Stops the test before a bad index could read past the vertex buffer.
            ASSERT_LT(index, count);
            map::WaterVertex v;
            std::memcpy(&v, patch->Water.Vertices.GetVertex(index), sizeof v);
            EXPECT_EQ(v.Position.y, 0.0f);
            EXPECT_EQ(v.Normal, math::AxisY);
            EXPECT_EQ(v.Direction, math::AxisX);
            wet = wet || v.Depth >= 0.0f;
            deep = deep || v.Depth > 9.9f;
            EXPECT_NEAR(v.Depth, std::hypot(v.Position.x - 64.0f, v.Position.z - 64.0f) < 30.0f ? 10.0f : -5.0f, 0.01f);
        }
        // Corners on the bank are fine, with negative depth, as long as one corner of the triangle
        // is wet; a wholly dry triangle should have been left out.
        EXPECT_TRUE(wet) << t;
    }
    EXPECT_TRUE(deep);
}

TEST_F(ReliefMesh, BlockOfPatchesSharesEveryEdgeVertexAndUnloadsCleanly) {
    UseMap();
    const RoughGround ground(2024);
    auto block = MakeBlock(ground);
    // Centre, then corners, then the sides: some patches are refined before their neighbours and
    // some after, so matching edges can't depend on a tidy order.
    for (const int i : {4, 0, 8, 2, 6, 1, 3, 5, 7}) {
        block[static_cast<std::size_t>(i)]->Tessellate(6.0f, 64.0f);
    }
    for (auto& p : block) {
        p->RebuildMesh();
        ExpectTiles(*p);
    }
    ExpectSharedEdgesMatch(block);

    // Tessellating one again, against refined neighbours, keeps them matching.
    block[4]->Tessellate(30.0f, 64.0f);
    // All nine are rebuilt, not just the centre, since its new splits may have changed the trees
    // around it.
    for (auto& p : block) {
        p->RebuildMesh();
    }
    ExpectSharedEdgesMatch(block);

    // Unloading the centre leaves nothing pointing into it.
    std::set<const TriangleNode*> gone;
    // The addresses are gathered while the nodes still exist. After the reset they are only
    // compared, not followed.
    ForEachNode(*block[4], [&](const TriangleNode* node) { gone.insert(node); });
    const ReliefPatch* centre = block[4].get();
    block[4].reset();
    for (const auto& p : block) {
        if (!p) {
            continue;
        }
        for (const map::BasePatch* n : p->Neighbours) {
            EXPECT_NE(n, centre);
        }
        ForEachNode(*p, [&](const TriangleNode* node) {
            EXPECT_EQ(node->Patch, p.get());
            for (const TriangleNode* link : {node->LeftNeighbour, node->RightNeighbour, node->BaseNeighbour}) {
                // A null link passes, because the walk puts no null into the set.
                EXPECT_EQ(gone.count(link), 0u);
            }
        });
    }
    // The survivors go on refining and meshing without it.
    for (const int i : {1, 3, 5, 7}) {
        // These four shared a side with the centre; the other survivors touched it at a corner.
        block[static_cast<std::size_t>(i)]->Tessellate(0.0f, 64.0f);
    }
    for (auto& p : block) {
        if (p) {
            p->RebuildMesh();
            ExpectTiles(*p);
        }
    }
    ExpectSharedEdgesMatch(block);
}

TEST_F(ReliefMesh, BorderSplitForcesAndDirtiesTheNeighbour) {
    UseMap();
    auto a = MakePatch(0.0f, 0.0f, [](float, float) { return 2.0f; });
    auto b = MakePatch(0.0f, kPatchSize, [](float, float) { return 2.0f; });
    a->SetNeighbour(map::BasePatch::SideMaxZ, b.get());
    // Flat ground at this threshold leaves both patches at their root triangles, so any later
    // split in b comes from a.
    a->Tessellate(255.0f, 64.0f);
    b->Tessellate(255.0f, 64.0f);
    a->RebuildMesh();
    b->RebuildMesh();
    ASSERT_EQ(b->DirtyBits & ReliefPatch::MeshDirty, 0u);
    const std::size_t before = b->NodePool.InUse();

    // The root on the maximum-z side, then its child whose hypotenuse lies on that side.
    TriangleNode* root = a->ReliefRoots[1];
    root->ForceSplit();
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(b->DirtyBits & ReliefPatch::MeshDirty, 0u);  // a split inside a stays there
    // This hypotenuse is the shared edge, so the split puts a vertex at its midpoint, x = 64.
    // Patch b has to add the same vertex, and for that its root on this side must split first,
    // then the child lying along the edge.
    root->LeftChild->ForceSplit();
    EXPECT_NE(b->DirtyBits & ReliefPatch::MeshDirty, 0u);
    EXPECT_GT(b->NodePool.InUse(), before);
    EXPECT_FALSE(b->ReliefRoots[0]->IsLeaf());
    a->RebuildMesh();
    b->RebuildMesh();
    const auto shared = EdgeVertices(*a, false, kPatchSize);
    EXPECT_EQ(shared.size(), 3u);  // the corners and the midpoint
    EXPECT_EQ(shared, EdgeVertices(*b, false, kPatchSize));
}

TEST_F(ReliefMesh, ExhaustedPoolAbandonsSplitsWithoutOpeningCracks) {
    UseMap();
    const RoughGround ground(99);
    auto block = MakeBlock(ground);
    // Four nodes are just enough for the two relief and two water roots, five leave one spare,
    // which can't hold a pair of children, and the larger limits run out partway through
    // refinement.
    for (const std::size_t limit : {4u, 5u, 40u, 333u}) {
        SCOPED_TRACE(limit);
        // The limited patch first: its neighbours then cannot refine past it along their
        // edges, since a split across a border needs nodes on both sides. (A patch refined
        // before its neighbour had trees may stay finer than the limited chain lets the
        // neighbour follow, so the other edges are not held to this.)
        block[4]->NodePool.SetLimit(limit);
        for (const int i : {4, 0, 1, 2, 3, 5, 6, 7, 8}) {
            block[static_cast<std::size_t>(i)]->Tessellate(0.0f, 64.0f);
        }
        EXPECT_LE(block[4]->NodePool.InUse(), limit);
        for (auto& p : block) {
            p->RebuildMesh();
            // An abandoned split must leave its triangle whole, so even the limited patch still
            // tiles its square.
            ExpectTiles(*p);
        }
        // The centre covers 128 to 256 on both axes; its four sides are compared with patches 3,
        // 5, 1 and 7 in turn.
        EXPECT_EQ(EdgeVertices(*block[4], true, 128.0f), EdgeVertices(*block[3], true, 128.0f));
        EXPECT_EQ(EdgeVertices(*block[4], true, 256.0f), EdgeVertices(*block[5], true, 256.0f));
        EXPECT_EQ(EdgeVertices(*block[4], false, 128.0f), EdgeVertices(*block[1], false, 128.0f));
        EXPECT_EQ(EdgeVertices(*block[4], false, 256.0f), EdgeVertices(*block[7], false, 256.0f));
    }
    // Too few nodes even for the roots: no trees, no mesh, and the neighbours carry on.
    block[4]->NodePool.SetLimit(3);
    // The trees of the last round don't survive this call, although they were built under a larger
    // limit.
    block[4]->Tessellate(0.0f, 64.0f);
    EXPECT_FALSE(block[4]->HasTrees());
    block[4]->RebuildMesh();
    // Rebuilding without trees must empty the mesh, not keep the triangles of the round before.
    EXPECT_EQ(block[4]->Relief.Vertices.GetCount(), 0);
    block[1]->Tessellate(0.0f, 64.0f);
    block[1]->RebuildMesh();
    ExpectTiles(*block[1]);
}

// Accepts the triangles that reach into an x-z rectangle.
class RectangleVisitor : public map::TriangleVisitor {
public:
    RectangleVisitor(float x0, float z0, float x1, float z1) : m_x0(x0), m_z0(z0), m_x1(x1), m_z1(z1) {}
    bool TestTriangle(const vec3& a, const vec3& b, const vec3& c) override {
        ++tests;
        // Compares bounding rectangles, so a triangle that merely comes near a corner may be
        // accepted, and touching counts. A parent's rectangle contains those of its children, so
        // rejecting a parent can't lose a child that would have passed.
        return std::max({a.x, b.x, c.x}) >= m_x0 && std::min({a.x, b.x, c.x}) <= m_x1 &&
               std::max({a.z, b.z, c.z}) >= m_z0 && std::min({a.z, b.z, c.z}) <= m_z1;
    }
    void AddTriangle(const vec3& a, const vec3& b, const vec3& c) override { added.push_back({a, b, c}); }
    int tests = 0;
    std::vector<std::array<vec3, 3>> added;

private:
    float m_x0, m_z0, m_x1, m_z1;
};

TEST_F(ReliefMesh, CollectTrianglesPrunesWhatTheVisitorRejects) {
    UseMap();
    auto patch = MakePatch(128.0f, 0.0f, RoughGround(5));
    patch->Tessellate(15.0f, 64.0f);
    patch->RebuildMesh();
    const auto mesh = Triangles(patch->Relief);

    RectangleVisitor all(-1e9f, -1e9f, 1e9f, 1e9f);
    patch->CollectTriangles(all);
    ASSERT_EQ(all.added.size(), mesh.size());
    for (std::size_t i = 0; i < mesh.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(all.added[i][k], mesh[i][k]);  // same walk, same order and corners
        }
    }

    RectangleVisitor none(1e6f, 1e6f, 2e6f, 2e6f);
    patch->CollectTriangles(none);
    // One question for each relief root: a rejected triangle's children aren't asked about.
    EXPECT_EQ(none.tests, 2);
    EXPECT_TRUE(none.added.empty());

    RectangleVisitor part(130.0f, 10.0f, 150.0f, 20.0f);
    patch->CollectTriangles(part);
    // Testing every mesh triangle directly gives the count the pruned walk must reach. These calls
    // raise part.tests too, but leave part.added alone.
    const auto expected = std::count_if(mesh.begin(), mesh.end(), [&](const std::array<vec3, 3>& t) {
        return part.TestTriangle(t[0], t[1], t[2]);
    });
    EXPECT_EQ(static_cast<std::ptrdiff_t>(part.added.size()), expected);
    // Shows that the rectangle, 20 by 10 inside a patch 128 wide, really left something out.
    EXPECT_LT(part.added.size(), mesh.size());
}

}  // namespace
