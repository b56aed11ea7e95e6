#pragma once
// The one object through which the game reaches the terrain and what stands on it: the patch
// and object trees, the index of every map object and the changes queued to it, the local
// player's selection, the path grid, visibility and zones. A process-wide single instance,
// empty until the map loader fills it; the loader and the other parts of the terrain code work
// on its members directly.
//
// Objects enter, move in and leave the map only at the epoch step's flushes and at their own
// ApplyChanges, so every peer holds the same map at the same epoch. Queries never throw: they
// answer the null object, an empty set or false. Main thread only.
//
// Its operations come in groups, declared below in this order, each defined in a file of its own:
//   lifetime and render resources   map/GameMap.cpp
//   objects on the map              map/GameMapObjects.cpp (index, flushes, picking, cells),
//                                   map/GameMapFrustum.cpp (the frustum query)
//   loading and saving              MapSerial/GameMapPatches.cpp (the map folder, patch files)
//   streaming and views             map/GameMapStreaming.cpp, map/GameMapViews.cpp
//   terrain queries                 map/GameMapQueries.cpp, MapSerial/GameMapGround.cpp (the
//                                   ground store's first read of a patch)
//   sphere queries                  map/GameMapSpheres.cpp
//   decals                          map/GameMapDecals.cpp
//   selection                       map/GameMapSelection.cpp
// The private helpers follow in the same groups, after the members.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/GrowArray.h"
#include "BaseComponents/Timer.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Texture.h"
#include "Engine/WaterDesc.h"
#include "GameComponents/map/DecalContainer.h"
#include "GameComponents/map/DistanceModifier.h"
#include "GameComponents/map/GameSplineContainer.h"
#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/GroundStore.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/MapLeaf.h"
#include "GameComponents/map/MapObject.h"
#include "GameComponents/map/ObjectBuckets.h"
#include "GameComponents/map/ObjectQuadTree.h"
#include "GameComponents/map/QuadTree.h"
#include "GameComponents/map/TerrainLayerContainer.h"
#include "GameComponents/map/TerrainMap.h"
#include "GameComponents/map/TerrainShadowGenInstance.h"
#include "GameComponents/map/UnitGathering.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/map/VisibilityTracker.h"
#include "GameComponents/map/ZoneContainer.h"

namespace map {

class BasePatch;
class MapCamera;
class MapRenderCache;
struct Zone;

class GameMap {
public:
    // Map flags.
    enum : std::uint32_t {
        StaticObjectsChanged = 0x1,  // an object without the unit flag entered, moved or left
        UnitsChanged = 0x2,
        RenderCacheDirty = 0x10,
        AddsPending = 0x10000000,
        RemovalsPending = 0x20000000,
        NoPathGrid = 0x40000000,
        Loaded = 0x80000000,
    };

    // ---- Lifetime and render resources (map/GameMap.cpp) ----------------------------------------
    // Created in static storage on first use and destroyed at exit; every call after that
    // throws std::logic_error "Dead Reference Detected".
    static GameMap& Instance();

    GameMap();
    GameMap(const GameMap&) = delete;
    GameMap& operator=(const GameMap&) = delete;
    // Leaves the working folders as they are; patches still in memory go with their leaves. A
    // renderer whose war-fog hook the map fills is left without one.
    ~GameMap();

    // Empties the map, keeping ReleaseDelay, Clock, TerrainLOD and NextViewId, and deletes the
    // files of the write folder's "edit/temp/" (plain files only; links are removed, never
    // followed).
    void Clear();
    // The terrain's blend and shadow-generation instances and the render cache (only with a
    // renderer to make them on), then the visibility tracker's texture; releasing drops them all.
    void CreateRenderResources();
    void ReleaseRenderResources();
    // The blend noise for the map settings' patches.
    void InitBlendParams();
    // "minimap.dds" of the map folder, or a texture without an image of its own when the map
    // has none.
    render::TexturePtr LoadMinimapTexture();
    // The visibility tracker's; null while there is none.
    render::TexturePtr GetWarFogTexture() const;

    // ---- Objects on the map (map/GameMapObjects.cpp) --------------------------------------------
    // Both only queue; the flushes apply them. RemoveObject marks the object ObjectRemoved.
    void AddObject(const MapObjectPtr& object);
    void RemoveObject(const MapObjectPtr& object);
    // Early in the epoch step, before its events run.
    void FlushRemovedObjects();
    // Near its end, after every object applied its changes and lived the epoch.
    void FlushAddedObjects();
    // From the object's ApplyChanges, before its next state becomes the current one.
    void UpdateObject(const MapObjectPtr& object);
    // Rebuilds the index from a loaded mission or saved game; sets no map flag and leaves the
    // path grid alone.
    void PlaceAllObjects(const std::vector<MapObjectPtr>& objects);
    // Once per map update: fits the vertical extent of the next few sectors to their objects.
    void RefreshObjectLeaves();
    // The transparency and passabilities of the path-grid cells under the box (and a margin of
    // one cell) from the static objects standing on them.
    void RecomputeCells(const math::box& box);
    // The objects that shape the cell of that box (its height unbounded).
    ObjectSet CollectCellObjects(const math::box& cellBox);

    // The null object for ids below 1 and unknown ones.
    MapObjectPtr GetObject(std::int32_t id) const;
    // The first object with exactly that name, in kind-then-id order; the null object for none.
    MapObjectPtr FindObjectByName(const std::wstring& name) const;
    // The nearest object of kinds 0-5 the ray hits (IntersectRay); the null object for none.
    MapObjectPtr PickObject(const math::ray& ray);
    // The nearest bridge the ray hits (IntersectSegment).
    MapObjectPtr PickSurfaceObject(const math::ray& ray);
    // The nearest pickable, drawable object whose model the segment hits, and where; the null
    // object, leaving `hit` alone, for none.
    MapObjectPtr PickObjectOnSegment(const math::vec3& start, const math::vec3& end,
                                     math::vec3& hit);
    // A shot from start toward end: `object` names the shooter on entry and receives the object
    // hit (the null object for none), `part` the model part (-1), `end` the point where the
    // shot stops (ground, water or an object). Objects allied to the shooter (the same non-zero
    // alliance) are passed through. True when anything was hit.
    bool TraceRay(const math::vec3& start, math::vec3& end, MapObjectPtr& object,
                  std::int32_t& part);
    // The objects of kinds first..last (9 at either end: from the first or to the last kind)
    // whose bounds the sphere (centre, radius w) meets; empty for kinds outside 0..6 and 9.
    void CollectObjectsInRadius(const math::vec4& sphere, ObjectSet& out, std::int32_t first,
                                std::int32_t last);
    // The objects of kinds first..last (9 at either end as above) of the object tree and of the
    // aerial list whose local bounds meet the frustum, tested in each object's own space (its
    // current state's world-to-object matrix); emptied first, in id order, each object once
    // however many sectors it overlaps. Serves the box and same-type selections
    // (map/GameMapFrustum.cpp).
    void QueryObjectsInFrustum(const math::frustrum& frustum, ObjectSet& out, std::int32_t first,
                               std::int32_t last);
    // For the patch loader: the objects of kinds 0-2 over the leaf re-place themselves;
    // RefreshObjectsAround also applies their changes.
    void FixPlacementAround(const MapLeaf& leaf);
    void RefreshObjectsAround(const MapLeaf& leaf);

    // ---- Sphere queries of the movement and blast code (map/GameMapSpheres.cpp) ----------------
    // Both empty the set first and fill it in id order.
    // The units of the object tree (kind 0; aerial ones are not in it) whose own spheres
    // (GetCachedPosition, GetRadius) meet the sphere, within math::Epsilon on the squared
    // distance.
    void CollectUnitsInSphere(const math::vec3& centre, float radius, ObjectSet& out);
    // As CollectUnitsInSphere, the set then holding only the units `keep(const MapObject&)`
    // answers true for (ObjectSet::AssignFoundKept): true, keeping every unit found, when
    // distinct units of one id were found. `keep` must not query the map; it is called for
    // every unit found, inline where the caller's test is.
    template <class Keep>
    bool CollectUnitsInSphere(const math::vec3& centre, float radius, ObjectSet& out, const Keep& keep) {
        return out.AssignFoundKept([&](const auto& add) { FindUnitsInSphere(centre, radius, add); }, keep);
    }
    // Gathers the units of the sectors that CollectUnitsInSphere walks for spheres of `radius`
    // centred anywhere in the rectangle x0..x1, z0..z1.
    void GatherUnits(float x0, float z0, float x1, float z1, float radius, UnitGathering& out);
    // What CollectUnitsInSphere(centre, radius, ...) would put in its set, as (id, unit) in the
    // set's order, when the gathering holds every sector that query walks and the tree has not
    // changed since; false otherwise, `found` emptied either way.
    bool CollectGatheredUnits(const UnitGathering& gathering, const math::vec3& centre, float radius,
                              std::vector<std::pair<std::int32_t, MapObject*>>& found) const;
    // Whether CollectGatheredUnits answers for that sphere.
    bool GatheringCovers(const UnitGathering& gathering, const math::vec3& centre, float radius) const;
    // The objects of the tree and of the aerial list whose bounds the sphere (centre x, y, z,
    // radius w) meets, as CollectObjectsInRadius finds them, that `keep` answers true for.
    void CollectObjectsInSphere(const math::vec4& sphere, ObjectSet& out,
                                const std::function<bool(const MapObject&)>& keep);
    // The objects a new object must not be placed into: those of the tree and of the aerial list
    // whose bounds the sphere (centre x, y, z, radius w) meets, tested in each object's own space,
    // without the short-lived and special ones (kinds 1 and 2); in id order.
    void CollectSolidObjectsInSphere(const math::vec4& sphere, ObjectSet& out);
    // A unit's sphere (its cached position or radius) changed: every sector holding it is
    // stamped (ObjectLeaf::UnitsStamp), so that no query's reuse of what it found before
    // misses the change.
    void MarkUnitSphereChanged(const MapObject& unit);

    // ---- Loading and saving: the map folder and its patches (MapSerial/GameMapPatches.cpp) ------
    // Clears the map and loads the one in `folder` ("map.dat"), which becomes the read folder.
    // Changed patches go to `workFolder` (its "edit/temp/"), a folder of the player's own that
    // trusted code opens: nothing is ever created in a mission folder. Throws on any failure;
    // the map is then not marked loaded.
    void Load(const poly::PolyContext& folder, const poly::PolyContext& workFolder);
    // A flat patch over the leaf of the kind InitialPatchType names, at DefGroundLevel with the
    // first terrain layer; owned by the caller. CreateDefaultPatch is the same.
    std::unique_ptr<BasePatch> CreatePatch(const MapLeaf& leaf);
    std::unique_ptr<BasePatch> CreateDefaultPatch(const MapLeaf& leaf);
    // Location 3 the work folder "edit/temp/", 4 the map's "patches/" (heights "edit/heights/");
    // the empty name for any other location.
    std::wstring GetPatchFileName(const MapLeaf& leaf, std::int32_t location) const;
    std::wstring GetHeightFileName(const MapLeaf& leaf, std::int32_t location) const;
    static std::wstring GetPatchFileName(std::int32_t index, std::int32_t location);
    static std::wstring GetHeightFileName(std::int32_t index, std::int32_t location);
    // The full load for display: a load that fails is reported (log and message box "Error
    // loading patch") and replaced by a default patch, so the leaf always has one.
    void LoadPatch(MapLeaf& leaf);
    // The load for decal cutting: the record without heights, meshes or neighbours, marked
    // Temporary; false, loading nothing, for a leaf in use, released, already temporary or
    // holding a patch. Failures propagate.
    bool LoadPatchData(MapLeaf& leaf);
    // The game's full load: records with their stored meshes, no heights from the map folder and
    // no tessellation. Failures throw "Error Loading Patch %i (%s)".
    void LoadPatchSimple(MapLeaf& leaf);
    // Writes the leaf's patch to the location, which becomes its LoadFrom and State; false,
    // changing nothing on the leaf, when that fails (logged once per leaf).
    bool SavePatch(MapLeaf& leaf, std::int32_t location);
    // The writing step of SavePatch: both files, or for a patch that is not relief, the removal
    // of a stale record. Throws on failure.
    void WritePatchFiles(MapLeaf& leaf, std::int32_t location);
    void ReleaseLeafPatch(MapLeaf& leaf);
    // Releases a Temporary leaf's patch and takes the leaf out of TemporaryPatches.
    void DropDataOnlyPatch(MapLeaf& leaf);

    // ---- Patch streaming (map/GameMapStreaming.cpp) ---------------------------------------------
    // Once per drawn frame, after the views were prepared: ticks the clock, releases the
    // patches no view has held for ReleaseDelay seconds (the game drops their changes, the
    // editor saves changed ones into the work folder first and keeps a patch whose save failed
    // until a later update manages), drops the temporary patches and refits a few sectors.
    void Update();
    void UpdateEditor();
    // One leaf of ReleasingPatches in the editor: true when it no longer needs watching.
    bool ReleaseCheckEditor(MapLeaf& leaf);
    // Releases the temporary patches loaded 10 s or more before `now`; leaves a view took over
    // leave the list with their patch.
    void UnloadTemporaryPatches(float now);
    // The clock's time in seconds.
    float Now() const { return Clock.ScaledSeconds; }

    // ---- Views and drawing (map/GameMapViews.cpp) -----------------------------------------------
    // The camera's view id (its Id, given the next free id when it has none); a camera
    // registered again keeps its id and its cache, and is marked changed. NextViewId moves on
    // in both cases.
    std::int32_t RegisterView(MapCamera* camera);
    // Throws common::failure "Cache[%d] not found" for an id never registered.
    ViewCache& GetView(std::int32_t id);
    // Releases every cache's patch counts and object references (without telling the
    // objects) and drops the caches; NextViewId is kept.
    void ClearViews();
    // Once per drawn frame for each view. When the camera moved: the visible patch leaves
    // (loading those not in memory), the visible sectors, decals filed for new patches; true.
    // When it did not: only the decal queue is worked; false. Then the render cache and the
    // object sets are rebuilt where the map's flags ask. A patch that fails to load passes its
    // failure out, the leaf already counted in the view.
    bool PrepareView(ViewCache& view);
    // As PrepareView with the editor's loader, rebuilding the visible patches' meshes after a
    // load so that their edges meet the new neighbours.
    bool PrepareViewEditor(ViewCache& view);
    void RebuildRenderCache();
    // Queues the visible patches' layer passes and draws the render cache.
    void Render(ViewCache& view);
    // The path grid's cells in the view, when there is a grid.
    void RenderGridDebug(ViewCache& view);

    // ---- Terrain queries (map/GameMapQueries.cpp) -----------------------------------------------
    // Of a point only x and z count. None throws; out values are left alone where no answer is
    // given. The simulation's queries (cell, ground, surface, composite, object-surface heights,
    // normals and terrain types) read only the path grid, the ground store and the objects, so
    // every peer answers alike; IntersectTerrain and UpdateCameraTarget follow the patches in
    // memory and serve drawing and picking.

    // On the map's x-z square, edges included.
    bool IsInside(const math::vec3& point) const;
    // The mean height of the path-grid cell; false without a grid.
    bool GetCellHeight(const math::vec3& point, float& height);
    // The cell's normal, left alone without a grid; always true (asked after GetCellHeight).
    bool GetCellNormal(const math::vec3& point, math::vec3& normal);
    // The stored ground (true), else the path grid's height (false); off the map or without a
    // grid SeaLevel (true).
    bool GetGroundHeight(const math::vec3& point, float& height);
    // As GetGroundHeight, never below SeaLevel: a grid answer is true when it lies under water.
    bool GetSurfaceHeight(const math::vec3& point, float& height);
    // The highest of the sources the flags ask for: 1 the stored ground, 2 the stored spline
    // meshes, 4 SeaLevel, 8 the surface objects. A source asked alone must answer; flag 1
    // without a stored ground logs "Base Height not found for x, z" and fails.
    bool GetHeight(const math::vec3& point, float& height, std::int32_t flags);
    // The path surface of the highest bridge over the point.
    bool GetObjectSurfaceHeight(const math::vec3& point, float& height);
    // The path grid's terrain type (0..15); 0 off the map or without a grid.
    std::int32_t GetTerrainType(const math::vec3& point);
    // The nearest hit on the patches in memory (mode `flags` of the patch intersections); false
    // when none is hit or the hit lies off the map (`hit` is written all the same: (0, 0, 0)
    // when nothing was hit).
    bool IntersectTerrain(const math::ray& ray, math::vec3& hit, std::int32_t flags);
    bool IntersectSeaLevel(const math::ray& ray, math::vec3& hit) const;
    // The view's Target: where its camera's line of sight meets the terrain, else the plane at
    // DefGroundLevel, else what IntersectTerrain wrote.
    void UpdateCameraTarget(ViewCache& view);
    // The object-tree leaf (sector) index under (x, z); -1 off the map.
    std::int32_t GetSectorIndex(float x, float z);
    // Sectors per side.
    std::int32_t GetSectorCount() const;
    // A sector's edge.
    static constexpr float GetLeafSize() { return ObjectQuadTree::SectorSize; }
    // `index` must be a sector index of this map.
    ObjectLeaf& GetObjectLeaf(std::int32_t index);
    std::int32_t GetPatchIndex(const MapLeaf& leaf) const;
    const Zone* GetZoneAt(float x, float z);
    const Zone* FindZone(const std::wstring& name) const;
    // The objects of the player (by owner id) filed in the sectors of the named zone, each once
    // and in id order, dead ones included; false (and nothing) for an unknown zone.
    bool CollectZoneObjects(const std::wstring& zoneName, std::int32_t playerId, std::vector<MapObjectPtr>& out);
    // The ground store's entry of the leaf's patch, taken from the leaf's patch when it holds a
    // full one, else read once from the patch's record (read failures are logged and leave the
    // path grid to answer).
    const GroundStore::Ground& GetGround(const MapLeaf& leaf);

    // ---- Ground decals (map/GameMapDecals.cpp) --------------------------------------------------
    // A mark on the ground for objects, shells and scripts: counted into the path-grid cell
    // under the position (at most four per cell), then made and queued for cutting, ahead of
    // others when its leaf is in view. Dropped without a word where there is no cell, the
    // ground is too steep (normal y not above 0.8), the cell is full or no leaf lies there; a
    // description that does not load passes its failure out, after the count.
    void AddTerrainDecal(const std::wstring& name, const math::vec3& position, float size, float rotation);
    // Cuts the decal's triangle list from the patches under its rectangle; a leaf at rest is
    // loaded for the cut (LoadPatchData) and joins TemporaryPatches. Load failures propagate.
    void CutDecal(Decal& decal);
    // Files the decal on the leaf under its position, if any.
    void FileDecal(Decal& decal);

    // ---- Selection (map/GameMapSelection.cpp) ---------------------------------------------------
    // Every object in the selection carries ObjectSelected; those that leave it through these
    // operations lose it.
    const ObjectSet& GetSelection() const { return Selection; }
    // The selected object of lowest id; the null object for none.
    MapObjectPtr GetFirstSelected() const;
    // Mode 0 select only, 1 toggle, 2 add, 3 remove; other modes do nothing.
    void Select(const MapObjectPtr& object, std::int32_t mode);
    void SelectOnly(const MapObjectPtr& object);
    void ToggleSelection(const MapObjectPtr& object);
    void ClearSelection();
    void AddToSelection(const std::vector<MapObjectPtr>& objects);
    void SetSelection(const std::vector<MapObjectPtr>& objects);
    void SetSelectedFlags(bool on);

    // ---- Members, in order -------------------------------------------------------------------
    ObjectLeaf* LeafCursor = nullptr;  // the next sector RefreshObjectLeaves fits
    poly::PolyContext MapContext;      // the map's folder, only read
    poly::PolyContext PatchContext;    // where the patch folders and the working copies lie
    TerrainLayerContainer Layers;
    quadtree::QuadTree<MapLeaf> PatchTree;
    ObjectQuadTree ObjectTree;
    common::GrowArray<MapLeaf> TemporaryPatches;  // loaded outside any view
    common::GrowArray<MapLeaf> ReleasingPatches;
    common::GrowArray<MapLeaf> VisiblePatches;
    ObjectBuckets ObjectIndex;    // every object on the map
    ObjectBuckets GlobalObjects;  // the aerial ones, which the object tree does not hold
    std::vector<MapObjectPtr> PendingAdds;
    std::vector<MapObjectPtr> PendingRemovals;
    ObjectSet Selection;
    TerrainMap::BlendParams BlendParameters;
    GridMap Paths;
    std::uint8_t TerrainLOD = 0;  // the low byte of the stored level of detail
    bool Prepared = false;
    DistanceModifier Distance;
    GroundStore Grounds;  // the simulation's ground per patch, kept until Clear
    float ReleaseDelay = 60.0f;  // seconds a patch stays after its last view left it
    common::Timer Clock{true};
    std::unique_ptr<LayerBlendEffectInstance> LayerBlend;
    std::unique_ptr<TerrainShadowGenInstance> ShadowGen;
    render::WaterDesc Water;
    std::unique_ptr<MapRenderCache> RenderCache;  // null until the render resources are made
    std::map<std::int32_t, ViewCache> Views;  // by view id
    std::int32_t NextViewId = 0;
    DecalContainer Decals;
    VisibilityTracker Visibility;
    ZoneContainer Zones;
    GameSplineContainer Splines;
    // One byte per patch, by leaf index: 0 relief, 1 ocean, 3 left to the editor loader.
    std::vector<std::uint8_t> PatchTypes;
    std::uint32_t Flags = NoPathGrid;

private:
    // Objects on the map.
    void InsertPendingObject(const MapObjectPtr& object);
    // Files the object in the sectors under its world box in that state (and shapes the path
    // grid).
    void InsertIntoTree(const MapObjectPtr& object, const ObjectState& state);
    void PlaceInTree(const MapObjectPtr& object, const PlacedObject& placement);
    void RemoveFromTree(const MapObjectPtr& object);
    // A move that leaves an object which does not shape the path grid in the very sectors it
    // is filed in, each holding it: its new placement is written there in place, which is what
    // re-filing it gives (a sector keeps its objects by kind and id). False, changing nothing,
    // for any other move.
    bool RefileInPlace(const MapObjectPtr& object);
    void NoteChanged(const MapObject& object);
    // The objects of kinds 0-2 in the sectors over the leaf, repeats included.
    std::vector<MapObjectPtr> CollectObjectsAround(const MapLeaf& leaf);
    // The walk of both CollectUnitsInSphere (below the class).
    template <class Add>
    void FindUnitsInSphere(const math::vec3& centre, float radius, const Add& add);
    // The sectors CollectUnitsInSphere walks for the sphere, and whether the gathering holds
    // them all and still answers for them.
    ObjectQuadTree::LeafRectangle UnitQuerySectors(const math::vec3& centre, float radius) const;
    bool GatheringAnswers(const UnitGathering& gathering, const ObjectQuadTree::LeafRectangle& walked) const;

    // Loading and saving.
    std::int32_t GetPatchType(const MapLeaf& leaf) const;
    // The patch read from a location's record (and, when `heights`, its height file), placed on
    // the leaf.
    std::unique_ptr<BasePatch> ReadPatch(const MapLeaf& leaf, std::int32_t location, bool heights);
    // The leaf's patch by its type and LoadFrom: read from its files (`full`: with its heights
    // and the whole record), made anew, or the sea.
    std::unique_ptr<BasePatch> MakeLeafPatch(const MapLeaf& leaf, bool full);
    // At the map's level of detail.
    void Tessellate(BasePatch& patch) const;
    // A new ocean patch placed on the leaf.
    std::unique_ptr<BasePatch> CreateOceanPatch(const MapLeaf& leaf);
    // Where the type is not yet known, the loaded patch's type becomes the leaf's.
    void LearnPatchType(const MapLeaf& leaf, const BasePatch& patch);
    // The full loaders' last step: the overlay effect, the patch in the leaf, the objects on it.
    void AttachPatch(MapLeaf& leaf, std::unique_ptr<BasePatch> patch);

    // Patch streaming.
    // Update's steps; `save` the editor's.
    void UpdateStreaming(bool save);
    bool ReleaseCheck(MapLeaf& leaf, float now, bool save);

    // Views.
    bool Prepare(ViewCache& view, bool editor);
    // The map's and the view's visible sectors; map flags 0x1 and 0x2 when the set changed.
    void CollectVisibleSectors(ViewCache& view);

    // Terrain queries; FillGround in MapSerial/GameMapGround.cpp.
    // The ground height under the point, and whether the path grid gave it (false: the stored
    // ground, or SeaLevel off the map or without a grid).
    bool GroundFromCells(const math::vec3& point, float& height);
    // GetGround's first visit of a patch.
    const GroundStore::Ground& FillGround(const MapLeaf& leaf);
};

// Units are filed in the sectors their bounds overlap, which hold their positions, while the
// test is on their own spheres: the sectors walked reach this far past the sphere, so that a
// unit of up to this radius standing in a sector the sphere misses is still found.
inline constexpr float kUnitSphereReach = ObjectQuadTree::SectorSize;

// The unit's own sphere meets the query's.
[[gnu::always_inline]] inline bool UnitSphereMeets(const math::vec3& centre, float radius, const MapObject& unit) {
    const float reach = radius + unit.GetRadius();
    return math::DistanceSq(centre, unit.GetCachedPosition()) <= reach * reach + math::Epsilon;
}

// Gives `add` every unit of the sectors walked whose sphere meets the query's, in the walk's
// order; nothing it calls queries the map. Out of line, so that its loops keep their registers
// apart from the caller's filter.
template <class Add>
[[gnu::noinline]] void GameMap::FindUnitsInSphere(const math::vec3& centre, float radius, const Add& add) {
    // Each unit's sphere lies in a line of its own, far from the others': the sectors are listed
    // and every unit's line fetched before the first is tested, so that the fetches overlap.
    static thread_local std::vector<const ObjectLeaf*> sectors;
    sectors.clear();
    ObjectTree.ForOccupiedLeaves(math::vec4(centre, radius + kUnitSphereReach), [](const ObjectLeaf& leaf) {
        sectors.push_back(&leaf);
        const std::int32_t end = leaf.Objects.KindStart[1];
        for (std::int32_t i = leaf.Objects.KindStart[0]; i < end; ++i) {
            __builtin_prefetch(leaf.Members[static_cast<std::size_t>(i)].Object);
        }
    });
    for (const ObjectLeaf* leaf : sectors) {
        const std::int32_t end = leaf->Objects.KindStart[1];
        for (std::int32_t i = leaf->Objects.KindStart[0]; i < end; ++i) {
            const SectorMember& member = leaf->Members[static_cast<std::size_t>(i)];
            if (UnitSphereMeets(centre, radius, *member.Object)) {
                add(member.Box.Id, member.Object);
            }
        }
    }
}

// Fills the renderer's war-fog hook from the game map (creating it) and the map settings;
// nothing without a renderer. The map clears the hook when it goes.
void RegisterWarFogSource();

}  // namespace map
