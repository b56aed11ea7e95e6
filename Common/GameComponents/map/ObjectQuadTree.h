#pragma once
// The object tree: the map's sectors, 32 x 32 map units each, with the objects standing in
// them.

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/ObjectLeaf.h"
#include "GameComponents/map/QuadTree.h"

namespace map {

class ObjectQuadTree : public quadtree::QuadTree<ObjectLeaf> {
public:
    // The side of a sector.
    static constexpr float SectorSize = 32.0f;

    // The sectors a sphere (centre x, y, z, radius w) touches, in leaf order.
    void CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out);
    // For queries that test each object themselves: visits the sectors holding objects whose
    // squares come within the sphere's radius of its centre on x and on z, in leaf order.
    template <class Visit>
    void ForOccupiedLeaves(const math::vec4& sphere, const Visit& visit) {
        ForLeavesNear(sphere.x, sphere.z, sphere.x, sphere.z, sphere.w, [&visit](ObjectLeaf& leaf) {
            if (!leaf.PlacedBoxes.empty()) {
                visit(leaf);
            }
        });
    }
    // The sectors holding objects that the segment crosses, in leaf order.
    void CollectOccupiedLeavesOnSegment(const math::segment& segment, common::GrowArray<ObjectLeaf>& out);
};

}  // namespace map
