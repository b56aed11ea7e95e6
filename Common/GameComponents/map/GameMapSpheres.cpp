// The game map's sphere queries: the units a moving unit must keep clear of, and the objects a
// unit may run into or a blast reaches. Sectors are walked as every other query of the map walks
// them, so every peer finds the same objects in the same order.

#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// Units are filed in the sectors their bounds overlap, which hold their positions, while the
// test is on their own spheres: the sectors walked reach this far past the sphere, so that a
// unit of up to this radius standing in a sector the sphere misses is still found.
constexpr float kUnitReach = ObjectQuadTree::SectorSize;

}  // namespace

void GameMap::CollectUnitsInSphere(const math::vec3& centre, float radius, ObjectSet& out) {
    // A unit's own movement tests ask this every few epochs; nothing the walk calls queries the
    // map again.
    out.AssignFound([&](const auto& add) {
        ObjectTree.ForOccupiedLeaves(math::vec4(centre, radius + kUnitReach), [&](const ObjectLeaf& leaf) {
            const std::int32_t end = leaf.Objects.KindStart[1];
            for (std::int32_t i = leaf.Objects.KindStart[0]; i < end; ++i) {
                MapObject* unit = leaf.Objects.ByKind[static_cast<std::size_t>(i)];
                const float reach = radius + unit->GetRadius();
                if (math::DistanceSq(centre, unit->GetCachedPosition()) <= reach * reach + math::Epsilon) {
                    add(leaf.PlacedBoxes[static_cast<std::size_t>(i)].Id, unit);
                }
            }
        });
    });
}

void GameMap::CollectObjectsInSphere(const math::vec4& sphere, ObjectSet& out,
                                     const std::function<bool(const MapObject&)>& keep) {
    CollectObjectsInRadius(sphere, out, 0, ObjectBuckets::KindCount - 1);
    // The predicate may ask the map itself, so what it keeps is gathered apart from the walks'
    // storage.
    std::vector<std::pair<std::int32_t, MapObject*>> kept;
    kept.reserve(out.Size());
    for (const MapObjectPtr& object : out) {
        if (keep(*object)) {
            kept.emplace_back(object->GetId(), object.get());
        }
    }
    out.AssignKeyed(kept);
}

}  // namespace map
