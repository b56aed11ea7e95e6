#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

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
                          return !leaf.Members.empty() && leaf.Box.IntersectsSegment(segment);
                      });
}

}  // namespace map
