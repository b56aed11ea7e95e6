#pragma once
// The implicit complete quadtree over the map's square: every leaf at the same depth, nodes
// numbered in 4-ary heap order (the children of n are 4n + 1 .. 4n + 4 for quadrants 0..3), the
// inner nodes' boxes and the leaves in two flat arrays. A leaf's place in its array, its leaf
// index, names it elsewhere (patch files, sectors). Points are found by descent from the root
// with a one-leaf cache; regions are collected by a pruned walk that lists leaves in increasing
// leaf index. Horizontal is x-z, y is up; a quadrant keeps its parent's vertical range.
//
// The tree checks nothing of what it is asked: a point outside the root box finds no leaf and a
// shape missing the root collects none. Build refuses layouts it cannot hold.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"

namespace quadtree {

// Deeper layouts are refused: 4^10 leaves is more than any map needs.
inline constexpr std::int32_t MaxDepth = 10;

struct Layout {
    std::int32_t Inner = 0;   // inner nodes
    std::int64_t Leaves = 1;  // 4^depth
    std::int32_t Depth = 0;
};

// Leaf needs a public `math::box Box` and copy construction (the template leaf's copies).
template <class Leaf>
class QuadTree {
public:
    // The collectors' result arrays hold this many leaves without growing.
    static constexpr std::size_t CollectCapacity = 256;

    // Only the x extent decides the depth; it stops counting past MaxDepth.
    static Layout ComputeLayout(const math::box& root, float leafSize) {
        Layout layout;
        float width = root.Size.x * 2.0f;
        std::int64_t n = 1;
        while (width > leafSize + math::Epsilon && layout.Depth <= MaxDepth) {
            layout.Inner += static_cast<std::int32_t>(n);
            n *= 4;
            width *= 0.5f;
            ++layout.Depth;
        }
        layout.Leaves = n;
        return layout;
    }

    // Replaces the tree by one over `root` with leaves of leafSize, each a copy of the
    // template. Throws common::failure, keeping the old tree, for a leaf size that is not
    // positive or a layout deeper than MaxDepth levels.
    void Build(const math::box& root, float leafSize, const Leaf& prototype) {
        if (!(leafSize > 0.0f)) {
            throw common::failure(COMMON_HERE, L"Quadtree leaf size must be positive");
        }
        const Layout layout = ComputeLayout(root, leafSize);
        if (layout.Depth > MaxDepth) {
            throw common::failure(COMMON_HERE, L"Quadtree deeper than %d levels") % MaxDepth;
        }
        Clear();
        m_nodeBoxes.assign(static_cast<std::size_t>(layout.Inner), math::box());
        m_leaves = std::vector<Leaf>(static_cast<std::size_t>(layout.Leaves), prototype);
        m_firstLeaf = layout.Inner;
        m_depth = layout.Depth;
        const math::vec3 min = root.Origin - root.Size;
        const math::vec3 max = root.Origin + root.Size;
        AssignBoxes(0, min, max);
        const std::size_t side = std::size_t(1) << layout.Depth;
        m_columnEdges.assign(side + 1, 0.0f);
        m_rowEdges.assign(side + 1, 0.0f);
        SplitEdges(m_columnEdges, 0, side, min.x, max.x);
        SplitEdges(m_rowEdges, 0, side, min.z, max.z);
    }

    // Quadrant order: 0 (-x, +z), 1 (+x, +z), 2 (+x, -z), 3 (-x, -z). Quadrant q of the box
    // (min, max) with centre c; other q leave the outputs alone.
    static void SplitBox(std::int32_t q, const math::vec3& min, const math::vec3& max,
                         const math::vec3& c, math::vec3& childMin, math::vec3& childMax) {
        switch (q) {
            case 0:
                childMin = math::vec3(min.x, min.y, c.z);
                childMax = math::vec3(c.x, max.y, max.z);
                break;
            case 1:
                childMin = math::vec3(c.x, min.y, c.z);
                childMax = max;
                break;
            case 2:
                childMin = math::vec3(c.x, min.y, min.z);
                childMax = math::vec3(max.x, max.y, c.z);
                break;
            case 3:
                childMin = min;
                childMax = math::vec3(c.x, max.y, c.z);
                break;
            default:
                break;
        }
    }

    void AssignBoxes(std::int32_t node, const math::vec3& min, const math::vec3& max) {
        if (node >= m_firstLeaf) {
            m_leaves[node - m_firstLeaf].Box.SetFromCorners(min, max);
            return;
        }
        m_nodeBoxes[node].SetFromCorners(min, max);
        const math::vec3 c = (min + max) * 0.5f;
        for (std::int32_t q = 0; q < 4; ++q) {
            math::vec3 childMin;
            math::vec3 childMax;
            SplitBox(q, min, max, c, childMin, childMax);
            AssignBoxes(4 * node + q + 1, childMin, childMax);
        }
    }

    // The leaf holding (x, z) below node, whose box spans min..max; null outside it. Bounds are
    // inclusive: a point on a shared edge goes to the child first in quadrant order.
    Leaf* FindLeaf(std::int32_t node, float x, float z, const math::vec3& min,
                   const math::vec3& max) {
        if (!(min.x <= x && x <= max.x && min.z <= z && z <= max.z)) {
            return nullptr;
        }
        if (node >= m_firstLeaf) {
            return &m_leaves[node - m_firstLeaf];
        }
        const math::vec3 c = (min + max) * 0.5f;
        for (std::int32_t q = 0; q < 4; ++q) {
            math::vec3 childMin;
            math::vec3 childMax;
            SplitBox(q, min, max, c, childMin, childMax);
            if (Leaf* leaf = FindLeaf(4 * node + q + 1, x, z, childMin, childMax)) {
                return leaf;
            }
        }
        return nullptr;
    }

    // FindLeaf from the root, answered by the last leaf found while the point lies in it.
    Leaf* FindLeafCached(float x, float z) {
        if (m_cache != nullptr) {
            const math::box& b = m_cache->Box;
            if (b.Origin.x - b.Size.x <= x && x <= b.Origin.x + b.Size.x &&
                b.Origin.z - b.Size.z <= z && z <= b.Origin.z + b.Size.z) {
                return m_cache;
            }
        }
        return FindLeafUncached(x, z);
    }

    void CollectLeavesInFrustum(const math::frustrum& frustum, common::GrowArray<Leaf>& out) {
        Collect(out, [&frustum](const math::box& b) { return frustum.IntersectsBox(b); });
    }
    void CollectLeavesOnRay(const math::ray& ray, common::GrowArray<Leaf>& out) {
        Collect(out, [&ray](const math::box& b) { return b.IntersectsRay(ray); });
    }
    void CollectLeavesOnSegment(const math::segment& segment, common::GrowArray<Leaf>& out) {
        CollectNear(Lower(segment.Start.x, segment.End.x), Lower(segment.Start.z, segment.End.z),
                    Upper(segment.Start.x, segment.End.x), Upper(segment.Start.z, segment.End.z), 0.0f, out,
                    [&segment](const math::box& b) { return b.IntersectsSegment(segment); });
    }
    void CollectLeavesInBox(const math::box& box, common::GrowArray<Leaf>& out) {
        CollectNear(box.Origin.x - box.Size.x, box.Origin.z - box.Size.z, box.Origin.x + box.Size.x,
                    box.Origin.z + box.Size.z, 0.0f, out,
                    [&box](const math::box& b) { return b.IntersectsBox(box); });
    }
    // The box placed by the matrix (rotation and translation).
    void CollectLeavesInOrientedBox(const math::box& box, const math::mat4x4& placement,
                                    common::GrowArray<Leaf>& out) {
        Collect(out, [&box, &placement](const math::box& b) {
            return b.IntersectsOrientedBox(box, placement);
        });
    }

    // Sets every inner node's vertical range to enclose its children's; returns the node's
    // (low, high).
    void RecomputeHeights(std::int32_t node, float& low, float& high) {
        if (node >= m_firstLeaf) {
            const math::box& b = m_leaves[node - m_firstLeaf].Box;
            low = b.Origin.y - b.Size.y;
            high = b.Origin.y + b.Size.y;
            return;
        }
        low = std::numeric_limits<float>::max();
        high = -std::numeric_limits<float>::max();
        for (std::int32_t q = 1; q <= 4; ++q) {
            float childLow = 0.0f;
            float childHigh = 0.0f;
            RecomputeHeights(4 * node + q, childLow, childHigh);
            low = std::min(low, childLow);
            high = std::max(high, childHigh);
        }
        SetVerticalRange(m_nodeBoxes[node], low, high);
    }

    // Widens the ancestors of node n until one already encloses its children; never shrinks.
    void GrowHeights(std::int32_t n) {
        while (n > 0) {
            const std::int32_t p = (n - 1) / 4;
            float low = std::numeric_limits<float>::max();
            float high = -std::numeric_limits<float>::max();
            for (std::int32_t q = 1; q <= 4; ++q) {
                const math::box& child = NodeBox(4 * p + q);
                low = std::min(low, child.Origin.y - child.Size.y);
                high = std::max(high, child.Origin.y + child.Size.y);
            }
            math::box& parent = NodeBox(p);
            const bool grows =
                low < parent.Origin.y - parent.Size.y || high > parent.Origin.y + parent.Size.y;
            if (!grows) {
                return;
            }
            SetVerticalRange(parent, low, high);
            n = p;
        }
    }

    // The +z, +x, -z and -x neighbours of a leaf of this tree (null off the map); nothing for
    // a leaf of another tree.
    void GetNeighbours(const Leaf* leaf, common::GrowArray<Leaf>& out) {
        const std::less<const Leaf*> before;
        if (m_leaves.empty() || before(leaf, m_leaves.data()) ||
            !before(leaf, m_leaves.data() + m_leaves.size())) {
            return;
        }
        const float cx = leaf->Box.Origin.x;
        const float cz = leaf->Box.Origin.z;
        const float w = 2.0f * leaf->Box.Size.x;
        out.Clear();
        out.PushBack(FindLeafCached(cx, cz + w));
        out.PushBack(FindLeafCached(cx + w, cz));
        out.PushBack(FindLeafCached(cx, cz - w));
        out.PushBack(FindLeafCached(cx - w, cz));
    }

    // The box spans low..high vertically.
    static void SetVerticalRange(math::box& b, float low, float high) {
        b.Origin.y = (low + high) * 0.5f;
        b.Size.y = (high - low) * 0.5f;
    }

    // Frees the arrays; the tree is unusable until the next Build.
    void Clear() {
        std::vector<math::box>().swap(m_nodeBoxes);
        std::vector<Leaf>().swap(m_leaves);
        std::vector<float>().swap(m_columnEdges);
        std::vector<float>().swap(m_rowEdges);
        m_cache = nullptr;
    }

    // An inner node's box, or a leaf's Box.
    math::box& NodeBox(std::int32_t node) {
        return node >= m_firstLeaf ? m_leaves[node - m_firstLeaf].Box : m_nodeBoxes[node];
    }
    // The box of node 0; a tree of one leaf has that leaf's box as its root box.
    const math::box& RootBox() const {
        return m_nodeBoxes.empty() ? m_leaves.front().Box : m_nodeBoxes.front();
    }

    std::int32_t FirstLeafIndex() const { return m_firstLeaf; }
    std::int32_t LeafCount() const { return static_cast<std::int32_t>(m_leaves.size()); }
    std::int32_t InnerCount() const { return static_cast<std::int32_t>(m_nodeBoxes.size()); }
    Leaf& GetLeaf(std::int32_t i) { return m_leaves[i]; }
    const Leaf& GetLeaf(std::int32_t i) const { return m_leaves[i]; }
    std::int32_t LeafIndex(const Leaf* leaf) const {
        return static_cast<std::int32_t>(leaf - m_leaves.data());
    }
    // The node number of a leaf of this tree.
    std::int32_t LeafNode(const Leaf* leaf) const { return m_firstLeaf + LeafIndex(leaf); }

protected:
    // `out` is emptied with storage of CollectCapacity slots: an array that has exactly that
    // keeps its own, so that a caller reusing one array allocates nothing.
    template <class Test>
    void Collect(common::GrowArray<Leaf>& out, const Test& test) {
        Empty(out);
        if (!m_leaves.empty()) {
            Visit(0, out, test);
        }
    }

    // As Collect, for a test that accepts no leaf whose x-z square lies farther than `reach` and
    // math::Epsilon outside the rectangle x0..x1, z0..z1 on either axis: only the leaves whose
    // squares come that near are tested, and no inner node is. An inner node encloses its
    // children, so this lists what the walk would; a rectangle that a NaN or a negative reach
    // leaves unordered spans the map.
    template <class Test>
    void CollectNear(float x0, float z0, float x1, float z1, float reach, common::GrowArray<Leaf>& out,
                     const Test& test) {
        CollectLeavesNear(x0, z0, x1, z1, reach, out, [&test](const Leaf& leaf) { return test(leaf.Box); });
    }
    // As CollectNear, for a test that sees the whole leaf (its contents as well as its box).
    template <class LeafTest>
    void CollectLeavesNear(float x0, float z0, float x1, float z1, float reach, common::GrowArray<Leaf>& out,
                           const LeafTest& test) {
        Empty(out);
        ForLeavesNear(x0, z0, x1, z1, reach, [&out, &test](Leaf& leaf) {
            if (test(leaf)) {
                out.PushBack(&leaf);
            }
        });
    }
    // Visits, in leaf order, every leaf whose x-z square comes within `reach` and math::Epsilon
    // of the rectangle x0..x1, z0..z1 on either axis (as CollectNear lists them for a test that
    // accepts all of these), without listing them.
    template <class Visit>
    void ForLeavesNear(float x0, float z0, float x1, float z1, float reach, const Visit& visit) {
        VisitNear<false>(x0, z0, x1, z1, reach, visit);
    }
    // As ForLeavesNear for the point (x, z), leaving out leaves whose squares lie farther from it
    // in x-z than reach and the slack ForLeavesNear widens by, and half a unit more, when that
    // whole square around the point lies on the map. For a query of a disc whose finds are
    // filed in every leaf their boxes touch: a box that comes within reach of the point has a
    // point that near, on the map, in a leaf that holds the box.
    template <class Visit>
    void ForLeavesAround(float x, float z, float reach, const Visit& visit) {
        VisitNear<true>(x, z, x, z, reach, visit);
    }
    // The same leaves as ForLeavesAround, in no set order: for a query whose answer does not
    // depend on the order it meets them in.
    template <class Visit>
    void ForLeavesAroundInAnyOrder(float x, float z, float reach, const Visit& visit) {
        VisitNear<true, false>(x, z, x, z, reach, visit);
    }

public:
    // Columns (x) and rows (z) of leaves, counted from the low side; none when X0 > X1 or
    // Z0 > Z1.
    struct LeafRectangle {
        std::int32_t X0, X1, Z0, Z1;

        bool Contains(std::int32_t x, std::int32_t z) const { return X0 <= x && x <= X1 && Z0 <= z && z <= Z1; }
        bool Contains(const LeafRectangle& other) const {
            return other.X0 > other.X1 || other.Z0 > other.Z1 ||
                   (X0 <= other.X0 && other.X1 <= X1 && Z0 <= other.Z0 && other.Z1 <= Z1);
        }
    };

    // The columns and rows of the leaves ForLeavesNear(x0, z0, x1, z1, reach) visits: every
    // leaf of this rectangle, none outside it.
    LeafRectangle LeavesNear(float x0, float z0, float x1, float z1, float reach) const {
        if (m_leaves.empty()) {
            return LeafRectangle{0, -1, 0, -1};
        }
        const float widen = Widening(x0, z0, x1, z1, reach);
        return Spanned(x0 - widen, z0 - widen, x1 + widen, z1 + widen);
    }
    // Visits every leaf of the rectangle (which must lie on the tree) with its column and row,
    // row after row.
    template <class Visit>
    void ForLeavesIn(const LeafRectangle& within, const Visit& visit) {
        for (std::int32_t z = within.Z0; z <= within.Z1; ++z) {
            const std::uint64_t row = RowBits(z);
            for (std::int32_t x = within.X0; x <= within.X1; ++x) {
                visit(m_leaves[static_cast<std::size_t>(ColumnBits(x) ^ row)], x, z);
            }
        }
    }

private:
    // FindLeafCached past its cache: the point off the map at the root's test, as the descent
    // would begin, before its column and row are looked for.
    Leaf* FindLeafUncached(float x, float z) {
        if (m_leaves.empty()) {
            return nullptr;
        }
        const math::box& root = RootBox();
        const math::vec3 min = root.Origin - root.Size;
        const math::vec3 max = root.Origin + root.Size;
        if (!(min.x <= x && x <= max.x && min.z <= z && z <= max.z)) {
            m_cache = nullptr;
            return nullptr;
        }
        // A point strictly inside a leaf's square lies in no other: its column and row are read
        // off the edges, which are the very bounds the descent compares with.
        const std::int32_t column = FirstSpanning(m_columnEdges, x);
        const std::int32_t row = FirstSpanning(m_rowEdges, z);
        if (column < LeafSide() && row < LeafSide() && m_columnEdges[column] < x && x < m_columnEdges[column + 1] &&
            m_rowEdges[row] < z && z < m_rowEdges[row + 1]) {
            m_cache = &m_leaves[ColumnBits(column) ^ RowBits(row)];
            return m_cache;
        }
        m_cache = FindLeaf(0, x, z, min, max);
        return m_cache;
    }

    // How far past reach a rectangle is widened: the slack covers the rounding of the leaves'
    // boxes against their edges and the test's own.
    [[gnu::always_inline]] float Widening(float x0, float z0, float x1, float z1, float reach) const {
        const math::box& root = RootBox();
        const float scale = std::max({std::fabs(x0), std::fabs(x1), std::fabs(z0), std::fabs(z1)}) +
                            std::fabs(reach) + std::fabs(root.Origin.x) + std::fabs(root.Origin.z) +
                            root.Size.x + root.Size.z;
        return reach + 2.0f * math::Epsilon + 1e-5f * scale;
    }
    // The leaves whose squares span the widened rectangle (all of them when it is unordered).
    [[gnu::always_inline]] LeafRectangle Spanned(float x0, float z0, float x1, float z1) const {
        const bool ordered = x0 <= x1 && z0 <= z1;
        return LeafRectangle{ordered ? FirstSpanning(m_columnEdges, x0) : 0,
                             ordered ? LastSpanning(m_columnEdges, x1) : LeafSide() - 1,
                             ordered ? FirstSpanning(m_rowEdges, z0) : 0,
                             ordered ? LastSpanning(m_rowEdges, z1) : LeafSide() - 1};
    }

    template <bool Round, bool Ordered = true, class Visit>
    void VisitNear(float x0, float z0, float x1, float z1, float reach, const Visit& visit) {
        if (m_leaves.empty()) {
            return;
        }
        const math::box& root = RootBox();
        const float widen = Widening(x0, z0, x1, z1, reach);
        const float px = x0;
        const float pz = z0;
        const LeafRectangle within = Spanned(x0 - widen, z0 - widen, x1 + widen, z1 + widen);
        if (within.X0 > within.X1 || within.Z0 > within.Z1) {
            return;
        }
        const std::int64_t area = std::int64_t(within.X1 - within.X0 + 1) * (within.Z1 - within.Z0 + 1);
        if (area > (Round ? kRoundArea : kDirectArea)) {
            VisitRectangle(0, 0, 0, 0, within, visit);
            return;
        }
        // Only a disc wholly on the map leaves leaves out; a NaN fails these and leaves none out.
        const float limit = widen + 0.5f;
        const bool round = Round && px - limit >= root.Origin.x - root.Size.x &&
                           px + limit <= root.Origin.x + root.Size.x &&
                           pz - limit >= root.Origin.z - root.Size.z && pz + limit <= root.Origin.z + root.Size.z;
        // A few leaves are reached straight from their columns and rows, then put in leaf order;
        // their records are fetched meanwhile.
        std::uint32_t indices[Round ? kRoundArea : kDirectArea];
        std::size_t count = 0;
        for (std::int32_t z = within.Z0; z <= within.Z1; ++z) {
            const std::uint64_t row = RowBits(z);
            const float dz = std::max({m_rowEdges[static_cast<std::size_t>(z)] - pz,
                                       pz - m_rowEdges[static_cast<std::size_t>(z) + 1], 0.0f});
            for (std::int32_t x = within.X0; x <= within.X1; ++x) {
                if (round) {
                    const float dx = std::max({m_columnEdges[static_cast<std::size_t>(x)] - px,
                                               px - m_columnEdges[static_cast<std::size_t>(x) + 1], 0.0f});
                    if (dx * dx + dz * dz > limit * limit) {
                        continue;
                    }
                }
                const auto index = static_cast<std::uint32_t>(ColumnBits(x) ^ row);
                __builtin_prefetch(&m_leaves[index]);
                indices[count++] = index;
            }
        }
        if constexpr (!Ordered) {
            for (std::size_t i = 0; i < count; ++i) {
                visit(m_leaves[indices[i]]);
            }
            return;
        }
        // Each index goes to its rank among them (all differ): a count of comparisons without
        // branches, where a sort by insertion would mispredict about once an index.
        std::uint32_t sorted[Round ? kRoundArea : kDirectArea];
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t rank = 0;
            for (std::size_t j = 0; j < count; ++j) {
                rank += indices[j] < indices[i] ? 1 : 0;
            }
            sorted[rank] = indices[i];
        }
        for (std::size_t i = 0; i < count; ++i) {
            visit(m_leaves[sorted[i]]);
        }
    }

protected:
    // NaN when either bound is, which the test then accepts everywhere.
    static float Lower(float a, float b) {
        return std::isnan(a) || std::isnan(b) ? std::numeric_limits<float>::quiet_NaN() : std::min(a, b);
    }
    static float Upper(float a, float b) {
        return std::isnan(a) || std::isnan(b) ? std::numeric_limits<float>::quiet_NaN() : std::max(a, b);
    }

    // `out` emptied with storage of CollectCapacity slots (see Collect).
    static void Empty(common::GrowArray<Leaf>& out) {
        if (out.Capacity() == CollectCapacity) {
            out.Clear();
        } else {
            out.Free();
            out.Reserve(CollectCapacity);
        }
    }

private:

    std::int32_t LeafSide() const { return std::int32_t(1) << m_depth; }

    // Up to this many leaves a rectangle is listed leaf by leaf and sorted rather than walked:
    // beyond, the sort costs more than the walk.
    static constexpr std::int64_t kDirectArea = 16;
    // The same for ForLeavesAround, which leaves out the corners of larger squares.
    static constexpr std::int64_t kRoundArea = 36;

    // The bits of v spread to the even bit positions.
    static std::uint64_t SpreadBits(std::uint64_t v) {
        v &= 0xFFFFFFFFull;
        v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
        v = (v | (v << 8)) & 0x00FF00FF00FF00FFull;
        v = (v | (v << 4)) & 0x0F0F0F0F0F0F0F0Full;
        v = (v | (v << 2)) & 0x3333333333333333ull;
        v = (v | (v << 1)) & 0x5555555555555555ull;
        return v;
    }
    // The index of the leaf at column x and row z is ColumnBits(x) ^ RowBits(z). At every level
    // the quadrants run (-x, +z), (+x, +z), (+x, -z), (-x, -z): the high bit of a quadrant's
    // number is "low z", the low bit "high x" differs from it.
    static std::uint64_t ColumnBits(std::int32_t x) { return SpreadBits(static_cast<std::uint64_t>(x)); }
    std::uint64_t RowBits(std::int32_t z) const {
        const std::uint64_t lowZ = SpreadBits(~static_cast<std::uint64_t>(z) & (static_cast<std::uint64_t>(LeafSide()) - 1));
        return lowZ ^ (lowZ << 1);
    }

    // The edges of the leaves' squares along one axis, halved as AssignBoxes halves the boxes.
    static void SplitEdges(std::vector<float>& edges, std::size_t from, std::size_t to, float low,
                           float high) {
        edges[from] = low;
        edges[to] = high;
        if (to - from > 1) {
            const std::size_t mid = (from + to) / 2;
            const float c = (low + high) * 0.5f;
            SplitEdges(edges, from, mid, low, c);
            SplitEdges(edges, mid, to, c, high);
        }
    }
    // The first leaf whose high edge reaches `low`, and the last whose low edge reaches `high`:
    // the binary searches lower_bound(edges + 1, end, low) and upper_bound(edges, end - 1,
    // high) - 1 answer. The edges are near evenly spaced, so the answer is guessed from the
    // spacing and then stepped to over the edges themselves, compared as the searches compare:
    // the same answer, without a search's mispredicted branches.
    static std::int32_t FirstSpanning(const std::vector<float>& edges, float low) {
        const auto side = static_cast<std::int32_t>(edges.size()) - 1;
        std::int32_t first = GuessEdge(edges, low);
        while (first > 0 && !(edges[static_cast<std::size_t>(first)] < low)) {
            --first;
        }
        while (first < side && edges[static_cast<std::size_t>(first) + 1] < low) {
            ++first;
        }
        return first;
    }
    static std::int32_t LastSpanning(const std::vector<float>& edges, float high) {
        const auto side = static_cast<std::int32_t>(edges.size()) - 1;
        // How many of edges[0 .. side - 1] are not above `high`.
        std::int32_t count = GuessEdge(edges, high) + 1;
        count = count > side ? side : count;
        while (count > 0 && high < edges[static_cast<std::size_t>(count) - 1]) {
            --count;
        }
        while (count < side && !(high < edges[static_cast<std::size_t>(count)])) {
            ++count;
        }
        return count - 1;
    }
    // The column (or row) that v falls in if the edges were evenly spaced, in 0 .. side; 0 for
    // a NaN.
    static std::int32_t GuessEdge(const std::vector<float>& edges, float v) {
        const auto side = static_cast<std::int32_t>(edges.size()) - 1;
        const float t = (v - edges.front()) / (edges.back() - edges.front()) * static_cast<float>(side);
        return t > 0.0f ? (t < static_cast<float>(side) ? static_cast<std::int32_t>(t) : side) : 0;
    }

    // Node `k` of its level (numbered as the leaves are), at column x and row z of that level's
    // grid. A node whose leaves all lie in the rectangle lists them from their run, which is in
    // leaf order.
    template <class Visit>
    void VisitRectangle(std::int32_t level, std::int64_t k, std::int32_t x, std::int32_t z,
                        const LeafRectangle& within, const Visit& visit) {
        const std::int32_t shift = m_depth - level;
        const std::int32_t x0 = x << shift;
        const std::int32_t x1 = x0 + (std::int32_t(1) << shift) - 1;
        const std::int32_t z0 = z << shift;
        const std::int32_t z1 = z0 + (std::int32_t(1) << shift) - 1;
        if (x1 < within.X0 || x0 > within.X1 || z1 < within.Z0 || z0 > within.Z1) {
            return;
        }
        if (within.X0 <= x0 && x1 <= within.X1 && within.Z0 <= z0 && z1 <= within.Z1) {
            const std::int64_t first = k << (2 * shift);
            const std::int64_t end = (k + 1) << (2 * shift);
            for (std::int64_t i = first; i < end; ++i) {
                visit(m_leaves[static_cast<std::size_t>(i)]);
            }
            return;
        }
        // The quadrants of SplitBox: (-x, +z), (+x, +z), (+x, -z), (-x, -z).
        VisitRectangle(level + 1, 4 * k, 2 * x, 2 * z + 1, within, visit);
        VisitRectangle(level + 1, 4 * k + 1, 2 * x + 1, 2 * z + 1, within, visit);
        VisitRectangle(level + 1, 4 * k + 2, 2 * x + 1, 2 * z, within, visit);
        VisitRectangle(level + 1, 4 * k + 3, 2 * x, 2 * z, within, visit);
    }

    template <class Test>
    void Visit(std::int32_t node, common::GrowArray<Leaf>& out, const Test& test) {
        if (!test(NodeBox(node))) {
            return;
        }
        if (node >= m_firstLeaf) {
            out.PushBack(&m_leaves[node - m_firstLeaf]);
            return;
        }
        for (std::int32_t q = 1; q <= 4; ++q) {
            Visit(4 * node + q, out, test);
        }
    }

    std::vector<math::box> m_nodeBoxes;
    std::vector<Leaf> m_leaves;
    std::int32_t m_firstLeaf = 0;
    std::int32_t m_depth = 0;
    // 2^depth + 1 each.
    std::vector<float> m_columnEdges;
    std::vector<float> m_rowEdges;
    Leaf* m_cache = nullptr;
};

}  // namespace quadtree
