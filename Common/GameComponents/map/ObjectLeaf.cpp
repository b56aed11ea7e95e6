#include "GameComponents/map/ObjectLeaf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

void ObjectLeaf::AddObject(const MapObjectPtr& object, float lowest, float highest,
                           ObjectQuadTree& tree) {
    Objects.Insert(object);
    const float bottom = Box.Origin.y - Box.Size.y;
    const float top = Box.Origin.y + Box.Size.y;
    if (lowest < bottom || highest > top) {
        ObjectQuadTree::SetVerticalRange(Box, std::min(lowest, bottom),
                                         std::max(highest, top));
        tree.GrowHeights(tree.LeafNode(this));
    }
}

bool ObjectLeaf::RefitHeight(float seaLevel) {
    float lowest = 0.0f;
    float highest = 0.0f;
    if (!GetObjectsHeightRange(Objects.ByKind, lowest, highest)) {
        lowest = highest = seaLevel;
    }
    const float bottom = Box.Origin.y - Box.Size.y;
    const float top = Box.Origin.y + Box.Size.y;
    if (std::fabs(lowest - bottom) <= math::Epsilon && std::fabs(highest - top) <= math::Epsilon) {
        return false;
    }
    ObjectQuadTree::SetVerticalRange(Box, lowest, highest);
    return true;
}

bool GetObjectsHeightRange(std::span<MapObject* const> objects, float& lowest, float& highest) {
    if (objects.empty()) {
        return false;
    }
    lowest = std::numeric_limits<float>::max();
    highest = -std::numeric_limits<float>::max();
    for (const MapObject* object : objects) {
        const math::box b = math::box::Transform(object->GetLocalBounds(),
                                                 object->CurrentState().Transformation.Matrix);
        lowest = std::min(lowest, b.Origin.y - b.Size.y);
        highest = std::max(highest, b.Origin.y + b.Size.y);
    }
    return true;
}

}  // namespace map
