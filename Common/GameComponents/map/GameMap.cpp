/*
 * Sets up, empties and tears down the single map object, and answers the renderer's war-fog
 * questions from it. RegisterWarFogSource hands the renderer a stateless adapter that forwards to
 * the map and its settings, and the map's destructor takes it back. Clear works in dependency
 * order: views and patch lists go before the trees they point into, and the folder contexts go
 * last. After it, the render resources and the blend texture are gone until CreateRenderResources
 * and InitBlendParams run again.
 */
#include "GameComponents/map/GameMap.h"

#include "BaseComponents/Singleton.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "Engine/WarFogHelper.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"

namespace map {

namespace {

// Room for the open heap of the largest searches the epoch budget allows.
constexpr std::size_t kOpenHeapReserve = 8192;

// The renderer sits below the map, so the map answers its war-fog questions through this.
class MapWarFogSource final : public render::WarFogSource {
public:
    float GetMapSize() const override { return MapInfo::Instance().MapSize; }
    render::TexturePtr GetWarFogTexture() const override {
        return GameMap::Instance().GetWarFogTexture();
    }
    bool IsSeenThroughout(float x0, float z0, float x1, float z1) const override {
        return GameMap::Instance().Visibility.IsSeenThroughout(x0, z0, x1, z1);
    }
    // The size goes in first, even when the texture step then answers false; the result is that
    // step's alone.
    bool AddToKey(render::PassKey& key) const override {
        key.Add(GetMapSize());
        return render::AddTextureToKey(key, GetWarFogTexture());
    }
};

// Constant-initialised and trivially destroyed, so it outlives the map at exit.
constinit MapWarFogSource g_warFogSource;

}  // namespace

GameMap& GameMap::Instance() { return common::FinalSingleton<GameMap>::Instance(); }

GameMap::GameMap() {
    Paths.SearchState.Reserve(kOpenHeapReserve);
    Paths.SetGameMap(this);
}

GameMap::~GameMap() {
    // The renderer may already be gone at exit, and a different source installed since then is
    // left in place.
    if (render::g_renderer != nullptr && render::g_renderer->GetWarFogSource() == &g_warFogSource) {
        render::g_renderer->SetWarFogSource(nullptr);
    }
}

void GameMap::Clear() {
    Prepared = false;
    Flags &= ~Loaded;
    // Runs while the leaves still exist, because the view caches hold counts on their patches.
    ClearViews();
    Visibility.Clear();
    ReleasingPatches.Free();
    // The list holds plain pointers to leaves, so patch and mark are dropped before
    // PatchTree.Clear.
    for (MapLeaf* leaf : TemporaryPatches) {
        leaf->Patch.reset();
        leaf->Temporary = false;
    }
    TemporaryPatches.Free();
    // The visible set and the cursor point into the trees that go now.
    VisiblePatches.Free();
    PatchTree.Clear();
    LeafCursor = nullptr;
    ObjectTree.Clear();
    ReleaseRenderResources();
    BlendParameters.BlendTexture.reset();
    Layers.Clear();
    Selection.Clear();
    GlobalObjects.Clear();
    ObjectIndex.Clear();
    PendingRemovals.clear();
    PendingAdds.clear();
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    std::vector<std::uint8_t>().swap(PatchTypes);
    Decals.Clear();
    Distance.Data.Free();
    Grounds.Clear();
    Splines.GameSplines.clear();
    Zones.Clear();
    Water = render::WaterDesc();
    Paths.Clear();
    // The working copies of edited patches; the map's own folder is never written.
    const poly::PolyPath temp(L"edit/temp/");
    // Has to come before the contexts are reset below, since the deletion goes through
    // PatchContext.
    if (PatchContext && PatchContext.DirExists(temp)) {
        PatchContext.GetContext(temp, false).DeleteContents(false);
    }
    MapContext = poly::PolyContext();
    PatchContext = poly::PolyContext();
}

void GameMap::CreateRenderResources() {
    if (render::g_renderer != nullptr) {
        LayerBlend = std::make_unique<LayerBlendEffectInstance>();
        ShadowGen = std::make_unique<TerrainShadowGenInstance>();
        RenderCache = std::make_unique<MapRenderCache>(*this, Water);
    }
    // Called without a renderer too, unlike the three above.
    Visibility.CreateFogTexture();
}

void GameMap::ReleaseRenderResources() {
    Visibility.ReleaseFogTexture();
    RenderCache.reset();
    LayerBlend.reset();
    ShadowGen.reset();
}

void GameMap::InitBlendParams() {
    const MapInfo& info = MapInfo::Instance();
    BlendParameters.BuildTexture(info.PatchSize, info.TexelsPerPatch);
}

render::TexturePtr GameMap::LoadMinimapTexture() {
    const std::wstring name = L"minimap.dds";
    if (MapContext && MapContext.FileExists(poly::PolyPath(name))) {
        return render::TexturePtr(new render::Texture(name, MapContext, 0));
    }
    return render::TexturePtr(new render::Texture());
}

render::TexturePtr GameMap::GetWarFogTexture() const { return Visibility.GetWarFogTexture(); }

void RegisterWarFogSource() {
    // Creates the map even without a renderer, and before the hook is set, so that the destructor
    // which clears the hook has a map to run for.
    GameMap::Instance();
    if (render::g_renderer != nullptr) {
        render::g_renderer->SetWarFogSource(&g_warFogSource);
    }
}

}  // namespace map
