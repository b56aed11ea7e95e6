#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

void ObjectQuadTree::CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out) {
    Collect(out, [&sphere](const math::box& b) { return b.IntersectsSphere(sphere); });
}

}  // namespace map
