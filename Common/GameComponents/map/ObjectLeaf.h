#pragma once
// A leaf of the object tree: one 32 x 32 unit sector of the map and every map object whose
// bounds overlap it. The map keeps the box's vertical extent around the objects: it grows at
// once when an object reaches outside it and is fitted again lazily (RefitHeight).

#include <span>

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/ObjectBuckets.h"

namespace map {

class ObjectQuadTree;

struct ObjectLeaf {
    // Files the object (once) and, when lowest..highest reaches outside the box's vertical
    // range, widens it to their union and the tree's nodes above the leaf with it.
    void AddObject(const MapObjectPtr& object, float lowest, float highest, ObjectQuadTree& tree);
    // Fits the vertical range to the objects' world boxes, or to seaLevel at both ends without
    // objects; true when an end moved by more than math::Epsilon.
    bool RefitHeight(float seaLevel);

    math::box Box;
    ObjectBuckets Objects;
};

// The lowest and highest y of the objects' world boxes (their current states); false, leaving
// both alone, for no objects.
bool GetObjectsHeightRange(std::span<MapObject* const> objects, float& lowest, float& highest);

}  // namespace map
