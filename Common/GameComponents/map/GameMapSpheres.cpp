// The game map's sphere queries: the units a moving unit must keep clear of, the objects a
// unit may run into or a blast reaches, and those a spawned object must not be placed into. Sectors are walked as every other query of the map walks
// them, so every peer finds the same objects in the same order.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// The runs of the shots, effects and triggers, and of the mines, obstacles, trenches and ruins:
// nothing a new object could stand in.
constexpr std::int32_t kShortLivedKind = 1;
constexpr std::int32_t kSpecialKind = 2;

}  // namespace

void GameMap::CollectUnitsInSphere(const math::vec3& centre, float radius, ObjectSet& out) {
    // A unit's own movement tests ask this every few epochs.
    out.AssignFound([&](const auto& add) { FindUnitsInSphere(centre, radius, add); });
}

// The sectors are those CollectUnitsInSphere walks: its sphere's, as ForOccupiedLeaves takes
// them, for every centre of the rectangle.
void GameMap::GatherUnits(float x0, float z0, float x1, float z1, float radius, UnitGathering& out) {
    out.Entries.clear();
    out.SharedIds = false;
    out.Revision = ObjectTree.GetRevision();
    out.Sectors = ObjectTree.LeavesNear(x0, z0, x1, z1, radius + kUnitSphereReach);
    if (out.Sectors.X0 > out.Sectors.X1 || out.Sectors.Z0 > out.Sectors.Z1) {
        return;
    }
    ObjectTree.ForLeavesIn(out.Sectors, [&out](const ObjectLeaf& leaf, std::int32_t column, std::int32_t row) {
        const std::int32_t end = leaf.Objects.KindStart[1];
        for (std::int32_t i = leaf.Objects.KindStart[0]; i < end; ++i) {
            const SectorMember& member = leaf.Members[static_cast<std::size_t>(i)];
            out.Entries.push_back(UnitGathering::Entry{member.Box.Id, column, row, member.Object});
        }
    });
    // Units are only grouped by their addresses: where two share an id the gathering answers
    // nothing, so no order depends on them.
    std::sort(out.Entries.begin(), out.Entries.end(), [](const UnitGathering::Entry& a, const UnitGathering::Entry& b) {
        if (a.Id != b.Id) {
            return a.Id < b.Id;
        }
        if (a.Unit != b.Unit) {
            return std::less<MapObject*>()(a.Unit, b.Unit);
        }
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    for (std::size_t i = 1; i < out.Entries.size() && !out.SharedIds; ++i) {
        out.SharedIds = out.Entries[i].Id == out.Entries[i - 1].Id && out.Entries[i].Unit != out.Entries[i - 1].Unit;
    }
}

ObjectQuadTree::LeafRectangle GameMap::UnitQuerySectors(const math::vec3& centre, float radius) const {
    return ObjectTree.LeavesNear(centre.x, centre.z, centre.x, centre.z, radius + kUnitSphereReach);
}

bool GameMap::GatheringAnswers(const UnitGathering& gathering, const ObjectQuadTree::LeafRectangle& walked) const {
    return gathering.Revision != 0 && gathering.Revision == ObjectTree.GetRevision() && !gathering.SharedIds &&
           gathering.Sectors.Contains(walked);
}

bool GameMap::GatheringCovers(const UnitGathering& gathering, const math::vec3& centre, float radius) const {
    return GatheringAnswers(gathering, UnitQuerySectors(centre, radius));
}

bool GameMap::CollectGatheredUnits(const UnitGathering& gathering, const math::vec3& centre, float radius,
                                   std::vector<std::pair<std::int32_t, MapObject*>>& found) const {
    found.clear();
    const ObjectQuadTree::LeafRectangle within = UnitQuerySectors(centre, radius);
    if (!GatheringAnswers(gathering, within)) {
        return false;
    }
    // A unit is found when a sector the query walks holds it and its sphere meets the query's;
    // the ids ascend, each unit once, as the set orders them.
    const std::vector<UnitGathering::Entry>& entries = gathering.Entries;
    for (std::size_t i = 0; i < entries.size();) {
        MapObject* unit = entries[i].Unit;
        bool walked = false;
        std::size_t end = i;
        for (; end < entries.size() && entries[end].Unit == unit; ++end) {
            walked = walked || within.Contains(entries[end].Column, entries[end].Row);
        }
        if (walked && UnitSphereMeets(centre, radius, *unit)) {
            found.emplace_back(entries[i].Id, unit);
        }
        i = end;
    }
    return true;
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

void GameMap::CollectSolidObjectsInSphere(const math::vec4& sphere, ObjectSet& out) {
    out.Clear();
    out.Reserve(16);
    CollectObjectsInSphere(sphere, out, [](const MapObject& object) {
        const std::int32_t kind = object.GetKind();
        return kind != kShortLivedKind && kind != kSpecialKind;
    });
}

}  // namespace map
