// The frustum query of the box and same-type selections: the sectors the frustum meets, then
// each object of the kinds asked for, first by its world box (cheap and conservative) and then
// by its local bounds against the frustum's planes carried into the object's own space.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// From the first or to the last kind.
constexpr std::int32_t kAllKinds = 9;

bool ValidKind(std::int32_t kind) {
    return (kind >= 0 && kind < ObjectBuckets::KindCount) || kind == kAllKinds;
}

// The run of ByKind holding kinds first..last.
std::pair<std::size_t, std::size_t> KindRange(const ObjectBuckets& objects, std::int32_t first,
                                              std::int32_t last) {
    const std::int32_t from = first == kAllKinds ? 0 : objects.KindStart[first];
    const std::int32_t to = last == kAllKinds ? objects.KindStart[ObjectBuckets::KindCount]
                                              : objects.KindStart[last + 1];
    return {static_cast<std::size_t>(from), static_cast<std::size_t>(std::max(from, to))};
}

// Two unit vectors that span the plane with normal n.
void Tangents(const math::vec3& n, math::vec3& t1, math::vec3& t2) {
    const math::vec3 axis = std::fabs(n.x) < 0.9f ? math::vec3(1, 0, 0) : math::vec3(0, 1, 0);
    t1 = math::Normalize(math::Cross(n, axis));
    t2 = math::Cross(n, t1);
}

// The plane in the space `toLocal` maps world points into. Three points of the plane and one on
// its inner side are carried across, so any affine placement (scaled ones too) keeps the plane
// and its inside exactly.
math::plane LocalPlane(const math::plane& world, const math::mat4x4& toLocal) {
    math::vec3 t1;
    math::vec3 t2;
    Tangents(world.Normal, t1, t2);
    const math::vec3 a = math::TransformCoord(world.Point, toLocal);
    const math::vec3 b = math::TransformCoord(world.Point + t1, toLocal);
    const math::vec3 c = math::TransformCoord(world.Point + t2, toLocal);
    const math::vec3 inside = math::TransformCoord(world.Point + world.Normal, toLocal);
    math::vec3 normal = math::Normalize(math::Cross(b - a, c - a));
    if (math::Dot(normal, inside - a) < 0.0f) {
        normal = -normal;
    }
    return math::plane(a, normal, math::AsGiven);
}

// The frustum's test of a box, in the object's space.
bool MeetsInLocalSpace(const math::frustrum& frustum, const math::box& local,
                       const math::mat4x4& toLocal) {
    for (const math::plane& worldPlane : frustum.Planes) {
        const math::plane p = LocalPlane(worldPlane, toLocal);
        if (math::Dot(p.Normal, local.GetSupportCorner(p.Normal) - p.Point) + math::Epsilon < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace

void GameMap::QueryObjectsInFrustum(const math::frustrum& frustum, ObjectSet& out,
                                    std::int32_t first, std::int32_t last) {
    std::vector<std::pair<std::int32_t, MapObject*>> found;
    found.reserve(16);
    if (!ValidKind(first) || !ValidKind(last)) {
        out.AssignKeyed(found);
        return;
    }
    common::GrowArray<ObjectLeaf> leaves;
    ObjectTree.CollectLeavesInFrustum(frustum, leaves);
    for (const ObjectLeaf* leaf : leaves) {
        const auto [from, to] = KindRange(leaf->Objects, first, last);
        for (std::size_t i = from; i < to; ++i) {
            if (!frustum.IntersectsBox(leaf->PlacedBoxes[i].World)) {
                continue;
            }
            const PlacedFrame& frame = leaf->PlacedFrames[i];
            if (MeetsInLocalSpace(frustum, frame.Local, frame.Inverse)) {
                found.emplace_back(leaf->PlacedBoxes[i].Id, leaf->Objects.ByKind[i]);
            }
        }
    }
    const auto [from, to] = KindRange(GlobalObjects, first, last);
    for (std::size_t i = from; i < to; ++i) {
        MapObject* object = GlobalObjects.ByKind[i];
        if (MeetsInLocalSpace(frustum, object->GetLocalBounds(),
                              object->CurrentState().Transformation.Inverse)) {
            found.emplace_back(object->GetId(), object);
        }
    }
    // Sorted by id and rid of the repeats of objects that overlap several sectors.
    out.AssignKeyed(found);
}

}  // namespace map
