#pragma once
// Open sea: a flat quad at sea level over one leaf, 200 units deep, with no relief, terrain map
// or stored content. The map makes one for every leaf whose patch type is the ocean's; it is
// never written to a patch file. Heights follow the current map settings' SeaLevel.

#include <array>
#include <cstdint>

#include "BaseComponents/math/Box.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/WaterVertex.h"

namespace map {

class OceanPatch : public BasePatch {
public:
    static constexpr float Depth = 200.0f;
    // Terrain type of water.
    static constexpr std::int32_t WaterTerrain = 9;

    // The archive's constructor; the map's takes the creation flag of every patch kind, which
    // changes nothing for the sea. Both leave the quad at the origin until SetBounds.
    OceanPatch();
    explicit OceanPatch(std::int32_t create);

    std::int32_t GetTerrainType(const math::vec3& position) const override;
    // Takes the leaf's box at sea level, half a unit high, and lays the quad over it.
    void SetBounds(const math::box& bounds) override;
    std::int32_t GetPatchType() const override;
    void GetCellInfo(float x, float z, float halfSize, float& minHeight, float& maxHeight,
                     math::vec3& normal, float& waterDepth, std::int32_t& terrainType) const override;
    // The intersections meet the sea plane inside Bounds, whatever the mode.
    bool IntersectRayInLeaf(const math::box& leaf, const math::ray& r, math::vec3& hit,
                            std::int32_t mode) const override;
    bool IntersectSegmentInLeaf(const math::box& leaf, const math::segment& s, math::vec3& hit,
                                std::int32_t mode) const override;
    bool IntersectRay(const math::ray& r, math::vec3& hit, std::int32_t mode) const override;
    bool IntersectSegment(const math::segment& s, math::vec3& hit, std::int32_t mode) const override;
    float GetDefaultHeight(float x, float z) const override;
    // The sea floor.
    bool GetBaseHeight(const math::vec3& position, float& height) const override;
    bool GetPrecomputedHeight(const math::vec3& position, float& height) const override;
    bool GetGroundHeight(const math::vec3& position, float& height) const override;
    bool GetSplineHeight(const math::vec3& position, float& height) const override;
    void GetHeightRange(float& minHeight, float& maxHeight) const override;
    // The sea quad as it is, into the cache's ocean buffers.
    void FillRenderCache(MapRenderCache& cache) override;

    math::box Bounds;
    // Corners (min x, min z), (max x, max z), (max x, min z), (min x, max z).
    std::array<WaterVertex, 4> Vertices{};

private:
    bool HitsSea(const math::vec3& hit) const;
};

}  // namespace map
