#pragma once
// The object tree: the map's sectors, 32 x 32 map units each, with the objects standing in
// them.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/ObjectLeaf.h"
#include "GameComponents/map/QuadTree.h"

namespace map {

class ObjectQuadTree : public quadtree::QuadTree<ObjectLeaf> {
public:
    // The side of a sector.
    static constexpr float SectorSize = 32.0f;

    ObjectQuadTree() = default;
    // The sectors' fronts point at the members of this tree's own sectors: a copy would point
    // at another's. A moved tree keeps its sectors' members where they were.
    ObjectQuadTree(const ObjectQuadTree&) = delete;
    ObjectQuadTree& operator=(const ObjectQuadTree&) = delete;
    ObjectQuadTree(ObjectQuadTree&&) = default;
    ObjectQuadTree& operator=(ObjectQuadTree&&) = default;

    // Built or cleared as the base does, with a new revision.
    void Build(const math::box& root, float leafSize, const ObjectLeaf& prototype) {
        NoteChange();
        QuadTree::Build(root, leafSize, prototype);
        ListRows();
    }
    void Clear() {
        NoteChange();
        QuadTree::Clear();
        ListRows();
    }
    // Which sectors hold which objects changes only with a new revision: a number no tree of
    // this run has had before.
    std::uint64_t GetRevision() const { return m_revision; }
    void NoteChange() { m_revision = RevisionCount().fetch_add(1, std::memory_order_relaxed) + 1; }

    // The sectors a sphere (centre x, y, z, radius w) touches, in leaf order.
    void CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out);
    // For queries that test each object themselves: visits the sectors holding objects whose
    // squares come within the sphere's radius of its centre on x and on z, in leaf order.
    template <class Visit>
    void ForOccupiedLeaves(const math::vec4& sphere, const Visit& visit) {
        VisitBatched(visit, [&](const auto& take) {
            ForLeavesNear(sphere.x, sphere.z, sphere.x, sphere.z, sphere.w, take);
        });
    }
    // As ForOccupiedLeaves, without the sectors ForLeavesAround leaves out: for a query whose
    // finds are objects whose boxes come within the radius of the centre.
    template <class Visit>
    void ForOccupiedLeavesAround(const math::vec4& sphere, const Visit& visit) {
        VisitBatched(visit, [&](const auto& take) { ForLeavesAround(sphere.x, sphere.z, sphere.w, take); });
    }
    // The same sectors in no set order.
    template <class Visit>
    void ForOccupiedLeavesAroundInAnyOrder(const math::vec4& sphere, const Visit& visit) {
        VisitBatched(visit, [&](const auto& take) { ForLeavesAroundInAnyOrder(sphere.x, sphere.z, sphere.w, take); });
    }
    // The fronts of the sectors holding every find of a query whose finds come within the radius
    // of the centre, as ForOccupiedLeavesAroundInAnyOrder's sectors do, though beyond the radius
    // not always the very same ones; handed over a batch at a time, `visit(fronts, count)`, once
    // their members are being fetched: for a query that goes over a batch's members in one loop.
    // They are read row after row off the rows' fronts, each row's run of sectors cut to the
    // disc.
    template <class VisitBatch>
    void ForOccupiedBatchesAroundInAnyOrder(const math::vec4& sphere, const VisitBatch& visit) {
        Batches<const SectorFront>(
            [&](const auto& take) { ForFrontsAroundInRows(sphere, take); },
            [](const SectorFront& front) { __builtin_prefetch(front.Members); },
            [&](const SectorFront** batch, std::size_t count) { VisitFronts(batch, count, visit); });
    }
    // The sector a front of this tree is of.
    ObjectLeaf& LeafOf(const SectorFront& front) {
        return GetLeaf(static_cast<std::int32_t>(m_rowLeaves[RowIndex(front.Column, front.Row)]));
    }
    // The sectors holding objects that the segment crosses, in leaf order.
    void CollectOccupiedLeavesOnSegment(const math::segment& segment, common::GrowArray<ObjectLeaf>& out);

    // The sectors keep the tree's record of which of them hold members up to date through this,
    // after each change of their members; a leaf of another tree changes nothing.
    void NoteOccupancy(const ObjectLeaf& leaf) {
        const std::int32_t index = LeafIndex(&leaf);
        if (index < 0 || index >= LeafCount() || &GetLeaf(index) != &leaf) {
            return;
        }
        std::uint64_t& word = m_occupied[OccupiedWord(leaf.Column, leaf.Row)];
        const std::uint64_t bit = std::uint64_t{1} << (leaf.Column & 63);
        word = leaf.Members.empty() ? word & ~bit : word | bit;
        m_fronts[RowIndex(leaf.Column, leaf.Row)] =
            SectorFront{leaf.Members.data(), static_cast<std::uint32_t>(leaf.Members.size()), leaf.Column, leaf.Row};
    }

    // The column and row of the sector under the point (x, z) as the sectors' edges lie when
    // they are evenly spaced, one past the map's on either side for a point off it (and a NaN).
    void ColumnRowOf(float x, float z, std::int32_t& column, std::int32_t& row) const {
        const math::box& root = RootBox();
        const auto place = [this](float v, float low, float size) {
            const float t = (v - low) / (2.0f * size) * static_cast<float>(m_side);
            return t >= 0.0f ? (t < static_cast<float>(m_side) ? static_cast<std::int32_t>(t) : m_side) : -1;
        };
        column = m_side == 0 ? 0 : place(x, root.Origin.x - root.Size.x, root.Size.x);
        row = m_side == 0 ? 0 : place(z, root.Origin.z - root.Size.z, root.Size.z);
    }

    // The sectors each unit (an object of kind 0) was last filed in, kept on the unit
    // (MapObject::SectorsFiledIn) as the map files and takes out units: a unit's change of sphere
    // stamps them (MarkUnitSectors) without looking for them. `sectors` spans the columns and rows
    // of every sector the unit was filed in. A record of an earlier build of the tree, or of
    // another tree, counts as none.
    void NoteUnitSectors(const MapObject* unit, const LeafRectangle& sectors) {
        FiledSectors& filed = unit->SectorsFiledIn();
        filed.Tree = m_build;
        filed.X0 = sectors.X0;
        filed.X1 = sectors.X1;
        filed.Z0 = sectors.Z0;
        filed.Z1 = sectors.Z1;
    }
    void ForgetUnitSectors(const MapObject* unit) {
        FiledSectors& filed = unit->SectorsFiledIn();
        if (filed.Tree == m_build) {
            filed.Tree = 0;
        }
    }
    // Stamps every sector holding the unit with one new value of the units' clock; nothing for
    // a unit the tree does not hold.
    void MarkUnitSectors(const MapObject* unit) {
        const FiledSectors& filed = unit->SectorsFiledIn();
        if (filed.Tree == 0 || filed.Tree != m_build) {
            return;
        }
        const std::uint64_t stamp = ObjectLeaf::NextUnitsStamp();
        ForLeavesIn(LeafRectangle{filed.X0, filed.X1, filed.Z0, filed.Z1},
                    [stamp](ObjectLeaf& leaf, std::int32_t, std::int32_t) { leaf.UnitsStamp = stamp; });
    }

private:
    static constexpr std::size_t kLeafBatch = 32;

    std::uint64_t m_revision = 0;
    // The revision the tree was last built or cleared at: what the units' records of their
    // sectors name it by.
    std::uint64_t m_build = 0;
    // The leaf index of every sector, row after row from low z, each row from low x; and the
    // low and high edges of the columns' and the rows' squares, as the sectors' boxes have them.
    std::int32_t m_side = 0;
    std::vector<std::uint32_t> m_rowLeaves;
    std::vector<float> m_columnLow, m_columnHigh, m_rowLow, m_rowHigh;
    // A bit for each sector that holds members, row after row, each row in whole words from
    // its low x: bit x % 64 of word x / 64 of the row.
    std::size_t m_rowWords = 0;
    std::vector<std::uint64_t> m_occupied;
    // Every sector's front, in the order of m_rowLeaves.
    std::vector<SectorFront> m_fronts;

    std::size_t RowIndex(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_side) + static_cast<std::size_t>(column);
    }

    std::size_t OccupiedWord(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(row) * m_rowWords + static_cast<std::size_t>(column) / 64;
    }

    // Lists the rows of the tree as it now is.
    void ListRows();

    // Takes every sector of the rectangle ForLeavesAround(sphere) walks, leaving out only some
    // whose squares lie farther from the centre than ForLeavesAround's own reach, and only where
    // the disc and that reach lie on the map as it asks. The disc's finds, which have a point on
    // the map within the radius and a little of the centre, in a sector holding them, are then
    // those ForLeavesAround's sectors give.
    template <class Take>
    void ForFrontsAroundInRows(const math::vec4& sphere, const Take& take) {
        if (m_side == 0) {
            return;
        }
        const math::box& root = RootBox();
        const float px = sphere.x;
        const float pz = sphere.z;
        // Past ForLeavesAround's reach by far more than its slack for the rounding.
        const float limit = sphere.w + 1.0f +
                            1e-4f * (std::fabs(px) + std::fabs(pz) + std::fabs(sphere.w) + std::fabs(root.Origin.x) +
                                     std::fabs(root.Origin.z) + root.Size.x + root.Size.z);
        const float left = root.Origin.x - root.Size.x;
        const float bottom = root.Origin.z - root.Size.z;
        // A NaN fails these and leaves nothing out.
        const bool round = px - limit >= left && px + limit <= root.Origin.x + root.Size.x &&
                           pz - limit >= bottom && pz + limit <= root.Origin.z + root.Size.z;
        // On the map, every sector within the limit lies in the columns and rows the limit
        // spans, counted from the map's edges: a sector's edges lie within far less than the
        // limit's slack of where equal sectors would put them.
        LeafRectangle within{0, -1, 0, -1};
        if (round) {
            const float columns = static_cast<float>(m_side) / (2.0f * root.Size.x);
            const float rows = static_cast<float>(m_side) / (2.0f * root.Size.z);
            const auto last = [this](float v) { return std::min(static_cast<std::int32_t>(v), m_side - 1); };
            within = LeafRectangle{last((px - limit - left) * columns), last((px + limit - left) * columns),
                                   last((pz - limit - bottom) * rows), last((pz + limit - bottom) * rows)};
        } else {
            within = LeavesNear(px, pz, px, pz, sphere.w);
        }
        for (std::int32_t z = within.Z0; z <= within.Z1; ++z) {
            std::int32_t x0 = within.X0;
            std::int32_t x1 = within.X1;
            if (round) {
                const auto row = static_cast<std::size_t>(z);
                const float dz = std::max({m_rowLow[row] - pz, pz - m_rowHigh[row], 0.0f});
                if (dz > limit) {
                    continue;
                }
                const float half = std::sqrt(limit * limit - dz * dz);
                while (x0 <= x1 && m_columnHigh[static_cast<std::size_t>(x0)] < px - half) {
                    ++x0;
                }
                while (x1 >= x0 && m_columnLow[static_cast<std::size_t>(x1)] > px + half) {
                    --x1;
                }
            }
            // Only the sectors holding members, read off the row's bits.
            const SectorFront* const fronts = m_fronts.data() + RowIndex(0, z);
            const std::uint64_t* const occupied = m_occupied.data() + OccupiedWord(0, z);
            for (std::int32_t w = x0 >> 6; x0 <= x1 && w <= x1 >> 6; ++w) {
                const std::int32_t from = std::max(x0 - 64 * w, 0);
                const std::int32_t to = std::min(x1 - 64 * w, 63);
                const std::uint64_t span = (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
                for (std::uint64_t bits = occupied[w] & span; bits != 0; bits &= bits - 1) {
                    take(fronts[64 * w + __builtin_ctzll(bits)]);
                }
            }
        }
    }

    // Shared by the trees of every thread.
    static std::atomic<std::uint64_t>& RevisionCount() {
        static std::atomic<std::uint64_t> count{0};
        return count;
    }

    // The sectors `walk(take)` gives `take` are listed a batch at a time and their records, then
    // their members, fetched together, rather than each after the one before; those holding
    // objects are visited in the walk's order.
    template <class Visit, class Walk>
    void VisitBatched(const Visit& visit, const Walk& walk) {
        WalkBatched([&visit](ObjectLeaf* const* batch, std::size_t count) { VisitEach(batch, count, visit); }, walk);
    }
    template <class VisitBatch, class Walk>
    void WalkBatched(const VisitBatch& visit, const Walk& walk) {
        Batches<ObjectLeaf>(
            walk, [](ObjectLeaf& leaf) { __builtin_prefetch(&leaf.Members); },
            [&](ObjectLeaf** batch, std::size_t count) { VisitOccupied(batch, count, visit); });
    }
    // What `walk(take)` gives, listed a batch at a time, each item asked for as it is listed
    // (`ask`), and handed on by the batch (`flush(batch, count)`).
    template <class Item, class Walk, class Ask, class Flush>
    static void Batches(const Walk& walk, const Ask& ask, const Flush& flush) {
        Item* batch[kLeafBatch];
        std::size_t count = 0;
        walk([&](Item& item) {
            ask(item);
            batch[count++] = &item;
            if (count == kLeafBatch) {
                flush(batch, count);
                count = 0;
            }
        });
        flush(batch, count);
    }
    // Out of line, so that the visit has one call, where it is inlined.
    template <class VisitBatch>
    [[gnu::noinline]] static void VisitOccupied(ObjectLeaf** batch, std::size_t count, const VisitBatch& visit) {
        // Kept without a branch: whether a sector is empty is not foreseeable. Fetching an empty
        // sector's (null) arrays is no access.
        std::size_t occupied = 0;
        for (std::size_t i = 0; i < count; ++i) {
            ObjectLeaf* leaf = batch[i];
            __builtin_prefetch(leaf->Members.data());
            batch[occupied] = leaf;
            occupied += leaf->Members.empty() ? 0 : 1;
        }
        visit(batch, occupied);
    }
    // Out of line, so that the visit has one call, where it is inlined.
    template <class VisitBatch>
    [[gnu::noinline]] static void VisitFronts(const SectorFront* const* batch, std::size_t count, const VisitBatch& visit) {
        visit(batch, count);
    }
    template <class Visit>
    [[gnu::always_inline]] static void VisitEach(ObjectLeaf* const* batch, std::size_t count, const Visit& visit) {
        for (std::size_t i = 0; i < count; ++i) {
            visit(*batch[i]);
        }
    }
};

}  // namespace map
