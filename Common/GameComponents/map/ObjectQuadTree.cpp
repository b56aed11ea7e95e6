#include "GameComponents/map/ObjectQuadTree.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace map {

void ObjectQuadTree::CollectLeaves(const math::vec4& sphere, common::GrowArray<ObjectLeaf>& out) {
    // The box test refuses a box farther than the radius and its tolerance on any axis; the
    // slack covers the rounding of the leaves' boxes against their edges.
    const math::box root = LeafCount() > 0 ? RootBox() : math::box();
    const float extent = std::fabs(root.Origin.x) + std::fabs(root.Origin.z) + root.Size.x + root.Size.z;
    const float slack =
        math::Epsilon + 1e-5f * (std::fabs(sphere.x) + std::fabs(sphere.z) + std::fabs(sphere.w) + extent);
    const float reach = sphere.w + math::Epsilon + slack;
    CollectInRectangle(sphere.x - reach, sphere.z - reach, sphere.x + reach, sphere.z + reach, out,
                       [&sphere](const math::box& b) { return b.IntersectsSphere(sphere); });
}

}  // namespace map
