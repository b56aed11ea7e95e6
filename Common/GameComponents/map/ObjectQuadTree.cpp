#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

void ObjectQuadTree::CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out) {
    // The box test refuses a box farther than the radius and its tolerance on any axis.
    CollectNear(sphere.x, sphere.z, sphere.x, sphere.z, sphere.w, out,
                [&sphere](const math::box& b) { return b.IntersectsSphere(sphere); });
}

}  // namespace map
