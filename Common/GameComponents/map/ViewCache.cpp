/*
 * Keeps the objects and patch leaves that one camera's view shows and runs the drawing passes over
 * them. The static and the unit set are rebuilt from VisibleSectors, so that list has to be filled
 * before either rebuild. An object is told once when it enters a set and once when the set is
 * released, which keeps its viewer count balanced; a rebuild therefore releases the old set first.
 */
#include "GameComponents/map/ViewCache.h"

#include "GameComponents/map/MapCamera.h"
#include "GameComponents/map/MapLeaf.h"
#include "GameComponents/map/ObjectBuckets.h"
#include "GameComponents/map/ObjectLeaf.h"

namespace map {

namespace {

constexpr float kRebuildSkippedFraction = 0.3f;

template <class Visit>
void ForBoth(const ObjectSet& statics, const ObjectSet& units, const Visit& visit) {
    for (const MapObjectPtr& object : statics) {
        visit(*object);
    }
    for (const MapObjectPtr& object : units) {
        visit(*object);
    }
}

// The objects are told while the set still holds its counted references; Clear gives those up.
void ReleaseSet(ObjectSet& set) {
    for (const MapObjectPtr& object : set) {
        object->RemoveViewer();
    }
    set.Clear();
}

}  // namespace

ViewCache::ViewCache(MapCamera* camera) : Camera(camera) {
    if (Camera != nullptr) {
        Camera->Changed = true;
    }
}

ViewCache::~ViewCache() {
    ReleaseVisiblePatches();
    VisibleSectors.Clear();
    ReleaseStaticSet();
    ReleaseUnitSet();
}

void ViewCache::Render() { Draw(&MapObject::Render); }

void ViewCache::RenderShadow() { Draw(&MapObject::RenderShadow); }

void ViewCache::Draw(void (MapObject::*draw)()) {
    for (const MapObjectPtr& object : StaticObjects) {
        ((*object).*draw)();
    }
    // Both the normal and the shadow pass come through here, so the instanced meshes are drawn in
    // either.
    Instancing.Render();
    for (const MapObjectPtr& object : Units) {
        ((*object).*draw)();
    }
}

void ViewCache::RenderDebug() {
    Lines.Reset();
    ForBoth(StaticObjects, Units, [this](MapObject& object) { object.RenderDebug(Lines); });
    Lines.Flush();
}

void ViewCache::RenderModelDebug() {
    ForBoth(StaticObjects, Units, [](MapObject& object) { object.RenderDebugModel(); });
}

void ViewCache::UpdateAnimations() {
    ForBoth(StaticObjects, Units, [](MapObject& object) { object.UpdateAnimationNow(); });
}

void ViewCache::RebuildStaticSetIfNeeded() {
    if (Instancing.GetAverageSkippedFraction() > kRebuildSkippedFraction) {
        RebuildStaticSet();
    }
}

void ViewCache::ReleaseVisiblePatches() {
    for (MapLeaf* leaf : VisiblePatches) {
        --leaf->ViewCount;
    }
    VisiblePatches.Clear();
}

void ViewCache::ReleaseStaticSet() {
    ReleaseSet(StaticObjects);
    Instancing.Clear();
}

void ViewCache::ReleaseUnitSet() { ReleaseSet(Units); }

void ViewCache::RebuildStaticSet() {
    ReleaseStaticSet();
    for (const ObjectLeaf* sector : VisibleSectors) {
        sector->Objects.ForKinds(3, 6, [this](MapObject* object) {
            // An object lying in several sectors is met once in each. Insert refuses the repeats,
            // so it gets one viewer count and goes into the instancing once.
            if (StaticObjects.Insert(MapObjectPtr(object))) {
                object->AddViewer();
                object->RenderInto(Instancing);
            }
        });
    }
}

void ViewCache::RebuildUnitSet(const ObjectBuckets& globals) {
    ReleaseUnitSet();
    const auto add = [this](MapObject* object) {
        if (Units.Insert(MapObjectPtr(object))) {
            object->AddViewer();
        }
    };
    for (const ObjectLeaf* sector : VisibleSectors) {
        sector->Objects.ForKinds(0, 2, add);
    }
    globals.ForKinds(0, ObjectBuckets::KindCount - 1, add);
}

void ViewCache::Forget() {
    // This still takes the counts off the patch leaves, so the leaves have to exist, while the
    // objects' viewer counts stay as they are.
    ReleaseVisiblePatches();
    VisibleSectors.Clear();
    StaticObjects.Clear();
    Units.Clear();
    Instancing.Clear();
}

void FitShadowToVisibleArea(render::DirLight& light, const ViewCache& view) {
    view.Area.FitLight(light, view.LowestPatchY, view.HighestPatchY);
}

}  // namespace map
