/*
 * Indexes the tree's leaves by column and row and gathers those a sphere or segment touches. Build
 * and Clear take a new revision, then have the index relisted, so its build number differs from
 * any earlier tree's. The collectors pass a flat x and z rectangle to the inherited walk and
 * decide each leaf with a box test.
 */
#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

void ObjectQuadTree::ListRows() {
    const std::int32_t count = LeafCount();
    m_side = 0;
    // Finds the smallest side whose square holds every leaf, 32 for 1024 leaves; the product is 64
    // bits wide so it cannot overflow.
    while (std::int64_t(m_side) * m_side < count) {
        ++m_side;
    }
    const auto side = static_cast<std::size_t>(m_side);
    m_rowLeaves.assign(side * side, 0);
    m_columnLow.assign(side, 0.0f);
    m_columnHigh.assign(side, 0.0f);
    m_rowLow.assign(side, 0.0f);
    m_rowHigh.assign(side, 0.0f);
    // Rounds up to whole words, so a side of 65 takes two per row.
    m_rowWords = (side + 63) / 64;
    m_occupied.assign(side * m_rowWords, 0);
    m_fronts.assign(side * side, SectorFront());
    // Every unit's record of its sectors in the tree as it was counts as none.
    m_build = m_revision;
    if (m_side == 0) {
        return;
    }
    ForLeavesIn(LeafRectangle{0, m_side - 1, 0, m_side - 1}, [&](ObjectLeaf& leaf, std::int32_t x, std::int32_t z) {
        const auto column = static_cast<std::size_t>(x);
        const auto row = static_cast<std::size_t>(z);
        m_rowLeaves[row * side + column] = static_cast<std::uint32_t>(LeafIndex(&leaf));
        leaf.Column = static_cast<std::int16_t>(x);
        leaf.Row = static_cast<std::int16_t>(z);
        // Must follow the column and row above, which pick the bit and front it writes.
        NoteOccupancy(leaf);
        const math::box& b = leaf.Box;
        // A column's sectors share their x edges, so the first row supplies them all.
        if (z == 0) {
            m_columnLow[column] = b.Origin.x - b.Size.x;
            m_columnHigh[column] = b.Origin.x + b.Size.x;
        }
        if (x == 0) {
            m_rowLow[row] = b.Origin.z - b.Size.z;
            m_rowHigh[row] = b.Origin.z + b.Size.z;
        }
    });
}

void ObjectQuadTree::CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out) {
    // The box test refuses a box farther than the radius and its tolerance on any axis.
    CollectNear(sphere.x, sphere.z, sphere.x, sphere.z, sphere.w, out,
                [&sphere](const math::box& b) { return b.IntersectsSphere(sphere); });
}

void ObjectQuadTree::CollectOccupiedLeavesOnSegment(const math::segment& segment,
                                                    common::GrowArray<ObjectLeaf>& out) {
    CollectLeavesNear(Lower(segment.Start.x, segment.End.x), Lower(segment.Start.z, segment.End.z),
                      Upper(segment.Start.x, segment.End.x), Upper(segment.Start.z, segment.End.z), 0.0f, out,
                      [&segment](const ObjectLeaf& leaf) {
                          // The cheap emptiness check spares the segment test.
                          return !leaf.Members.empty() && leaf.Box.IntersectsSegment(segment);
                      });
}

}  // namespace map
