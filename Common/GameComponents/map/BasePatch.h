#pragma once
// A terrain patch: the ground of one leaf of the patch tree, which owns it and deletes it
// through this class. The map, the loaders, picking and drawing reach a patch only through
// these operations; the relief and ocean patches answer them. The base answers every query
// with a harmless default, except the four height queries that only a real ground can answer:
// those throw common::failure, so that a patch kind that forgets one fails loudly.
//
// Sides: 0 the edge at maximum z, 1 minimum z, 2 minimum x, 3 maximum x. Edge numbers of the
// height operations follow the patch tree's neighbour order instead: 0 maximum z, 1 maximum x,
// 2 minimum z, 3 minimum x. Query modes (last argument of the intersections): 0 land and sea,
// the nearer hit; 1 the relief alone; 2 land without the sea; 3 the sea plane alone.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/map/TerrainMap.h"

namespace common {
template <class Key, class Value>
class DualMap;
}
namespace gpc {
struct gpc_polygon;
}
namespace render {
class EffectInstance;
}

namespace map {

class ColorBrush;
class DecalCutter;
class HeightBrush;
class HeightSource;
class LayerBrush;
class MapInfo;
class MapRenderCache;
class Modifier;
class TriangleNode;
class TriangleVisitor;
template <class M>
class TModifierContainer;

using LayerTable = common::DualMap<int, unsigned char>;

// One root triangle on a patch side and which of its edges lies there (1 left leg, 2
// hypotenuse, 3 right leg); a side has a relief and a water root.
struct EdgeNode {
    TriangleNode* Node = nullptr;
    std::int32_t Code = 0;
};
using EdgePair = std::array<EdgeNode, 2>;

class BasePatch {
public:
    enum Side : std::int32_t { SideMaxZ = 0, SideMinZ = 1, SideMinX = 2, SideMaxX = 3 };
    // GetPatchType's codes, also those of the map's per-leaf patch types (where BaseType means
    // not yet known).
    enum Type : std::int32_t { ReliefType = 0, OceanType = 1, BaseType = 3 };
    enum QueryMode : std::int32_t { QueryAll = 0, QueryRelief = 1, QueryLand = 2, QuerySea = 3 };

    static constexpr std::int32_t OppositeSide(std::int32_t side) { return side ^ 1; }
    // The side of the neighbour the patch tree lists at `index` (maximum z, maximum x, minimum
    // z, minimum x).
    static constexpr std::int32_t SideFromTreeOrder(std::int32_t index) {
        constexpr std::int32_t sides[4] = {SideMaxZ, SideMaxX, SideMinZ, SideMinX};
        return sides[index];
    }
    static constexpr std::int32_t OppositeEdge(std::int32_t edge) { return (edge + 2) % 4; }

    BasePatch() = default;
    BasePatch(const BasePatch&) = delete;
    BasePatch& operator=(const BasePatch&) = delete;
    // Unlinks every neighbour, so that none keeps pointing at the patch.
    virtual ~BasePatch();

    // The context is released in every case.
    virtual void LoadHeights(poly::PolyContext context, const std::wstring& name);
    virtual void SaveHeights(poly::PolyContext context, const std::wstring& name);
    virtual std::int32_t GetTerrainType(const math::vec3& position) const;
    virtual std::int32_t GetLayerIdAt(const math::vec3& position) const;
    virtual void SetBounds(const math::box& bounds);
    virtual std::int32_t GetPatchType() const;
    // Links `patch` on `side` and this patch on the opposite side of `patch`; whatever either
    // was linked to there before is unlinked first. The same link again changes nothing.
    virtual void SetNeighbour(std::int32_t side, BasePatch* patch);
    virtual void GetCellInfo(float x, float z, float halfSize, float& minHeight, float& maxHeight,
                             math::vec3& normal, float& waterDepth,
                             std::int32_t& terrainType) const;
    virtual void Render();
    virtual void RenderPasses(std::uint32_t flags);
    // Has no behaviour in any patch kind; kept so that the operations stay in their order.
    virtual void Reserved();
    virtual bool IntersectRayInLeaf(const math::box& leaf, const math::ray& r, math::vec3& hit,
                                    std::int32_t mode) const;
    virtual bool IntersectSegmentInLeaf(const math::box& leaf, const math::segment& s,
                                        math::vec3& hit, std::int32_t mode) const;
    virtual bool IntersectRay(const math::ray& r, math::vec3& hit, std::int32_t mode) const;
    virtual bool IntersectSegment(const math::segment& s, math::vec3& hit,
                                  std::int32_t mode) const;
    virtual float GetDefaultHeight(float x, float z) const;
    virtual bool GetBaseHeight(const math::vec3& position, float& height) const;
    // GetDefaultHeight.
    virtual float GetMeshHeight(float x, float z) const;
    virtual bool GetPrecomputedHeight(const math::vec3& position, float& height) const;
    virtual bool GetGroundHeight(const math::vec3& position, float& height) const;
    virtual bool GetSplineHeight(const math::vec3& position, float& height) const;
    virtual void GetHeightRange(float& minHeight, float& maxHeight) const;
    virtual void CollectTriangles(TriangleVisitor& visitor) const;
    virtual void FillRenderCache(MapRenderCache& cache);
    virtual void InitFlat(float height, std::int32_t layerId);
    virtual bool ApplyHeightBrush(const math::box& area, HeightBrush& brush);
    virtual bool PaintLayerMap(const math::box& area, LayerBrush& brush);
    // `stroke` may be null.
    virtual bool PaintColorBlend(const math::box& area, ColorBrush& brush,
                                 TerrainMap::ColorArray* stroke);
    virtual void Tessellate(float threshold, float waterStep);
    virtual void ComputeVariance();
    // The dirty set after adding `bits`; 0 for a patch without one.
    virtual std::uint32_t MarkDirty(std::uint32_t bits);
    virtual void RebuildMesh();
    virtual bool CopyEdgeFrom(const BasePatch& other, std::int32_t edge);
    virtual bool IsRelief() const;
    // The target is emptied before anything is copied into it.
    virtual void CopyLayerTable(LayerTable& target) const;
    virtual void ClearTerrainMap();
    virtual void ValidateLayers();
    // Not owned.
    virtual void SetOverlayEffect(render::EffectInstance* instance);
    // `code` is 0 when there is none.
    virtual bool GetLayerCode(std::int32_t layerId, unsigned char& code);
    virtual void RebuildLayerInstances();
    virtual bool RemapLayers(const std::map<std::int32_t, std::int32_t>& layerIds);
    virtual bool UsesLayer(std::int32_t layerId);
    virtual TModifierContainer<Modifier>* GetSplineMeshes();
    // range[0] and range[1] widen to every height stored.
    virtual bool ComputePrecomputedHeights(const HeightSource& source, math::vec2& range);
    virtual void CutRelief(const math::box& area, const gpc::gpc_polygon& polygon);
    virtual void ClearPrecomputedHeights();
    virtual void RenderPrecomputedHeights();
    virtual std::int32_t GetLayerCount() const;
    // The list is emptied first.
    virtual void GetLayerNames(std::vector<std::wstring>& names) const;
    virtual void CutDecal(DecalCutter& cutter);
    // The bytes are emptied when the patch has nothing of that kind.
    virtual void GetData(std::int32_t kind, std::string& bytes) const;
    virtual std::unique_ptr<TerrainMap::ColorArray> CreateColorImage(std::int32_t kind) const;
    virtual void SetData(std::int32_t kind, const std::string& bytes);
    virtual void ResampleHeights(const MapInfo& newParameters);
    virtual void GetEdgeHeights(std::int32_t edge, std::vector<float>& heights) const;
    virtual void SetEdgeHeights(std::int32_t edge, const std::vector<float>& heights);
    // The base has no triangles: null nodes with the edge code of the side (1 for sides 0
    // and 1, 3 for sides 2 and 3).
    virtual void GetEdgeNodes(std::int32_t side, EdgePair& pair);
    // Clears the link on `side` and the neighbour's link back.
    virtual void UnlinkNeighbour(std::int32_t side);
    virtual void UnlinkAllNeighbours();

    bool Modified = false;  // stored content changed (or read from the working files)
    std::array<BasePatch*, 4> Neighbours{};  // by side; null at the border or when not loaded
};

}  // namespace map
