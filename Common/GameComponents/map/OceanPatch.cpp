/*
 * Answers terrain, height and hit queries for one leaf of open sea from the current SeaLevel and
 * the fixed Depth. SetBounds has to run first: it stores the box that limits the hit tests and the
 * quad that FillRenderCache hands on. Queries read SeaLevel afresh, while the box and quad keep
 * the level of the last SetBounds, so a changed level needs SetBounds again.
 */
#include "GameComponents/map/OceanPatch.h"

#include <cstddef>

#include "BaseComponents/math/Plane.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"

namespace map {

namespace {

float SeaLevel() {
    return MapInfo::Instance().SeaLevel;
}

math::plane SeaPlane() {
    return math::plane(math::vec3(0.0f, SeaLevel(), 0.0f), math::vec3(0.0f, 1.0f, 0.0f),
                       math::AsGiven);
}

}  // namespace

OceanPatch::OceanPatch() = default;

OceanPatch::OceanPatch(std::int32_t /*create*/) {}

std::int32_t OceanPatch::GetTerrainType(const math::vec3& /*position*/) const {
    return WaterTerrain;
}

void OceanPatch::SetBounds(const math::box& bounds) {
    const float sea = SeaLevel();
    Bounds = bounds;
    Bounds.Origin.y = sea;
    // Size is a half extent, so the box reaches from sea - 0.5 to sea + 0.5; a plane hit slightly
    // off in y through rounding still counts as inside.
    Bounds.Size.y = 0.5f;
    const float cx = bounds.Origin.x;
    const float cz = bounds.Origin.z;
    const float hx = bounds.Size.x;
    const float hz = bounds.Size.z;
    // A leaf centred on (32, 32) with half sizes 32 gives the x-z corners (0, 0), (64, 64), (64,
    // 0), (0, 64), which is not a walk round the edge.
    const math::vec3 corners[4] = {{cx - hx, sea, cz - hz},
                                   {cx + hx, sea, cz + hz},
                                   {cx + hx, sea, cz - hz},
                                   {cx - hx, sea, cz + hz}};
    for (std::size_t i = 0; i < Vertices.size(); ++i) {
        Vertices[i].Position = corners[i];
        Vertices[i].Depth = Depth;
    }
}

std::int32_t OceanPatch::GetPatchType() const {
    return OceanType;
}

void OceanPatch::GetCellInfo(float /*x*/, float /*z*/, float /*halfSize*/, float& minHeight,
                             float& maxHeight, math::vec3& normal, float& waterDepth,
                             std::int32_t& terrainType) const {
    minHeight = -Depth;
    maxHeight = -Depth;
    normal = math::vec3(0.0f, 1.0f, 0.0f);
    waterDepth = Depth;
    terrainType = WaterTerrain;
}

bool OceanPatch::HitsSea(const math::vec3& hit) const {
    return Bounds.ContainsPoint(hit);
}

bool OceanPatch::IntersectRayInLeaf(const math::box& /*leaf*/, const math::ray& r,
                                    math::vec3& hit, std::int32_t mode) const {
    // The leaf can be ignored because Bounds already limits the hit to this patch.
    return IntersectRay(r, hit, mode);
}

bool OceanPatch::IntersectSegmentInLeaf(const math::box& /*leaf*/, const math::segment& s,
                                        math::vec3& hit, std::int32_t mode) const {
    return IntersectSegment(s, hit, mode);
}

bool OceanPatch::IntersectRay(const math::ray& r, math::vec3& hit, std::int32_t /*mode*/) const {
    math::vec3 p;
    // The plane is endless, so a hit beyond Bounds is refused; on failure the caller's hit keeps
    // its old value.
    if (!SeaPlane().IntersectRay(p, r) || !HitsSea(p)) {
        return false;
    }
    hit = p;
    return true;
}

bool OceanPatch::IntersectSegment(const math::segment& s, math::vec3& hit,
                                  std::int32_t /*mode*/) const {
    math::vec3 p;
    if (!SeaPlane().IntersectSegment(p, s) || !HitsSea(p)) {
        return false;
    }
    hit = p;
    return true;
}

float OceanPatch::GetDefaultHeight(float /*x*/, float /*z*/) const {
    return SeaLevel();
}

bool OceanPatch::GetBaseHeight(const math::vec3& /*position*/, float& height) const {
    // With SeaLevel 10 the floor lies at 10 - 200 = -190, whatever the position.
    height = SeaLevel() - Depth;
    return true;
}

bool OceanPatch::GetPrecomputedHeight(const math::vec3& position, float& height) const {
    return GetBaseHeight(position, height);
}

bool OceanPatch::GetGroundHeight(const math::vec3& position, float& height) const {
    return GetBaseHeight(position, height);
}

bool OceanPatch::GetSplineHeight(const math::vec3& /*position*/, float& /*height*/) const {
    return false;
}

void OceanPatch::GetHeightRange(float& minHeight, float& maxHeight) const {
    const float sea = SeaLevel();
    // The range encloses the surface box of SetBounds, not the sea floor.
    minHeight = sea - 1.0f;
    maxHeight = sea + 0.5f;
}

void OceanPatch::FillRenderCache(MapRenderCache& cache) {
    cache.AddOceanQuad(Vertices);
}

}  // namespace map
