/*
 * Works out where an object lies in the world and files that placement in a sector. Members and
 * PlacedFrames run parallel to Objects.ByKind, so one index means the same object in all three,
 * and adding or removing must touch them together. Adding and refiling can only widen the sector's
 * vertical range, passing growth on to the tree; removal leaves the range as it is, and
 * RefitHeight is what fits it to the remaining objects again.
 */
#include "GameComponents/map/ObjectLeaf.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/ObjectQuadTree.h"

namespace map {

namespace {

// Whether `inverse` undoes `matrix` (row vectors, the translation in row 3) and both turn as a
// rotation does, each to within about 1e-4.
bool UndoesAsARotation(const math::mat4x4& matrix, const math::mat4x4& inverse) {
    const auto& m = matrix.m;
    const auto& v = inverse.m;
    const float tolerance = 1e-4f;
    // The rounding error of the translation row grows with the translation, so its tolerance does
    // too: an offset of 500 allows 0.05 instead of 0.0001. Starting at 1 keeps small offsets from
    // tightening it.
    float reach = 1.0f;
    for (int j = 0; j < 3; ++j) {
        reach = std::max(reach, std::fabs(m[3][j]));
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Row i of matrix * inverse, and of the inverse times its own transpose.
            float product = i == 3 ? v[3][j] : 0.0f;
            for (int k = 0; k < 3; ++k) {
                product += m[i][k] * v[k][j];
            }
            const float expected = i == j ? 1.0f : 0.0f;
            // Written as a negated <= so that a NaN product fails the test as well.
            if (!(std::fabs(product - expected) <= (i == 3 ? tolerance * reach : tolerance))) {
                return false;
            }
            // The inverse's rows must be of unit length and at right angles to each other. A
            // matrix scaling by 2 has an exact inverse but fails here, its rows giving 0.25
            // instead of 1. A mirroring matrix passes, which does no harm as it keeps distances
            // too.
            if (i < 3) {
                float turn = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    turn += v[i][k] * v[j][k];
                }
                if (!(std::fabs(turn - expected) <= tolerance)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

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
    // Grows with the coordinates, as float rounding does: with a largest origin component of 500
    // and a largest half-size of 10 it is 0.25 + 0.051 = 0.301.
    box.Margin = 0.25f + 1e-4f * (largest(box.World.Origin) + largest(box.World.Size));
    // Where the inverse is a rotation's and undoes the matrix, the centre's distance from the
    // local box's centre in its space is its world distance from the world box's centre, to
    // within the tolerances above and the rounding, which the slack holds many times over; a
    // point within the radius of the box's centre is within it of the box.
    const math::box& local = placed.Frame.Local;
    // A box with a negative or NaN size has no meaningful inside, so it gets no finite slack.
    const bool sized = local.Size.x >= 0.0f && local.Size.y >= 0.0f && local.Size.z >= 0.0f;
    // Continuing those numbers with a local box centred on its origin and a half-size of 10, the
    // slack is 0.301 + 0.52 = 0.821. Infinity marks placements for which the distance argument
    // does not hold.
    placed.SureSlack = sized && UndoesAsARotation(state.Transformation.Matrix, placed.Frame.Inverse)
                           ? box.Margin + 1e-3f * (largest(local.Origin) + largest(local.Size) +
                                                   largest(box.World.Origin) + largest(box.World.Size))
                           : std::numeric_limits<float>::infinity();
    return placed;
}

namespace {

// Where the object lies in the sector's kind-ordered list; the list's size when it is not there.
std::size_t PositionIn(const ObjectBuckets& objects, const MapObject* object) {
    return static_cast<std::size_t>(
        std::find(objects.ByKind.begin(), objects.ByKind.end(), object) - objects.ByKind.begin());
}

}  // namespace

// Serves for a new object and for one already here, whose entry is refreshed in place. An object
// that the index refuses and does not hold gets no entry, but still widens the sector.
void ObjectLeaf::AddObject(const MapObjectPtr& object, const PlacedObject& placement,
                           ObjectQuadTree& tree, std::uint8_t edges) {
    const bool added = Objects.Insert(object);
    const std::size_t at = PositionIn(Objects, object.get());
    // KindStart[1] is the end of the kind 0 run, so this is true just for objects of kind 0. The
    // position is read after the insertion, when both it and the offsets are final.
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    if (added) {
        const auto offset = static_cast<std::ptrdiff_t>(at);
        // Uses the offset at which Insert put the object in ByKind, which keeps the arrays
        // aligned.
        Members.insert(Members.begin() + offset,
                       SectorMember{placement.Box, object.get(), placement.SureSlack, edges});
        PlacedFrames.insert(PlacedFrames.begin() + offset, placement.Frame);
        tree.NoteOccupancy(*this);
    } else if (at < Members.size()) {
        Members[at].Box = placement.Box;
        Members[at].SureSlack = placement.SureSlack;
        Members[at].Edges = edges;
        PlacedFrames[at] = placement.Frame;
    }
    WidenTo(placement, tree);
}

// `at` must be a valid index into Members. The entry's Edges stay as they were, unlike in
// AddObject.
void ObjectLeaf::Refile(std::size_t at, const PlacedObject& placement, ObjectQuadTree& tree) {
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    Members[at].Box = placement.Box;
    Members[at].SureSlack = placement.SureSlack;
    PlacedFrames[at] = placement.Frame;
    WidenTo(placement, tree);
}

// Size is a half-extent, so the range is Origin.y plus and minus Size.y. A sector spanning 0 to 20
// that takes an object spanning 15 to 32 becomes 0 to 32. The tree is told only when the range
// really grew.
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

void ObjectLeaf::RemoveObject(const MapObjectPtr& object, ObjectQuadTree& tree) {
    // Must be found before Objects.Remove, which takes the object out of ByKind and shifts the
    // offsets the kind test reads.
    const std::size_t at = PositionIn(Objects, object.get());
    if (at < static_cast<std::size_t>(Objects.KindStart[1])) {
        MarkUnitsChanged();
    }
    if (Objects.Remove(object)) {
        Members.erase(Members.begin() + static_cast<std::ptrdiff_t>(at));
        PlacedFrames.erase(PlacedFrames.begin() + static_cast<std::ptrdiff_t>(at));
        tree.NoteOccupancy(*this);
    }
}

// Can shrink the range as well as grow it, and returns whether it changed. A sector without
// objects collapses to a flat box at sea level.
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

// Measures from each object's current matrix rather than from stored placements. With no objects
// it returns false and leaves both outputs alone.
bool GetObjectsHeightRange(std::span<MapObject* const> objects, float& lowest, float& highest) {
    if (objects.empty()) {
        return false;
    }
    lowest = std::numeric_limits<float>::max();
    // The negated maximum is needed because min() of a float type is the smallest positive normal
    // value, which would hide objects lying wholly below zero.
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
