/*
 * Turns the patch's height samples into triangle trees, the trees into the relief and water
 * meshes, and the relief into draws. ComputeVariance rates each hypotenuse midpoint, Tessellate
 * grows the trees from those ratings and links them to the neighbours' trees, and RebuildMesh
 * emits the leaves while MeshDirty is set. FillRenderCache then copies the meshes into the cache
 * and sorts the relief's triangles into runs by layer, which Render queues. Each stage works on
 * what the one before left in the patch, so changed heights need them again in that order. Both
 * trees are walked as (start, apex, end), with children (apex, midpoint, start) and (end,
 * midpoint, apex).
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "Engine/WarFogHelper.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/map/ReliefGrid.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GameComponents/map/TriangleVisitor.h"
#include "GameComponents/map/WaterVertex.h"

namespace map {

namespace {

using math::vec3;

// Below this water depth the water mesh follows the shore.
constexpr float kShallowWater = 1.3f;

// The mesh empty in the layout, with room for a typical patch (Reset keeps the old indices).
void Restart(geometry::Mesh& mesh, std::uint32_t fvf, std::int32_t vertices, std::int32_t indices) {
    mesh.Reset(fvf, geometry::PrimitiveTriangleList, vertices, indices);
    mesh.Indices.Clear();
    mesh.ResetSubset();
}

// Measures the longer axis, not the length: a hypotenuse from (0,0) to (2,2) does not exceed 2
// steps.
bool Spans(const TriangleCorner& s, const TriangleCorner& e, std::int32_t steps) {
    return std::abs(s.X - e.X) > steps || std::abs(s.Z - e.Z) > steps;
}

// The records of the patch corners, shared by both roots of a tree.
struct Corners {
    // Reads the samples at the four patch corners. The heights are the patch's own, without
    // Origin, as the sea level is compared with them directly.
    Corners(const ReliefGrid& grid, const ReliefPatch& patch) {
        const float sea = grid.Info.SeaLevel;
        for (std::int32_t i = 0; i < 4; ++i) {
            const ReliefGrid::Corner c = grid.GetCorner(i);
            TriangleCorner& r = records[i];
            r.X = c.X;
            r.Z = c.Z;
            const auto index = static_cast<std::size_t>(grid.SampleIndex(c.X, c.Z));
            r.Height = grid.Decode(patch.Heights.Data[index]);
            r.UnderWater = patch.Heights.Water.WaterMap[index];
            r.Depth = sea - r.Height;
        }
    }
    // Calls f(root number, start, apex, end) for both roots.
    template <class F>
    void ForRoots(F f) {
        for (std::int32_t r = 0; r < 2; ++r) {
            const auto& c = ReliefGrid::RootCorners[r];
            f(r, records[c[0]], records[c[1]], records[c[2]]);
        }
    }
    TriangleCorner records[4];
};

// Fills ReliefVariance and WaterSplitInfo from the leaves up. Values are only ever raised here, so
// both arrays must be zero before the first Visit.
class VarianceBuilder {
public:
    VarianceBuilder(const ReliefGrid& grid, ReliefPatch& patch)
        : m_grid(grid), m_patch(patch), m_sea(grid.Info.SeaLevel) {}

    struct Result {
        std::uint8_t Variance;
        bool Split;
    };

    // Returns the rating of the triangle and everything below it, so that a refinement from the
    // top can stop at the first low value without missing detail further down.
    Result Visit(const TriangleCorner& s, const TriangleCorner& a, const TriangleCorner& e) {
        HeightMap& h = m_patch.Heights;
        TriangleCorner m;
        m.X = (s.X + e.X) >> 1;
        m.Z = (s.Z + e.Z) >> 1;
        // The midpoint carries this interpolated height and depth into its children, so samples
        // further down are measured against the flat root triangle.
        m.Height = (s.Height + e.Height) / 2.0f;
        m.Depth = (s.Depth + e.Depth) / 2.0f;
        const auto sample = static_cast<std::size_t>(m_grid.SampleIndex(m.X, m.Z));
        m.UnderWater = h.Water.WaterMap[sample];
        const float real = m_grid.Decode(h.Data[sample]);
        // Counts tenths of a height unit, cut off at 255: ends at 4 and 6 with a real 5.75 between
        // them differ by 0.75 and give 7.
        std::uint8_t variance = static_cast<std::uint8_t>(std::min(255.0f, std::abs(m.Height - real) * 10.0f));
        if (m.UnderWater != 0) {
            m_patch.HasOcean = true;
        }
        const float depth = m_sea - real;
        // Land counts as shallow, its depth being negative. In deeper water a bend of the sea
        // floor splits: ends 3 and 5 deep with 4.5 between them give 0.49 against the allowed 0.2.
        // The last case catches a shoreline passing through the corners.
        bool split = depth < kShallowWater ||
                     std::abs(m.Depth - depth) - 0.01f > std::abs(s.Depth - e.Depth) * 0.1f ||
                     (s.UnderWater != a.UnderWater &&
                      (a.UnderWater == e.UnderWater || e.UnderWater != m.UnderWater));
        // Stops at a hypotenuse of two samples per axis, the last level refine in Tessellate tests
        // for the relief.
        if (Spans(s, e, 2)) {
            const Result left = Visit(a, m, s);
            const Result right = Visit(e, m, a);
            variance = std::max({variance, left.Variance, right.Variance});
            split = split || left.Split || right.Split;
        }
        // A mark left by the triangle across the hypotenuse stands.
        std::uint8_t& mark = h.Water.WaterSplitInfo[sample];
        if (split) {
            mark = 1;
        } else {
            split = mark != 0;
        }
        // Two triangles share this midpoint, so the larger variance stays. ReliefVariance has no
        // border and goes by InnerIndex, while the marks go by SampleIndex; the two indices are
        // not interchangeable.
        std::uint8_t& stored = h.ReliefVariance[static_cast<std::size_t>(m_grid.InnerIndex(m.X, m.Z))];
        stored = std::max(stored, variance);
        return {stored, split};
    }

private:
    const ReliefGrid& m_grid;
    ReliefPatch& m_patch;
    float m_sea;
};

// Unlike the midpoint in VarianceBuilder::Visit, this one takes the real sample, since its record
// becomes a mesh vertex.
TriangleCorner Midpoint(const ReliefGrid& grid, const ReliefPatch& patch, const TriangleCorner& s,
                        const TriangleCorner& e) {
    TriangleCorner m;
    m.X = (s.X + e.X) >> 1;
    m.Z = (s.Z + e.Z) >> 1;
    const auto index = static_cast<std::size_t>(grid.SampleIndex(m.X, m.Z));
    m.Height = grid.Decode(patch.Heights.Data[index]);
    m.UnderWater = patch.Heights.Water.WaterMap[index];
    m.Depth = grid.Info.SeaLevel - m.Height;
    return m;
}

// Passes each leaf to the callback, depth first. Both children turn the same way as their parent:
// (0,0), (0,8), (8,8) with midpoint (4,4) gives (0,8), (4,4), (0,0) and (8,8), (4,4), (0,8). The
// corners are passed by reference so that a vertex index noted in a record is seen by every later
// leaf using it.
template <class Leaf>
void WalkLeaves(const ReliefGrid& grid, const ReliefPatch& patch, const TriangleNode* node,
                TriangleCorner& s, TriangleCorner& a, TriangleCorner& e, Leaf& leaf) {
    if (node->IsLeaf()) {
        leaf(s, a, e);
        return;
    }
    // Siblings share the midpoint's record, and with it its vertex.
    TriangleCorner m = Midpoint(grid, patch, s, e);
    WalkLeaves(grid, patch, node->LeftChild, a, m, s, leaf);
    WalkLeaves(grid, patch, node->RightChild, e, m, a, leaf);
}

// Appends the leaves of both trees that `keep` accepts to the mesh as triangles (start, apex,
// end); `make` gives the vertex of a corner, emitted once per record.
template <class MakeVertex, class Keep>
void EmitLeaves(geometry::Mesh& mesh, const ReliefGrid& grid, const ReliefPatch& patch,
                const std::array<TriangleNode*, 2>& roots, MakeVertex make, Keep keep) {
    const auto index = [&](TriangleCorner& c) {
        if (c.Index == TriangleCorner::NoIndex) {
            const auto vertex = make(c);
            c.Index = mesh.Vertices.Append(&vertex);
        }
        return c.Index;
    };
    auto leaf = [&](TriangleCorner& s, TriangleCorner& a, TriangleCorner& e) {
        // Tested before any corner gets its index, so a rejected triangle leaves no unused
        // vertices behind.
        if (!keep(s, a, e)) {
            return;
        }
        // Separate statements fix the order in which vertices are appended; as arguments of one
        // call they could be evaluated in any order.
        const std::uint16_t is = index(s);
        const std::uint16_t ia = index(a);
        const std::uint16_t ie = index(e);
        mesh.Indices.AddTriangle(is, ia, ie);
    };
    // The records are made anew for each mesh, because the vertex indices they collect are valid
    // in that mesh alone.
    Corners corners(grid, patch);
    for (std::int32_t r = 0; r < 2; ++r) {
        const auto& c = ReliefGrid::RootCorners[r];
        WalkLeaves(grid, patch, roots[r], corners.records[c[0]], corners.records[c[1]],
                   corners.records[c[2]], leaf);
    }
}

// The normal at a sample from its eight neighbours, each pair's face normal in turn.
vec3 SampleNormal(const ReliefGrid& grid, const std::uint16_t* data, std::int32_t x, std::int32_t z) {
    // The ring runs in one direction, which makes the cross products point up: on flat ground
    // (-1,-1) and (-1,0) give a positive y. At the patch's edge the neighbours come from the
    // border of one sample.
    static constexpr std::int32_t steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                                 {1, 1},   {1, 0},  {1, -1}, {0, -1}};
    const float centre = grid.Height(data, x, z);
    // The vectors to the neighbours need no unit length: only the directions of their cross
    // products count, and those are normalised.
    vec3 v[8];
    for (int k = 0; k < 8; ++k) {
        const std::int32_t dx = steps[k][0];
        const std::int32_t dz = steps[k][1];
        v[k] = vec3(static_cast<float>(dx) * grid.Detail, grid.Height(data, x + dx, z + dz) - centre,
                    static_cast<float>(dz) * grid.Detail);
    }
    vec3 sum(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 8; ++k) {
        sum += math::Normalize(math::Cross(v[k], v[(k + 1) % 8]));
    }
    return math::Normalize(sum);
}

}  // namespace

// Heights that do not fit the grid leave the old variance in place and HasOcean false, so no water
// is built or cached.
void ReliefPatch::ComputeVariance() {
    const ReliefGrid grid;
    HasOcean = false;
    if (!grid.Fits(Heights)) {
        return;
    }
    // Visit keeps the larger of the old and new values, so ratings of earlier heights would
    // otherwise survive.
    std::fill(Heights.ReliefVariance.begin(), Heights.ReliefVariance.end(), 0);
    std::fill(Heights.Water.WaterSplitInfo.begin(), Heights.Water.WaterSplitInfo.end(), 0);
    VarianceBuilder builder(grid, *this);
    Corners(grid, *this).ForRoots([&](std::int32_t, const TriangleCorner& s, const TriangleCorner& a,
                                      const TriangleCorner& e) {
        // Visit looks at midpoints only, so water at a patch corner has to be noticed here.
        if (s.UnderWater != 0 || a.UnderWater != 0 || e.UnderWater != 0) {
            HasOcean = true;
        }
        builder.Visit(s, a, e);
    });
}

// Each side has a relief and a water entry. The patch's own entries are used without a null test
// because HasTrees covers them; a neighbour may have no trees, so its entries are tested one by
// one.
void ReliefPatch::ClearSideLinks(std::int32_t side, bool neighbourToo) {
    EdgePair pair;
    if (HasTrees()) {
        GetEdgeNodes(side, pair);
        for (const EdgeNode& entry : pair) {
            entry.Node->ClearEdge(entry.Code);
        }
    }
    BasePatch* neighbour = Neighbours[side];
    if (!neighbourToo || neighbour == nullptr) {
        return;
    }
    neighbour->GetEdgeNodes(OppositeSide(side), pair);
    for (const EdgeNode& entry : pair) {
        if (entry.Node != nullptr) {
            entry.Node->ClearEdge(entry.Code);
        }
    }
}

// The nodes live in the pool, so the root pointers go together with it. Links from neighbouring
// trees must be cleared before this, or they would point at freed nodes.
void ReliefPatch::FreeTrees() {
    ReliefRoots = {};
    WaterRoots = {};
    NodePool.Clear();
}

void ReliefPatch::Tessellate(float threshold, float /*waterStep*/) {
    const ReliefGrid grid;
    // Must come before FreeTrees: it needs the old roots to find the links on both sides.
    for (std::int32_t side = 0; side < 4; ++side) {
        ClearSideLinks(side, true);
    }
    FreeTrees();
    // Set before the early return too, so that a patch left without trees gets its meshes emptied
    // by the next RebuildMesh.
    MarkDirty(MeshDirty);
    // Room for the four roots is secured first, because they are dereferenced below without a
    // test.
    if (!grid.Fits(Heights) || !NodePool.Reserve(4)) {
        return;
    }
    for (auto* roots : {&ReliefRoots, &WaterRoots}) {
        (*roots)[0] = NodePool.Allocate(this);
        (*roots)[1] = NodePool.Allocate(this);
        (*roots)[0]->BaseNeighbour = (*roots)[1];
        (*roots)[1]->BaseNeighbour = (*roots)[0];
    }
    // Entries are filled for sides with a neighbour only. The flags in linked keep the loop
    // further down from touching the null nodes of the rest.
    std::array<EdgePair, 4> own{};
    std::array<bool, 4> linked{};
    for (std::int32_t side = 0; side < 4; ++side) {
        BasePatch* neighbour = Neighbours[side];
        if (neighbour == nullptr) {
            continue;
        }
        EdgePair other;
        GetEdgeNodes(side, own[side]);
        neighbour->GetEdgeNodes(OppositeSide(side), other);
        // Entry 0 is the relief and entry 1 the water on both sides, so trees of one kind are
        // joined with each other, in both directions.
        for (std::size_t k = 0; k < 2; ++k) {
            if (other[k].Node != nullptr) {
                own[side][k].Node->Link(own[side][k].Code) = other[k].Node;
                other[k].Node->Link(other[k].Code) = own[side][k].Node;
                linked[side] = true;
            }
        }
    }
    // A loop of its own, so that all four sides are linked before the first edge is reconciled.
    for (std::int32_t side = 0; side < 4; ++side) {
        if (linked[side]) {
            for (const EdgeNode& entry : own[side]) {
                entry.Node->ReconcileEdge(entry.Code);
            }
        }
    }

    // A NaN threshold becomes 0, and the fraction is cut off: 12.9 gives 12, so a variance of 13,
    // an error of at least 1.3 in height, asks for a split. At 255 no variance does, while 0
    // refines wherever the variance is at least 1.
    const std::uint8_t limit = static_cast<std::uint8_t>(std::clamp(threshold == threshold ? threshold : 0.0f, 0.0f, 255.0f));
    const auto& variance = Heights.ReliefVariance;
    const auto& marks = Heights.Water.WaterSplitInfo;
    // Refines while the test at the hypotenuse midpoint asks for it, down to `steps` samples.
    const auto refine = [&](auto& self, TriangleNode* node, const TriangleCorner& s, const TriangleCorner& a,
                            const TriangleCorner& e, bool relief) -> void {
        TriangleCorner m;
        m.X = (s.X + e.X) >> 1;
        m.Z = (s.Z + e.Z) >> 1;
        const bool wanted = relief ? variance[static_cast<std::size_t>(grid.InnerIndex(m.X, m.Z))] > limit
                                   : marks[static_cast<std::size_t>(grid.SampleIndex(m.X, m.Z))] != 0;
        if (!wanted) {
            return;
        }
        node->ForceSplit();
        // A node still a leaf after ForceSplit has no children to enter. For the relief, a
        // hypotenuse of (2,2) is tested and may be split, but its children are not visited, which
        // leaves triangles with a hypotenuse of two samples. The water stops at (4,4), so its
        // finest triangles are twice as long.
        if (!node->IsLeaf() && Spans(s, e, relief ? 2 : 4)) {
            self(self, node->LeftChild, a, m, s, relief);
            self(self, node->RightChild, e, m, a, relief);
        }
    };
    Corners corners(grid, *this);
    corners.ForRoots([&](std::int32_t r, const TriangleCorner& s, const TriangleCorner& a, const TriangleCorner& e) {
        refine(refine, ReliefRoots[r], s, a, e, true);
    });
    // Both trees take nodes from the same pool. The relief is refined first, so when the pool runs
    // short the water goes without.
    corners.ForRoots([&](std::int32_t r, const TriangleCorner& s, const TriangleCorner& a, const TriangleCorner& e) {
        refine(refine, WaterRoots[r], s, a, e, false);
    });
    MarkDirty(MeshDirty);
}

// Starts with empty meshes, so without trees or fitting heights both end up empty rather than
// stale. Only MeshDirty is cleared; the other dirty bits stay for whoever reads them.
void ReliefPatch::RebuildMesh() {
    if ((DirtyBits & MeshDirty) == 0) {
        return;
    }
    const ReliefGrid grid;
    Restart(Relief, Modifier::Vertex::FVF, 128, 256);
    if (HasTrees() && grid.Fits(Heights)) {
        const std::uint16_t* data = Heights.Data.GetData();
        const float perUnit = grid.Info.TexCoordPerUnit;
        const float texel = grid.Info.TexelSize;
        // Midpoints met in separate branches become separate vertices of one sample; its
        // normal is computed once.
        const std::size_t inner = static_cast<std::size_t>(grid.Cells + 1) * static_cast<std::size_t>(grid.Cells + 1);
        std::vector<vec3> normals(inner);
        std::vector<char> known(inner, 0);
        const auto make = [&](const TriangleCorner& c) {
            Modifier::Vertex v;
            const vec3 local = grid.Local(c.X, grid.Height(data, c.X, c.Z), c.Z);
            const auto at = static_cast<std::size_t>(grid.InnerIndex(c.X, c.Z));
            if (known[at] == 0) {
                normals[at] = SampleNormal(grid, data, c.X, c.Z);
                known[at] = 1;
            }
            v.Normal = normals[at];
            // Texture coordinates come from the position inside the patch, before Origin is added,
            // so they start at one texel in every patch wherever it lies.
            v.TexCoord = math::vec2(local.x * perUnit + texel, local.z * perUnit + texel);
            v.Position = local + Origin;
            return v;
        };
        EmitLeaves(Relief, grid, *this, ReliefRoots, make,
                   [](const TriangleCorner&, const TriangleCorner&, const TriangleCorner&) { return true; });
    }
    Relief.ResetSubset();
    DirtyBits &= ~static_cast<std::uint32_t>(MeshDirty);
    // The water comes from the same tessellation, so it is rebuilt with the relief and needs no
    // dirty bit of its own.
    RebuildWaterMesh();
}

// A flat sheet at sea level, empty unless ComputeVariance found water. HasOcean must therefore be
// up to date before this runs.
void ReliefPatch::RebuildWaterMesh() {
    const ReliefGrid grid;
    Restart(Water, WaterVertex::FVF, 0, 0);
    if (HasOcean && HasTrees() && grid.Fits(Heights)) {
        Water.Vertices.Reserve(128);
        Water.Indices.Reserve(256);
        const float sea = grid.Info.SeaLevel;
        const auto make = [&](const TriangleCorner& c) {
            WaterVertex v;
            v.Position = vec3(Origin.x + static_cast<float>(c.X) * grid.Detail, Origin.y + sea,
                              Origin.z + static_cast<float>(c.Z) * grid.Detail);
            // Taken from the real sample, so it is negative at a corner on land: ground 0.5 above
            // the sea gives -0.5.
            v.Depth = sea - grid.Height(Heights.Data.GetData(), c.X, c.Z);
            return v;
        };
        // One wet corner is enough, so the sheet runs on under the shore instead of ending short
        // of it.
        const auto wet = [](const TriangleCorner& s, const TriangleCorner& a, const TriangleCorner& e) {
            return s.UnderWater != 0 || a.UnderWater != 0 || e.UnderWater != 0;
        };
        EmitLeaves(Water, grid, *this, WaterRoots, make, wet);
    }
    Water.ResetSubset();
}

// Root 0 borders the two Min sides and root 1 the two Max sides; the code tells the node which of
// its edges is meant. The order relief, then water is relied on by Tessellate. The nodes are null
// while the patch has no trees.
void ReliefPatch::GetEdgeNodes(std::int32_t side, EdgePair& pair) {
    switch (side) {
        case SideMaxZ: pair = {EdgeNode{ReliefRoots[1], 1}, EdgeNode{WaterRoots[1], 1}}; return;
        case SideMinZ: pair = {EdgeNode{ReliefRoots[0], 1}, EdgeNode{WaterRoots[0], 1}}; return;
        case SideMinX: pair = {EdgeNode{ReliefRoots[0], 3}, EdgeNode{WaterRoots[0], 3}}; return;
        case SideMaxX: pair = {EdgeNode{ReliefRoots[1], 3}, EdgeNode{WaterRoots[1], 3}}; return;
        default: BasePatch::GetEdgeNodes(side, pair); return;
    }
}

// Clears the links held by this patch's nodes; passing false leaves those held by the neighbour's
// nodes to other calls.
void ReliefPatch::UnlinkNeighbour(std::int32_t side) {
    ClearSideLinks(side, false);
    BasePatch::UnlinkNeighbour(side);
}

// Walks the relief trees rather than the mesh, so the result follows the current tessellation and
// ignores holes cut into the mesh.
void ReliefPatch::CollectTriangles(TriangleVisitor& visitor) const {
    const ReliefGrid grid;
    if (!HasTrees() || !grid.Fits(Heights)) {
        return;
    }
    const std::uint16_t* data = Heights.Data.GetData();
    const auto world = [&](const ReliefGrid::Corner& c) {
        return grid.Local(c.X, grid.Height(data, c.X, c.Z), c.Z) + Origin;
    };
    const auto visit = [&](auto& self, const TriangleNode* node, ReliefGrid::Corner s,
                           ReliefGrid::Corner a, ReliefGrid::Corner e) -> void {
        const vec3 ws = world(s);
        const vec3 wa = world(a);
        const vec3 we = world(e);
        // A refusal drops the whole subtree. In x-z the children fill their parent exactly, so a
        // refusal by x and z loses nothing, but in height a leaf can reach above or below this
        // triangle.
        if (!visitor.TestTriangle(ws, wa, we)) {
            return;
        }
        if (node->IsLeaf()) {
            visitor.AddTriangle(ws, wa, we);
            return;
        }
        const ReliefGrid::Corner m{(s.X + e.X) >> 1, (s.Z + e.Z) >> 1};
        self(self, node->LeftChild, a, m, s);
        self(self, node->RightChild, e, m, a);
    };
    for (std::int32_t r = 0; r < 2; ++r) {
        const auto& c = ReliefGrid::RootCorners[r];
        visit(visit, ReliefRoots[r], grid.GetCorner(c[0]), grid.GetCorner(c[1]), grid.GetCorner(c[2]));
    }
}

void ReliefPatch::SetOverlayEffect(render::EffectInstance* instance) {
    OverlayEffect = instance;
}

namespace {

// Runs of one layer shorter than this are drawn by the passes.
constexpr std::int32_t kShortestRun = 16;

// What the triangles [first, first + count) of the relief span in world x and z.
ReliefPatch::Span SpanOf(const geometry::Mesh& relief, std::int32_t first, std::int32_t count) {
    // The default span is empty (X1 below X0). It is also the answer for another vertex layout or
    // a bad index, and makes Render keep the ordinary pass.
    ReliefPatch::Span span;
    if (relief.Vertices.GetStride() != static_cast<std::int32_t>(sizeof(ModifierVertex))) {
        return span;
    }
    const auto* vertices = reinterpret_cast<const ModifierVertex*>(relief.Vertices.GetData());
    const std::int32_t vertexCount = relief.Vertices.GetCount();
    const std::uint16_t* indices = relief.Indices.GetData();
    const std::int32_t end = std::min(first + count, relief.Indices.GetCount() / 3);
    bool any = false;
    for (std::int32_t i = first * 3; i < end * 3; ++i) {
        if (indices[i] >= vertexCount) {
            return ReliefPatch::Span{};
        }
        const math::vec3& p = vertices[indices[i]].Position;
        if (!any) {
            span = ReliefPatch::Span{p.x, p.z, p.x, p.z};
            any = true;
        }
        span.X0 = std::min(span.X0, p.x);
        span.Z0 = std::min(span.Z0, p.z);
        span.X1 = std::max(span.X1, p.x);
        span.Z1 = std::max(span.Z1, p.z);
    }
    return span;
}

}  // namespace

void ReliefPatch::FillRenderCache(MapRenderCache& cache) {
    if (HasOcean) {
        cache.AddOcean(Water);
    }
    CacheChunk = cache.AddPatch(Relief, CacheSubset);
    LayerRuns.clear();
    // Together with the cleared runs this marks the split as absent until it is complete.
    RunsReach = -1.0f;
    CacheCovers = CacheChunk ? SpanOf(Relief, 0, CacheSubset.PrimitiveCount) : Span{};
    const std::int32_t triangles = Relief.Indices.GetCount() / 3;
    const std::int32_t vertexCount = Relief.Vertices.GetCount();
    // Runs are counted in mesh triangles but drawn from the cache, so they are made only when the
    // cache took every triangle.
    if (CacheChunk && triangles > 0 && CacheSubset.PrimitiveCount == triangles &&
        Relief.Vertices.GetStride() == static_cast<std::int32_t>(sizeof(ModifierVertex))) {
        const auto* vertices = reinterpret_cast<const ModifierVertex*>(Relief.Vertices.GetData());
        const std::uint16_t* indices = Relief.Indices.GetData();
        for (std::int32_t t = 0; t < triangles; ++t) {
            std::int32_t code = kEveryLayer;
            const std::uint16_t* corner = indices + static_cast<std::ptrdiff_t>(t) * 3;
            if (corner[0] < vertexCount && corner[1] < vertexCount && corner[2] < vertexCount) {
                const math::vec2& a = vertices[corner[0]].TexCoord;
                const math::vec2& b = vertices[corner[1]].TexCoord;
                const math::vec2& c = vertices[corner[2]].TexCoord;
                std::uint8_t one = 0;
                // Tests the box around the three texture coordinates, which is larger than the
                // triangle, so a triangle near a layer border may count as every layer although it
                // lies within one.
                if (TerrainMap.ReadsOneCode(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                                            std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), cache.BlendReach,
                                            one) &&
                    TerrainMap.GetSolidPass(one) != nullptr) {
                    code = one;
                }
            }
            // A run holds consecutive triangles only, so one layer can own several runs. If the
            // subset starts at index 300, a run beginning at triangle 20 starts at 360.
            if (LayerRuns.empty() || LayerRuns.back().Code != code) {
                geometry::MeshSubset part = CacheSubset;
                part.StartIndex = CacheSubset.StartIndex + t * 3;
                part.PrimitiveCount = 0;
                LayerRuns.push_back(LayerRun{part, code, Span{}});
            }
            ++LayerRuns.back().Subset.PrimitiveCount;
        }
        // A short run of one layer costs a draw more than its reads save: the passes draw it
        // the same, with the runs of every layer around it.
        std::size_t kept = 0;
        bool alone = false;
        for (const LayerRun& run : LayerRuns) {
            // Runs of 40 of layer A, 5 of B, 10 of every layer and 20 of A become 40 of A, 15 of
            // every layer and 20 of A.
            const std::int32_t code = run.Subset.PrimitiveCount < kShortestRun ? kEveryLayer : run.Code;
            if (kept > 0 && LayerRuns[kept - 1].Code == code) {
                LayerRuns[kept - 1].Subset.PrimitiveCount += run.Subset.PrimitiveCount;
                continue;
            }
            // Compacts in place: kept never passes the run being read, so no unread run is
            // overwritten.
            LayerRuns[kept] = run;
            LayerRuns[kept].Code = code;
            alone = alone || code != kEveryLayer;
            ++kept;
        }
        LayerRuns.resize(kept);
        if (alone) {
            RunsRevision = TerrainMap.GetRevision();
            RunsReach = cache.BlendReach;
            for (LayerRun& run : LayerRuns) {
                // Turns the run's start back into a triangle of the mesh: (360 - 300) / 3 is 20.
                run.Covers = SpanOf(Relief, (run.Subset.StartIndex - CacheSubset.StartIndex) / 3,
                                    run.Subset.PrimitiveCount);
            }
        } else {
            LayerRuns.clear();
        }
    }
    // Outside the condition, so the spline meshes are added even when the cache refused the
    // relief.
    cache.AddModifiers(Modifiers);
}

void ReliefPatch::Render() {
    render::Renderer* renderer = render::g_renderer;
    if (renderer == nullptr || !CacheChunk) {
        return;
    }
    const auto& passes = TerrainMap.GetPasses();
    // The runs hold only for the terrain map they were split from; once its revision moves on,
    // every pass draws the whole relief until the cache is filled again.
    const bool split = !LayerRuns.empty() && RunsRevision == TerrainMap.GetRevision() && !passes.empty() &&
                       passes.front()->GetBlendScale() <= RunsReach;
    const bool cut = TerrainMap.HoldsCodeWithoutPass();
    // A draw whose triangles lie where the fog is clear takes its pass's twin without the read.
    const auto pass = [](LayerBlendEffectInstance* instance, const Span& span) -> render::EffectInstance* {
        // Asked at every draw, since the answer depends on the fog at that moment. An empty span
        // fails the first comparison and keeps the pass that reads the fog.
        if (instance && span.X0 <= span.X1 && render::WarFogHelper::IsInSight(span.X0, span.Z0, span.X1, span.Z1)) {
            return &instance->InSightTwin();
        }
        return instance;
    };
    for (std::size_t p = 0; p < passes.size(); ++p) {
        passes[p]->SetCut(cut);
        if (!split) {
            renderer->QueueMesh(CacheChunk, &CacheSubset, pass(passes[p].get(), CacheCovers));
            continue;
        }
        // With two passes and a run of one layer between two runs of every layer, the pass without
        // that layer queues the outer runs, and the other queues all three, the middle one by its
        // solid pass.
        for (const LayerRun& run : LayerRuns) {
            if (run.Code == kEveryLayer) {
                renderer->QueueMesh(CacheChunk, &run.Subset, pass(passes[p].get(), run.Covers));
            } else if (TerrainMap.GetPassOf(static_cast<std::uint8_t>(run.Code)) == static_cast<std::int32_t>(p)) {
                renderer->QueueMesh(CacheChunk, &run.Subset,
                                    pass(TerrainMap.GetSolidPass(static_cast<std::uint8_t>(run.Code)), run.Covers));
            }
        }
    }
}

void ReliefPatch::RenderPasses(std::uint32_t flags) {
    // Bit 0x01 has to accompany each pass bit: 0x31 draws the layers and the overlay, 0x10 alone
    // draws nothing.
    const auto has = [flags](std::uint32_t pass) { return (flags & (pass | 0x01u)) == (pass | 0x01u); };
    if (has(0x10)) {
        Render();
    }
    render::Renderer* renderer = render::g_renderer;
    // Queued after the layer passes, and over the whole relief regardless of the runs.
    if (has(0x20) && OverlayEffect != nullptr && CacheChunk && renderer != nullptr) {
        renderer->QueueMesh(CacheChunk, &CacheSubset, OverlayEffect);
    }
    if (has(0x40)) {
        RenderMeshNormals(Relief);
        for (const Modifier* modifier : Modifiers.Modifiers) {
            if (modifier != nullptr) {
                modifier->RenderNormals();
            }
        }
    }
}

}  // namespace map
