// The game map's terrain queries: inside tests, heights, normals and terrain types, terrain and
// sea rays, the camera target, sectors and zones.

#include <algorithm>
#include <cmath>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/MeshPicking.h"
#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/models/ModelInstance.h"

namespace map {

namespace {

// Answers questions about the terrain at a point or along a ray by combining the patch tree, a
// store of ground records, the path cells, the map settings and the placed objects. A point query
// finds the patch leaf under x and z, gets its ground record through GetGround, which fills it on
// demand, and falls back to path cells or the sea level where that query allows it. Ray queries
// walk the leaves along the ray and keep the nearest hit. Sector and zone queries use the separate
// object tree, whose leaf indices are the sector numbers that zones list.
enum HeightFlag : std::int32_t { HeightBase = 1, HeightSplines = 2, HeightSea = 4, HeightObjects = 8 };

constexpr float kObjectProbeHeight = 1000.0f;

}  // namespace

// The root box's Origin is its centre and Size its half extent: an origin of 64 with a size of 64
// accepts x from 0 to 128, widened by Epsilon. The point's y is ignored. With no leaves there is
// no usable box, so nothing is inside.
bool GameMap::IsInside(const math::vec3& point) const {
    if (PatchTree.LeafCount() == 0) {
        return false;
    }
    // box::ContainsPoint at the box's own height, spelled out: every height query starts here.
    const math::box& root = PatchTree.RootBox();
    return std::fabs(point.x - root.Origin.x) <= root.Size.x + math::Epsilon &&
           std::fabs(point.z - root.Origin.z) <= root.Size.z + math::Epsilon;
}

// A record that is absent or still marked Unread is filled on first use, so callers can read the
// result without checking its state.
const GroundStore::Ground& GameMap::GetGround(const MapLeaf& leaf) {
    const GroundStore::Ground* ground = Grounds.Find(PatchTree.LeafIndex(&leaf));
    return ground != nullptr && ground->Source != GroundStore::Ground::Unread ? *ground : FillGround(leaf);
}

bool GameMap::GetCellHeight(const math::vec3& point, float& height) {
    const CellPtr cell = Paths.GetCell(point);
    if (!cell) {
        return false;
    }
    height = GridMap::MeanHeight(*cell);
    return true;
}

bool GameMap::GetCellNormal(const math::vec3& point, math::vec3& normal) {
    if (const CellPtr cell = Paths.GetCell(point)) {
        normal = cell->Normal;
    }
    return true;
}

// The return value names the source, not success: true only when the height came from the path
// cells. Height is set on every path, with the sea level as the last resort.
bool GameMap::GroundFromCells(const math::vec3& point, float& height) {
    const MapInfo& info = MapInfo::Instance();
    // A point in a leaf lies on the map: the inside test is needed only where none holds it.
    const MapLeaf* leaf = PatchTree.FindLeafCached(point.x, point.z);
    if (leaf == nullptr && !IsInside(point)) {
        height = info.SeaLevel;
        return false;
    }
    // The leaf's own ground record takes precedence; false here means a height was found without
    // using the cells.
    if (leaf != nullptr && GetGround(*leaf).GetBaseHeight(point, height, info)) {
        return false;
    }
    if (Paths.MapSize > 0) {
        height = Paths.GetHeight(point);
        return true;
    }
    height = info.SeaLevel;
    return false;
}

// Height is filled even when this returns false, which tells the caller that it is a cell height.
bool GameMap::GetGroundHeight(const math::vec3& point, float& height) { return !GroundFromCells(point, height); }

// With a cell height of 3 and a sea level of 5 this gives 5 and returns true; a cell height of 7
// gives 7 and returns false.
bool GameMap::GetSurfaceHeight(const math::vec3& point, float& height) {
    float ground = 0.0f;
    const bool cells = GroundFromCells(point, ground);
    const float sea = MapInfo::Instance().SeaLevel;
    height = std::max(ground, sea);
    // A cell's answer is exact where it lies under water.
    return !cells || sea > ground;
}

// Combines the sources chosen by flags and keeps the highest. A missing base height fails the
// whole query whatever else was asked for, while splines and objects may be missing beside another
// source. Early failures leave height untouched.
bool GameMap::GetHeight(const math::vec3& point, float& height, std::int32_t flags) {
    if (!IsInside(point)) {
        return false;
    }
    const MapLeaf* leaf = PatchTree.FindLeafCached(point.x, point.z);
    if (leaf == nullptr) {
        return false;
    }
    const GroundStore::Ground& ground = GetGround(*leaf);
    // A source asked for alone must answer; beside others it only raises what they give.
    const auto alone = [flags](std::int32_t flag) { return (flags & ~flag & (HeightBase | HeightSplines | HeightSea | HeightObjects)) == 0; };
    float h = -math::MaxFloat;
    if ((flags & HeightBase) != 0) {
        if (!ground.GetBaseHeight(point, h)) {
            debug::WriteLogLine((common::format(L"Base Height not found for %g, %g") % point.x % point.z).str());
            return false;
        }
    }
    if ((flags & HeightSplines) != 0) {
        float m = -math::MaxFloat;
        if (!ground.GetSplineHeight(point, m) && alone(HeightSplines)) {
            return false;
        }
        h = std::max(h, m);
    }
    if ((flags & HeightObjects) != 0) {
        float o = -math::MaxFloat;
        if (!GetObjectSurfaceHeight(point, o) && alone(HeightObjects)) {
            return false;
        }
        h = std::max(h, o);
    }
    if ((flags & HeightSea) != 0) {
        h = std::max(h, MapInfo::Instance().SeaLevel);
    }
    height = h;
    // If no source raised h above its starting value, there is no answer, as when flags is 0 or
    // when splines and objects were both asked for and both failed.
    return h > -math::MaxFloat;
}

// Drops a vertical ray at the point's x and z, so the point's own y plays no part, and measures
// the surface of the object it picks.
bool GameMap::GetObjectSurfaceHeight(const math::vec3& point, float& height) {
    const math::ray down(math::vec3(point.x, kObjectProbeHeight, point.z), math::vec3(0.0f, -1.0f, 0.0f));
    const MapObjectPtr object = PickSurfaceObject(down);
    if (!object || object == GetNullObject()) {
        return false;
    }
    const models::ModelInstance* model = object->GetModelInstance();
    if (model == nullptr || !model->Model) {
        return false;
    }
    // The mesh is in model space, so the ray is taken there by the inverse placement. The
    // direction is transformed as a normal so that the object's translation does not shift it.
    const ObjectTransform& placement = object->CurrentState().Transformation;
    const math::ray local(math::TransformCoord(down.Origin, placement.Inverse),
                          math::TransformNormal(down.Direction, placement.Inverse));
    math::vec3 hit;
    if (!math::IntersectRayMesh(hit, model->GetPathSurface(), local)) {
        return false;
    }
    // The hit is still in model space; only after the placement matrix is applied is its y a map
    // height.
    height = math::TransformCoord(hit, placement.Matrix).y;
    return true;
}

// 0 is also the answer outside the map and when there are no path cells.
std::int32_t GameMap::GetTerrainType(const math::vec3& point) {
    return IsInside(point) && Paths.MapSize > 0 ? Paths.GetTerrainType(point) : 0;
}

// Hit is reset to the origin first, so it is written even when nothing is found.
bool GameMap::IntersectTerrain(const math::ray& ray, math::vec3& hit, std::int32_t flags) {
    common::GrowArray<MapLeaf> leaves;
    PatchTree.CollectLeavesOnRay(ray, leaves);
    hit = math::vec3(0.0f, 0.0f, 0.0f);
    float best = math::MaxFloat;
    bool found = false;
    for (const MapLeaf* leaf : leaves) {
        // Only what is in memory for a view: a temporary patch lacks its full record.
        if (leaf->Temporary || leaf->State == leaf->LoadFrom || !leaf->Patch) {
            continue;
        }
        math::vec3 point;
        if (leaf->Patch->IntersectRayInLeaf(leaf->Box, ray, point, flags)) {
            found = true;
            // Leaves are not assumed to come in order of distance, so all are tested. Squared
            // distances order the hits just as well and need no root.
            const float d = math::DistanceSq(point, ray.Origin);
            if (d < best) {
                hit = point;
                best = d;
            }
        }
    }
    // Only the nearest hit is checked against the map's bounds.
    return found && IsInside(hit);
}

// The sea is treated as an endless level plane, so the hit may lie beyond the map's edge.
bool GameMap::IntersectSeaLevel(const math::ray& ray, math::vec3& hit) const {
    const math::plane sea(math::vec3(0.0f, MapInfo::Instance().SeaLevel, 0.0f), math::AxisY, math::AsGiven);
    return sea.IntersectRay(hit, ray);
}

void GameMap::UpdateCameraTarget(ViewCache& view) {
    if (view.Camera == nullptr) {
        return;
    }
    const math::ray sight(view.Camera->Eye, view.Camera->Dir);
    math::vec3 point;
    // When the view ray misses the terrain, the target is taken from a level plane at
    // DefGroundLevel. If that is missed too, the target keeps what IntersectTerrain left in point.
    if (!IntersectTerrain(sight, point, 0)) {
        const math::plane ground(math::vec3(0.0f, MapInfo::Instance().DefGroundLevel, 0.0f), math::AxisY,
                                 math::AsGiven);
        math::vec3 onPlane;
        if (ground.IntersectRay(onPlane, sight)) {
            point = onPlane;
        }
    }
    view.Target = point;
}

// Returns -1 where no sector holds the position or the tree is empty; GetZoneAt relies on that
// negative value.
std::int32_t GameMap::GetSectorIndex(float x, float z) {
    const ObjectLeaf* leaf = ObjectTree.LeafCount() > 0 ? ObjectTree.FindLeafCached(x, z) : nullptr;
    return leaf != nullptr ? ObjectTree.LeafIndex(leaf) : -1;
}

// Derived from MapSize alone, not from the object tree: one for every 32 units with the fraction
// dropped, so 100 gives 3.
std::int32_t GameMap::GetSectorCount() const {
    return math::TruncateToInt32(MapInfo::Instance().MapSize * 0.03125f);
}

ObjectLeaf& GameMap::GetObjectLeaf(std::int32_t index) { return ObjectTree.GetLeaf(index); }

std::int32_t GameMap::GetPatchIndex(const MapLeaf& leaf) const { return PatchTree.LeafIndex(&leaf); }

const Zone* GameMap::GetZoneAt(float x, float z) {
    const std::int32_t sector = GetSectorIndex(x, z);
    return sector < 0 ? nullptr : Zones.ZoneAtLeaf(sector);
}

const Zone* GameMap::FindZone(const std::wstring& name) const {
    const std::int32_t id = Zones.GetZoneId(name);
    return id < 0 ? nullptr : Zones.FindZone(id);
}

// False means the zone name is unknown; a known zone without objects of this player returns true
// with an empty list. Earlier contents of out are discarded in either case.
bool GameMap::CollectZoneObjects(const std::wstring& zoneName, std::int32_t playerId, std::vector<MapObjectPtr>& out) {
    out.clear();
    const Zone* zone = FindZone(zoneName);
    if (zone == nullptr) {
        return false;
    }
    for (const std::int32_t leaf : zone->Leaves) {
        // A zone of a saved game may list sectors this map does not have.
        if (leaf < 0 || leaf >= ObjectTree.LeafCount()) {
            continue;
        }
        for (const MapObjectPtr& object : GetObjectLeaf(leaf).Objects.ById) {
            if (object->GetPlayerId() == playerId) {
                out.push_back(object);
            }
        }
    }
    // Sectors list their objects by id; an object spanning two sectors is listed once.
    std::sort(out.begin(), out.end(), [](const MapObjectPtr& a, const MapObjectPtr& b) { return a->GetId() < b->GetId(); });
    // Unique removes only neighbours, which is why the sort must come first: ids 7, 4, 7 become 4,
    // 7, 7 and then 4, 7. Comparing addresses keeps distinct objects apart even if their ids
    // match.
    out.erase(std::unique(out.begin(), out.end(), [](const MapObjectPtr& a, const MapObjectPtr& b) { return a.get() == b.get(); }),
              out.end());
    return true;
}

}  // namespace map
