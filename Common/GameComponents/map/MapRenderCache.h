#pragma once
// The map's draw buffers: the geometry of the visible terrain packed into a few large dynamic
// render meshes so that it draws in a handful of calls. Four families, each with its own
// vertex layout and capacity: relief surfaces (which the patches draw themselves through the
// range they get back), ocean and water surfaces, spline meshes grouped by texture, and ground
// decals grouped by texture and bump texture and drawn layer by layer.
//
// The game map refills the cache whenever its visible patches change or the device lost the
// buffers (a buffer made again sets the map's RenderCacheDirty flag): Reset, then the patches
// add their geometry and the decal container sorts the visible decals in, then Finish; Draw
// queues the ocean, spline and decal buffers every frame until the next refill. Between Reset
// and Finish the buffers in use are locked. Buffers are reused and only ever grow in number.
// Geometry too large for a buffer is left out with a log line ("patch is large than buffer
// (%d, %d)", "ocean ...", "modifier ..."); decals above MaxDecalVertices are left out silently.
// Main thread only; needs the renderer.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/VIBuffers/MeshSubset.h"
#include "Engine/ColoringEffect.h"
#include "Engine/RenderMesh.h"
#include "Engine/Texture.h"
#include "Engine/WaterEffectInstance.h"
#include "GameComponents/map/WaterVertex.h"

namespace geometry {
class Mesh;
}
namespace render {
struct WaterDesc;
}

namespace map {

class Decal;
class GameMap;
class Modifier;
template <class M>
class TModifierContainer;

class MapRenderCache {
public:
    // Room of one buffer of each family.
    static constexpr std::int32_t PatchVertices = 10000;
    static constexpr std::int32_t PatchIndices = 25000;
    static constexpr std::int32_t OceanVertices = 5000;
    static constexpr std::int32_t OceanTriangles = 5000;
    static constexpr std::int32_t ModifierVertices = 3000;
    static constexpr std::int32_t ModifierTriangles = 4000;
    static constexpr std::int32_t DecalVertices = 3000;
    // Decals with more vertices are never drawn.
    static constexpr std::int32_t MaxDecalVertices = 500;
    // One bucket per decal description Priority, drawn from 0 up.
    static constexpr std::int32_t DecalLayers = 6;

    // How many buffers of each family exist.
    struct BufferCounts {
        std::size_t Patch = 0;
        std::size_t Ocean = 0;
        std::size_t Modifier = 0;
        std::size_t Decal = 0;
    };

    // Makes 2 patch, 2 ocean, 4 spline and 5 decal buffers with their device buffers, and sets
    // the water effect up from the map's water description.
    MapRenderCache(GameMap& map, const render::WaterDesc& water);
    MapRenderCache(const MapRenderCache&) = delete;
    MapRenderCache& operator=(const MapRenderCache&) = delete;
    ~MapRenderCache();

    // Starts a refill: the ocean and spline buffers are emptied (their textures given up) and
    // the decal buckets too.
    void Reset();
    // Ends it: every buffer is unlocked, the patch buffers emptied for the next refill, and
    // the decal buffers filled from the buckets.
    void Finish();
    // Queues the ocean buffers with the water effect, the spline buffers with their own effect
    // instances and the decal buffers with theirs, each family up to its first empty buffer.
    void Draw();

    // Copies a relief mesh's vertices and indices into a patch buffer and returns that buffer's
    // mesh with the range that draws the copy (its indices stay relative to the patch:
    // StartVertex rebases them); null, with `subset` untouched, for a mesh too large.
    render::RenderMeshPtr AddPatch(const geometry::Mesh& geometry, geometry::MeshSubset& subset);
    // How far the ground's passes move their layer-map lookup (the map's blend scale), for the
    // patches that split their triangles by the layers a lookup can reach.
    float BlendReach = 0.0f;
    // Every spline mesh in the container's order, into a buffer of its texture; one too large
    // ends the container's meshes.
    void AddModifiers(const TModifierContainer<Modifier>& modifiers);
    // A water mesh of WaterVertex, indexed.
    void AddOcean(const geometry::Mesh& geometry);
    // The sea quad of an ocean patch: triangles (0, 1, 2) and (1, 0, 3).
    void AddOceanQuad(const std::array<WaterVertex, 4>& vertices);

    // Files each decal in the bucket of its description's Priority, for the next Finish.
    void SortDecals(const common::GrowArray<Decal>& decals);
    // Appends one newly cut decal behind what the decal buffers hold, outside a refill; then
    // UnlockDecals once after the last one.
    void AddDecal(const Decal& decal);
    void UnlockDecals();

    // The white instance the relief patches draw their overlay with.
    render::ColoringEffectInstance* GetWhiteColouring() { return &m_white; }

    BufferCounts GetBufferCounts() const;

private:
    class Proxy;
    struct PatchBuffer;
    struct OceanBuffer;
    struct ModifierBuffer;
    struct DecalBuffer;

    PatchBuffer& GetPatchBuffer(std::int32_t vertices, std::int32_t indices);
    OceanBuffer& GetOceanBuffer(std::int32_t vertices, std::int32_t triangles);
    ModifierBuffer& GetModifierBuffer(const render::TexturePtr& texture, std::int32_t vertices,
                                      std::int32_t triangles);
    // The first buffer of the decal's textures with room for `vertices`, a free buffer being
    // claimed for them. `append` locks only the part behind what the buffer holds.
    DecalBuffer& GetDecalBuffer(const Decal& decal, std::int32_t vertices, bool append);
    void CopyDecal(DecalBuffer& buffer, const Decal& decal);
    render::RenderMeshPtr MakeMesh(Proxy& proxy);

    std::array<common::GrowArray<Decal>, DecalLayers> m_buckets;
    std::vector<PatchBuffer> m_patchBuffers;
    std::vector<OceanBuffer> m_oceanBuffers;
    // Lists: the renderer keeps pointers to their effect instances until the frame is drawn.
    std::list<ModifierBuffer> m_modifierBuffers;
    std::list<DecalBuffer> m_decalBuffers;
    std::unique_ptr<Proxy> m_patchProxy;
    std::unique_ptr<Proxy> m_oceanProxy;
    std::unique_ptr<Proxy> m_modifierProxy;
    std::unique_ptr<Proxy> m_decalProxy;
    render::WaterEffectInstance m_water;
    render::ColoringEffectInstance m_blue;
    render::ColoringEffectInstance m_white;
    render::ColoringEffectInstance m_yellow;
    render::ColoringEffectInstance m_green;
};

}  // namespace map
