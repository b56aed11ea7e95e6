// The frustum query of the box and same-type selections: the sectors the frustum meets, then
// each object of the kinds asked for, first by its world box (cheap and conservative) and then
// by its local bounds against the frustum's planes carried into the object's own space.

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// Two unit vectors that span the plane with normal n.
void Tangents(const math::vec3& n, math::vec3& t1, math::vec3& t2) {
    const math::vec3 axis = std::fabs(n.x) < 0.9f ? math::vec3(1, 0, 0) : math::vec3(0, 1, 0);
    t1 = math::Normalize(math::Cross(n, axis));
    t2 = math::Cross(n, t1);
}

// Three points of a frustum plane and one on its inner side, in world space: what is carried
// into each object's space. Worked out once a query.
struct PlanePoints {
    math::vec3 A, B, C, Inside;
};

std::array<PlanePoints, 6> PointsOf(const math::frustrum& frustum) {
    std::array<PlanePoints, 6> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const math::plane& world = frustum.Planes[i];
        math::vec3 t1;
        math::vec3 t2;
        Tangents(world.Normal, t1, t2);
        points[i] = {world.Point, world.Point + t1, world.Point + t2, world.Point + world.Normal};
    }
    return points;
}

// The plane in the space `toLocal` maps world points into. Carrying three points and the inner
// one across keeps the plane and its inside exactly under any affine placement (scaled ones too).
math::plane LocalPlane(const PlanePoints& world, const math::mat4x4& toLocal) {
    const math::vec3 a = math::TransformCoord(world.A, toLocal);
    const math::vec3 b = math::TransformCoord(world.B, toLocal);
    const math::vec3 c = math::TransformCoord(world.C, toLocal);
    const math::vec3 inside = math::TransformCoord(world.Inside, toLocal);
    math::vec3 normal = math::Normalize(math::Cross(b - a, c - a));
    if (math::Dot(normal, inside - a) < 0.0f) {
        normal = -normal;
    }
    return math::plane(a, normal, math::AsGiven);
}

// The frustum's test of a box, in the object's space.
bool MeetsInLocalSpace(const std::array<PlanePoints, 6>& planes, const math::box& local,
                       const math::mat4x4& toLocal) {
    for (const PlanePoints& worldPlane : planes) {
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
    if (!ObjectBuckets::IsRangeKind(first) || !ObjectBuckets::IsRangeKind(last)) {
        out.AssignKeyed(found);
        return;
    }
    const std::array<PlanePoints, 6> planes = PointsOf(frustum);
    common::GrowArray<ObjectLeaf> leaves;
    ObjectTree.CollectLeavesInFrustum(frustum, leaves);
    for (const ObjectLeaf* leaf : leaves) {
        const auto [from, to] = leaf->Objects.KindRun(first, last);
        for (std::size_t i = from; i < to; ++i) {
            const SectorMember& member = leaf->Members[i];
            if (!frustum.IntersectsBox(member.Box.World)) {
                continue;
            }
            const PlacedFrame& frame = leaf->PlacedFrames[i];
            if (MeetsInLocalSpace(planes, frame.Local, frame.Inverse)) {
                found.emplace_back(member.Box.Id, member.Object);
            }
        }
    }
    const auto [from, to] = GlobalObjects.KindRun(first, last);
    for (std::size_t i = from; i < to; ++i) {
        MapObject* object = GlobalObjects.ByKind[i];
        if (MeetsInLocalSpace(planes, object->GetLocalBounds(),
                              object->CurrentState().Transformation.Inverse)) {
            found.emplace_back(object->GetId(), object);
        }
    }
    // Sorted by id and rid of the repeats of objects that overlap several sectors.
    out.AssignKeyed(found);
}

}  // namespace map
