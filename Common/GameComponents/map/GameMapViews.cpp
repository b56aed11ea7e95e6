// The game map's views: registering cameras, preparing each view's visible patches, sectors and
// object sets, and drawing the terrain.

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "GameComponents/map/BasePatch.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/MapRenderCache.h"

namespace map {

// A negative id marks a camera that has none yet; one that brings an id keeps it. The counter
// moves on with every call, even when the camera kept its own id, so the ids given out here can
// have gaps.
std::int32_t GameMap::RegisterView(MapCamera* camera) {
    if (camera->Id < 0) {
        camera->Id = NextViewId;
    }
    // A cache already filed under the id stays; the camera is taken as changed all the same.
    const auto [it, made] = Views.try_emplace(camera->Id, camera);
    if (!made) {
        camera->Changed = true;
    }
    // Its effect lives on the renderer; without one nothing is drawn.
    if (render::g_renderer != nullptr) {
        it->second.Lines.Init();
    }
    ++NextViewId;
    return camera->Id;
}

// An unknown id throws instead of making an empty cache.
ViewCache& GameMap::GetView(std::int32_t id) {
    const auto it = Views.find(id);
    if (it == Views.end()) {
        throw common::failure(COMMON_HERE, L"Cache[%d] not found") % id;
    }
    return it->second;
}

void GameMap::ClearViews() {
    for (auto& [id, view] : Views) {
        view.Forget();
    }
    Views.clear();
}

bool GameMap::PrepareView(ViewCache& view) { return Prepare(view, false); }

bool GameMap::PrepareViewEditor(ViewCache& view) { return Prepare(view, true); }

// The editor flag only decides how patches are loaded and whether meshes are rebuilt afterwards. A
// view whose camera is missing or unchanged keeps its lists and just works off queued decals. The
// result is true when the visible sets were collected anew.
bool GameMap::Prepare(ViewCache& view, bool editor) {
    bool recomputed = false;
    if (view.Camera == nullptr || !view.Camera->TakeChanged(true)) {
        Decals.ProcessQueue(*this, RenderCache.get());
    } else {
        recomputed = true;
        // The previous holds go before the new ones are counted. ReleaseCheck does not run in
        // between, so a patch that stays in view is not seen with a count of 0.
        view.ReleaseVisiblePatches();
        common::GrowArray<MapLeaf> leaves;
        PatchTree.CollectLeavesInFrustum(*view.Camera, leaves);
        // This list belongs to the map and follows the view recomputed last. RebuildRenderCache
        // reads it, while Render draws from the view's own list.
        VisiblePatches.Free();
        bool loaded = false;
        const float sea = MapInfo::Instance().SeaLevel;
        // Box.Size is a half extent: Origin.y 12 and Size.y 3 span 9 to 15. The extreme start
        // values give way to the first leaf; with no leaves both heights are the sea level.
        view.LowestPatchY = leaves.Empty() ? sea : math::MaxFloat;
        view.HighestPatchY = leaves.Empty() ? sea : -math::MaxFloat;
        for (MapLeaf* leaf : leaves) {
            view.LowestPatchY = std::min(view.LowestPatchY, leaf->Box.Origin.y - leaf->Box.Size.y);
            view.HighestPatchY = std::max(view.HighestPatchY, leaf->Box.Origin.y + leaf->Box.Size.y);
            // Counted and listed before the load, so that a failing load leaves the counts as
            // the next release expects them.
            ++leaf->ViewCount;
            view.VisiblePatches.PushBack(leaf);
            VisiblePatches.PushBack(leaf);
            // The leaf is still listed in ReleasingPatches, since ReleaseCheck keeps a Released
            // entry until its delay has run out, so no second entry is added. It counts as loaded
            // so that the decals and the render cache take it in again.
            if (leaf->State == MapLeaf::Released) {
                leaf->State = MapLeaf::InUse;
                leaf->Temporary = false;
                loaded = true;
            } else if (leaf->Temporary || leaf->State == leaf->LoadFrom) {
                // Either the patch has to be loaded or it was only brought in for a decal cut.
                // Clearing Temporary below makes UnloadTemporaryPatches drop its entry without
                // releasing the patch, and the new entry in ReleasingPatches hands the leaf to
                // ReleaseCheck.
                if (editor) {
                    LoadPatch(*leaf);
                } else {
                    LoadPatchSimple(*leaf);
                }
                leaf->State = MapLeaf::InUse;
                leaf->Temporary = false;
                ReleasingPatches.PushBack(leaf);
                loaded = true;
            }
        }
        CollectVisibleSectors(view);
        view.LayerView.Update(*this, *view.Camera);
        if (loaded) {
            if (editor) {
                // One loaded leaf is enough to rebuild the meshes of all visible patches, not just
                // its own.
                for (MapLeaf* leaf : VisiblePatches) {
                    if (leaf->Patch) {
                        leaf->Patch->RebuildMesh();
                    }
                }
            }
            // Filing comes before the rebuild that the flag triggers below, because that rebuild
            // appends each leaf's decals to the cache.
            Decals.FileVisibleDecals(*this);
            Flags |= RenderCacheDirty;
        } else {
            Decals.ProcessQueue(*this, RenderCache.get());
        }
        // On the patches just loaded.
        view.Area.Update(*this, *view.Camera);
    }
    // Tested for an unchanged camera too, so a flag raised between two calls still takes effect.
    if ((Flags & RenderCacheDirty) != 0) {
        RebuildRenderCache();
    }
    if ((Flags & StaticObjectsChanged) != 0) {
        view.RebuildStaticSet();
        Flags &= ~StaticObjectsChanged;
    }
    if ((Flags & UnitsChanged) != 0) {
        view.RebuildUnitSet(GlobalObjects);
        Flags &= ~UnitsChanged;
    }
    return recomputed;
}

// The sectors are sorted by address, so the last set and the new one can be compared in a single
// pass. With {A, B, C} before and {B, C, D} now, ChangedSectors becomes {A, D}. std::less orders
// unrelated pointers, which a plain < does not promise.
void GameMap::CollectVisibleSectors(ViewCache& view) {
    const std::less<const ObjectLeaf*> before;
    common::GrowArray<ObjectLeaf> sectors;
    ObjectTree.CollectLeavesInFrustum(view.Camera->CullFrustum, sectors);
    // The loop below appends, so it counts on the move leaving the view's array empty.
    common::GrowArray<ObjectLeaf> previous = std::move(view.VisibleSectors);
    view.VisibleSectors.Reserve(sectors.Size());
    float low = math::MaxFloat;
    float high = -math::MaxFloat;
    for (ObjectLeaf* sector : sectors) {
        view.VisibleSectors.PushBack(sector);
        low = std::min(low, sector->Box.Origin.y - sector->Box.Size.y);
        high = std::max(high, sector->Box.Origin.y + sector->Box.Size.y);
    }
    std::sort(view.VisibleSectors.begin(), view.VisibleSectors.end(), before);
    // Those in one of the two sets only: the sectors that entered or left the view.
    std::vector<ObjectLeaf*> changed;
    std::set_symmetric_difference(previous.begin(), previous.end(), view.VisibleSectors.begin(),
                                  view.VisibleSectors.end(), std::back_inserter(changed), before);
    view.ChangedSectors.Free();
    for (ObjectLeaf* sector : changed) {
        view.ChangedSectors.PushBack(sector);
    }
    // Prepare reads both flags later in the same call; an unchanged set of sectors raises neither.
    if (!view.ChangedSectors.Empty()) {
        Flags |= StaticObjectsChanged | UnitsChanged;
    }
    // Without sectors these stay at MaxFloat and -MaxFloat, an inverted range, unlike the patch
    // heights, which fall back to the sea level.
    view.LowestY = low;
    view.HighestY = high;
}

void GameMap::RebuildRenderCache() {
    if (RenderCache) {
        RenderCache->Reset();
        RenderCache->BlendReach = BlendParameters.BlendScale;
        for (MapLeaf* leaf : VisiblePatches) {
            if (leaf->Patch) {
                leaf->Patch->FillRenderCache(*RenderCache);
                Decals.AppendLeafDecals(PatchTree.LeafIndex(leaf), *RenderCache);
            }
        }
        RenderCache->Finish();
    }
    // Cleared without a cache as well, or every later Prepare would come back here.
    Flags &= ~RenderCacheDirty;
}

void GameMap::Render(ViewCache& view) {
    // The ground marks the pixels it takes from the models in the stencil (see GroundEffect):
    // none is marked before it draws. Cleared now, before the frame's queue draws anything.
    if (render::Renderer* renderer = render::g_renderer) {
        renderer->ClearView(render::Renderer::ClearStencil, render::ColorValue{}, 1.0f, 0);
    }
    // Passed on at each draw, whereas the render cache takes its BlendReach only when it is
    // rebuilt.
    if (LayerBlend) {
        LayerBlend->SetBlendParams(BlendParameters);
    }
    for (MapLeaf* leaf : view.VisiblePatches) {
        if (leaf->Patch) {
            leaf->Patch->Render();
        }
    }
    if (RenderCache) {
        RenderCache->Draw();
    }
}

// Starts with the whole grid as one block; RenderDebug splits it and drops the parts outside the
// camera's frustum.
void GameMap::RenderGridDebug(ViewCache& view) {
    if (Paths.MapSize > 0 && view.Camera != nullptr) {
        Paths.RenderDebug(*view.Camera, Paths.Grid, 0, 0, Paths.Grid.Dimension, Paths.Grid.Dimension);
    }
}

}  // namespace map
