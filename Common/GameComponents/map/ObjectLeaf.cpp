#include "GameComponents/map/ObjectLeaf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

PlacedObject PlacementOf(const MapObject& object, const ObjectState& state) {
    PlacedObject placed;
    PlacedBox& box = placed.Box;
    placed.Frame.Local = object.GetLocalBounds();
    placed.Frame.Inverse = state.Transformation.Inverse;
    box.World = math::box::Transform(placed.Frame.Local, state.Transformation.Matrix);
    box.Id = object.GetId();
    const auto largest = [](const math::vec3& v) {
        return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    };
    box.Margin = 0.25f + 1e-4f * (largest(box.World.Origin) + largest(box.World.Size));
    return placed;
}

namespace {

// Where the object lies in the sector's kind-ordered list; the list's size when it is not there.
std::size_t PositionIn(const ObjectBuckets& objects, const MapObject* object) {
    return static_cast<std::size_t>(
        std::find(objects.ByKind.begin(), objects.ByKind.end(), object) - objects.ByKind.begin());
}

}  // namespace

void ObjectLeaf::AddObject(const MapObjectPtr& object, const PlacedObject& placement,
                           ObjectQuadTree& tree) {
    const bool added = Objects.Insert(object);
    const std::size_t at = PositionIn(Objects, object.get());
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    if (added) {
        const auto offset = static_cast<std::ptrdiff_t>(at);
        PlacedBoxes.insert(PlacedBoxes.begin() + offset, placement.Box);
        PlacedFrames.insert(PlacedFrames.begin() + offset, placement.Frame);
    } else if (at < PlacedBoxes.size()) {
        PlacedBoxes[at] = placement.Box;
        PlacedFrames[at] = placement.Frame;
    }
    WidenTo(placement, tree);
}

void ObjectLeaf::Refile(std::size_t at, const PlacedObject& placement, ObjectQuadTree& tree) {
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    PlacedBoxes[at] = placement.Box;
    PlacedFrames[at] = placement.Frame;
    WidenTo(placement, tree);
}

void ObjectLeaf::WidenTo(const PlacedObject& placement, ObjectQuadTree& tree) {
    const math::box& world = placement.Box.World;
    const float lowest = world.Origin.y - world.Size.y;
    const float highest = world.Origin.y + world.Size.y;
    const float bottom = Box.Origin.y - Box.Size.y;
    const float top = Box.Origin.y + Box.Size.y;
    if (lowest < bottom || highest > top) {
        ObjectQuadTree::SetVerticalRange(Box, std::min(lowest, bottom),
                                         std::max(highest, top));
        tree.GrowHeights(tree.LeafNode(this));
    }
}

void ObjectLeaf::RemoveObject(const MapObjectPtr& object) {
    const std::size_t at = PositionIn(Objects, object.get());
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    if (Objects.Remove(object)) {
        PlacedBoxes.erase(PlacedBoxes.begin() + static_cast<std::ptrdiff_t>(at));
        PlacedFrames.erase(PlacedFrames.begin() + static_cast<std::ptrdiff_t>(at));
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
