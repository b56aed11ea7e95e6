#pragma once
// One square piece of land: quantised height samples with a border of one sample, the relief
// and water meshes refined from them by triangle trees (see TriangleNode.h), the spline meshes
// that lie over it, its terrain map and an optional grid of precomputed ground heights.
//
// Heights and the precomputed grid are the same on every peer, so the simulation reads
// GetPrecomputedHeight (and the map's cell grid). GetBaseHeight, GetMeshHeight and the
// intersections follow the current tessellation, which depends on which neighbours the local
// camera loaded: they serve drawing, picking and editing. Missing heights never throw here:
// queries log and fall back as documented, or answer 0 or false. Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/SimpleArray.h"
#include "BaseComponents/VIBuffers/Mesh.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/RenderMesh.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/HeightMap.h"
#include "GameComponents/map/Modifier.h"
#include "GameComponents/map/ReliefGrid.h"
#include "GameComponents/map/TModifierContainer.h"
#include "GameComponents/map/TerrainMap.h"
#include "GameComponents/map/TriangleNode.h"

namespace map {

class ReliefPatch : public BasePatch {
public:
    enum DirtyBit : std::uint32_t {
        MeshDirty = 1,        // the relief mesh must be rebuilt
        HeightsChanged = 2,
        TerrainMapChanged = 4,
    };
    // GetData and SetData kinds.
    enum DataKind : std::int32_t { HeightData = 0, LayerData = 1, ColorData = 2, ColorDataAlt = 3 };

    // The archive's: no arrays, empty meshes. The terrain map refers to the map's layers.
    ReliefPatch();
    // A new patch (the map's factory passes 1): the arrays sized for the map's parameters.
    explicit ReliefPatch(std::int32_t create);
    ~ReliefPatch() override;

    // The height file (PatchArchive.cpp). Loading first removes the invalid spline meshes and
    // reads nothing when the patch already holds heights; any failure is a common::failure
    // "Missing heights (...). Load map unavailable", leaving the heights as they were.
    void LoadHeights(poly::PolyContext context, const std::wstring& name) override;
    void SaveHeights(poly::PolyContext context, const std::wstring& name) override;

    void SetBounds(const math::box& bounds) override;
    std::int32_t GetPatchType() const override;
    bool IsRelief() const override;
    // Also resets the terrain map to the one layer.
    void InitFlat(float height, std::int32_t layerId) override;
    std::uint32_t MarkDirty(std::uint32_t bits) override;
    void ClearPrecomputedHeights() override;
    // Takes the side of a PrecomputedHeights written from outside (a loaded map) for the fast
    // height query when it fits this map's grid; the query stays right without it, only slower.
    void AdoptPrecomputedHeights();

    // ---- Heights and queries (ReliefPatchQueries.cpp) ----------------------------------------
    // The surface of the current tessellation under the point; without trees the relief mesh,
    // with a log line.
    bool GetBaseHeight(const math::vec3& position, float& height) const override;
    // The same from the trees alone; 0 without them or outside the patch.
    float GetMeshHeight(float x, float z) const override;
    bool GetPrecomputedHeight(const math::vec3& position, float& height) const override;
    bool GetGroundHeight(const math::vec3& position, float& height) const override;
    bool GetSplineHeight(const math::vec3& position, float& height) const override;
    // Over every sample, border included; the top is at least SeaLevel, plus 5. 0 and 0 for a
    // patch without samples.
    void GetHeightRange(float& minHeight, float& maxHeight) const override;
    // Points whose ground height cannot be found are left out of the heights and the normal.
    void GetCellInfo(float x, float z, float halfSize, float& minHeight, float& maxHeight,
                     math::vec3& normal, float& waterDepth,
                     std::int32_t& terrainType) const override;
    // 0 without samples or ground; 9 (water) below the sea; the topmost spline mesh's id where
    // one lies above the relief; else the terrain type of the map's layer under the point (0
    // for a layer the map does not know).
    std::int32_t GetTerrainType(const math::vec3& position) const override;
    // -1 below the sea.
    std::int32_t GetLayerIdAt(const math::vec3& position) const override;
    bool IntersectRayInLeaf(const math::box& leaf, const math::ray& r, math::vec3& hit,
                            std::int32_t mode) const override;
    // With a precomputed grid, modes 0 and 2 walk its cells (the in-game picking path).
    bool IntersectSegmentInLeaf(const math::box& leaf, const math::segment& s, math::vec3& hit,
                                std::int32_t mode) const override;
    bool IntersectRay(const math::ray& r, math::vec3& hit, std::int32_t mode) const override;
    bool IntersectSegment(const math::segment& s, math::vec3& hit,
                          std::int32_t mode) const override;

    // ---- Height edits (ReliefPatch.cpp) ------------------------------------------------------
    bool ApplyHeightBrush(const math::box& area, HeightBrush& brush) override;
    bool CopyEdgeFrom(const BasePatch& other, std::int32_t edge) override;
    void GetEdgeHeights(std::int32_t edge, std::vector<float>& heights) const override;
    // Stores the heights along the edge as far as the list reaches; a change counts as a
    // height edit (variance, dirty bit 2, Modified, no precomputed grid).
    void SetEdgeHeights(std::int32_t edge, const std::vector<float>& heights) override;
    // Re-samples the heights for new parameters (read from the current ones); the caller
    // installs the parameters and tessellates anew.
    void ResampleHeights(const MapInfo& newParameters) override;
    // Kind 0 holds the height codes, 1 the layer map, 2 and 3 the colour map; a snapshot that
    // does not fit throws and changes nothing.
    void GetData(std::int32_t kind, std::string& bytes) const override;
    void SetData(std::int32_t kind, const std::string& bytes) override;
    // A point whose base height cannot be found repeats the previous point's value, the first
    // point DefGroundLevel. Sets Modified.
    bool ComputePrecomputedHeights(const HeightSource& source, math::vec2& range) override;
    void RenderPrecomputedHeights() override;

    // ---- Terrain map (ReliefPatch.cpp) --------------------------------------------------------
    bool PaintLayerMap(const math::box& area, LayerBrush& brush) override;
    bool PaintColorBlend(const math::box& area, ColorBrush& brush,
                         map::TerrainMap::ColorArray* stroke) override;
    void CopyLayerTable(LayerTable& target) const override;
    void ClearTerrainMap() override;
    void ValidateLayers() override;
    bool GetLayerCode(std::int32_t layerId, unsigned char& code) override;
    void RebuildLayerInstances() override;
    // Always true; sets Modified.
    bool RemapLayers(const std::map<std::int32_t, std::int32_t>& layerIds) override;
    // Sets Modified when true.
    bool UsesLayer(std::int32_t layerId) override;
    std::int32_t GetLayerCount() const override;
    void GetLayerNames(std::vector<std::wstring>& names) const override;
    // Kinds 2 and 3.
    std::unique_ptr<map::TerrainMap::ColorArray> CreateColorImage(std::int32_t kind) const override;

    // ---- Level of detail and meshes (ReliefPatchMesh.cpp) ------------------------------------
    void ComputeVariance() override;
    // `threshold` is read as a variance byte (clamped to 0..255); `waterStep` changes nothing.
    void Tessellate(float threshold, float waterStep) override;
    void RebuildMesh() override;
    void RebuildWaterMesh();
    void GetEdgeNodes(std::int32_t side, EdgePair& pair) override;
    void UnlinkNeighbour(std::int32_t side) override;
    void CollectTriangles(TriangleVisitor& visitor) const override;
    void SetOverlayEffect(render::EffectInstance* instance) override;
    // The water mesh when the patch has sea, the relief (whose chunk and range replace
    // CacheChunk and CacheSubset; a relief the cache refuses leaves no chunk) and the spline
    // meshes. The relief's triangles are split into runs in mesh order: of one layer where every
    // texel the layer lookup can reach (the cache's BlendReach) holds that layer's code, else of
    // every layer.
    void FillRenderCache(MapRenderCache& cache) override;
    // The cached relief once per layer-blend pass of the terrain map, in the same order of
    // triangles: within a pass, a run of every layer drawn by the pass and a run of one of its
    // layers by that layer's solid pass (which draws it as the pass would, without the lookup).
    // The whole relief at once per pass while the terrain map changed since the split, when the
    // lookup reaches further than the split allowed for, and when no run is of one layer.
    void Render() override;
    // 0x11 the layer passes, 0x21 the overlay effect, 0x41 debug normals of the relief and
    // spline meshes.
    void RenderPasses(std::uint32_t flags) override;
    bool HasTrees() const { return ReliefRoots[0] != nullptr; }

    // ---- Cutting (ReliefPatchCut.cpp) --------------------------------------------------------
    // Punches the polygon (x-z, clipped to the area) out of the relief mesh; the trees, the
    // dirty bits and the render cache are left to the caller. A cut that would give the mesh
    // more vertices than 16-bit indices reach throws common::failure and changes nothing.
    void CutRelief(const math::box& area, const gpc::gpc_polygon& polygon) override;
    // The relief mesh, then every spline mesh in list order.
    void CutDecal(DecalCutter& cutter) override;

    TModifierContainer<Modifier>* GetSplineMeshes() override;

    render::EffectInstance* OverlayEffect = nullptr;  // not owned
    render::RenderMeshPtr CacheChunk;  // the render cache's buffer holding the relief
    geometry::MeshSubset CacheSubset;
    // The relief's runs (parts of CacheSubset in mesh order), each of one layer's code or of
    // every layer (kEveryLayer); the terrain map's revision and the reach they were split for.
    static constexpr std::int32_t kEveryLayer = 256;
    // The world x and z that a part of the relief's triangles spans.
    struct Span {
        float X0 = 0.0f;
        float Z0 = 0.0f;
        float X1 = -1.0f;
        float Z1 = -1.0f;
    };
    struct LayerRun {
        geometry::MeshSubset Subset;
        std::int32_t Code = kEveryLayer;
        Span Covers;
    };
    std::vector<LayerRun> LayerRuns;
    // What the whole of CacheSubset spans (X1 < X0 for none): with the runs' spans, where the
    // passes look at the fog, so that a draw clear of it leaves the fog's read out.
    Span CacheCovers;
    std::uint32_t RunsRevision = 0;
    float RunsReach = -1.0f;
    std::array<TriangleNode*, 2> ReliefRoots{};
    std::array<TriangleNode*, 2> WaterRoots{};
    map::TerrainMap TerrainMap;
    HeightMap Heights;
    geometry::Mesh Relief;
    geometry::Mesh Water;
    math::vec3 Origin;
    std::uint32_t DirtyBits = 0;
    bool HasOcean = false;
    TModifierContainer<Modifier> Modifiers;
    common::SimpleArray<float> PrecomputedHeights;
    // Every node of this patch's trees; its limit bounds what tessellation may allocate.
    TrianglePool NodePool;

private:
    // The fast height query's view of PrecomputedHeights, fixed where this patch makes, adopts
    // or drops the grid.
    GridLookup PrecomputedLookup;

    // Heights changed by an edit: variance again, dirty bit 2, Modified, no precomputed grid.
    void OnHeightsChanged();
    void SetSample(std::int32_t index, std::uint16_t code);
    // Clears the cross-patch links of one side, on both sides of it.
    void ClearSideLinks(std::int32_t side, bool neighbourToo);
    void FreeTrees();
    // The height of the trees' triangle under world (x, z).
    bool FindTreeHeight(float x, float z, float& height) const;
    // The in-leaf segment test against the precomputed grid.
    bool MarchGrid(const math::box& leaf, const math::segment& s, math::vec3& hit) const;
};

}  // namespace map
