#pragma once
// What the map keeps for one registered camera: the patch leaves and sectors it sees, the
// static objects and units to draw there with their instanced meshes, a line batch for their
// debug lines and the terrain point it looks at. GameMap::PrepareView fills it; the game
// window draws through its passes. The objects are held counted and told when they enter or
// leave the view's sets (AddViewer, RemoveViewer). Main thread only.
//
// Not copyable: its instancing manager and line batch own device streams.

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/LineBatch.h"
#include "GameComponents/managers/InstancingManager.h"
#include "GameComponents/map/LayerViewData.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/VisibleArea.h"

namespace render {
class DirLight;
}

namespace map {

class MapCamera;
class MapLeaf;
class ObjectBuckets;
class ObjectLeaf;

class ViewCache {
public:
    // Marks the camera changed, so that the first preparation recomputes everything.
    explicit ViewCache(MapCamera* camera);
    ~ViewCache();
    ViewCache(const ViewCache&) = delete;
    ViewCache& operator=(const ViewCache&) = delete;

    // The drawing passes, static objects first, then units, each set in id order.
    void Render();
    void RenderShadow();
    void RenderDebug();
    void RenderModelDebug();
    void UpdateAnimations();
    // Re-collects the instanced meshes when more than 30% of their instances were skipped.
    void RebuildStaticSetIfNeeded();

    // Takes the view's count off each visible patch leaf and empties the list.
    void ReleaseVisiblePatches();
    void ReleaseStaticSet();
    void ReleaseUnitSet();
    // The objects of kinds 3-6 of the visible sectors.
    void RebuildStaticSet();
    // The objects of kinds 0-2 of the visible sectors, and every global object.
    void RebuildUnitSet(const ObjectBuckets& globals);
    // Empties every list and set without telling the objects, and the instanced meshes.
    void Forget();

private:
    // The static objects, the instanced meshes, then the units.
    void Draw(void (MapObject::*draw)());

public:
    MapCamera* Camera;  // not owned
    LayerViewData LayerView;
    math::vec3 Target{0.0f, 0.0f, 0.0f};
    common::GrowArray<MapLeaf> VisiblePatches;  // in leaf order
    common::GrowArray<ObjectLeaf> VisibleSectors;  // sorted by address
    ObjectSet StaticObjects;
    ObjectSet Units;
    float LowestY = 0.0f;
    float HighestY = 0.0f;
    managers::InstancingManager Instancing;
    render::LineBatch Lines;
    common::GrowArray<ObjectLeaf> ChangedSectors;  // entered or left at the last preparation
    // The camera's ground footprint and the vertical range of the visible patch leaves (both
    // SeaLevel when none is visible), from the last preparation that recomputed.
    VisibleArea Area;
    float LowestPatchY = 0.0f;
    float HighestPatchY = 0.0f;
};

// The sun's shadow box around the view's footprint, from its lowest to its highest visible
// patch; for the mission, after a preparation that recomputed the view.
void FitShadowToVisibleArea(render::DirLight& light, const ViewCache& view);

}  // namespace map
