#pragma once
// What the map knows of a game object. The map cannot include the object model, so its
// indexes, sectors, selection and queries reach objects through this role interface;
// objects::GameObject implements it (tests implement their own in tests/support/). It holds
// exactly the operations the map calls; the map reads an object's data only through these
// getters, and the units' spheres, which the sphere walks read of many units, from the
// members the object keeps in its front line.
//
// Counted through a virtual common::basic_counted, so that an object implementing other roles
// as well keeps one count. None of the operations throws. They are grouped below by the part of
// the map that calls them.

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/SortedPtrSet.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Segment.h"
#include "GameComponents/map/ObjectState.h"

namespace managers {
class InstancingManager;
}
namespace models {
class ModelInstance;
}
namespace render {
class LineBatch;
}

namespace map {

// The bits of an object's flags that the map reads or writes.
enum ObjectFlag : std::uint32_t {
    ObjectUnit = 0x1,
    ObjectRemoved = 0x10,  // queued for removal from the map
    ObjectDrawable = 0x20,
    ObjectCargo = 0x40,
    ObjectAerial = 0x80,  // kept outside the object tree
    ObjectNextStateChanged = 0x2000,
    ObjectSelected = 0x4000,
    ObjectVisible = 0x200000,
    ObjectPlacementChanged = 0x20000000,
};

// The bit of the second flag word that lets the segment pick find the object.
inline constexpr std::uint32_t ObjectPickable = 0x4;

// The class id that makes a unit shape the path grid as a static object does.
inline constexpr std::int32_t ShapingUnitLeafId = 11;

// The sectors of a map's object tree an object was last filed in, which the tree keeps for
// units so that a unit's change of sphere stamps exactly those sectors without looking for them:
// the build of the tree they belong to (0 for none) and the columns and rows they span. A copy
// of an object is filed nowhere.
struct FiledSectors {
    std::uint64_t Tree = 0;
    std::int32_t X0 = 0;
    std::int32_t X1 = -1;
    std::int32_t Z0 = 0;
    std::int32_t Z1 = -1;

    FiledSectors() = default;
    FiledSectors(const FiledSectors&) {}
    FiledSectors& operator=(const FiledSectors&) { return *this; }
};

class MapObject : public virtual common::basic_counted {
public:
    // ---- Sphere queries: CollectUnitsInSphere reads these of the units it finds, first of all
    // the object's members so that its walk reads one line of each unit.
    // The sphere other units' movement tests see the object as: a unit keeps the position its
    // last motion step started from and its movement radius here (KeepsSphere); any other
    // object stands at its current position, a point.
    math::vec3 CachedPosition;
    float Radius = 0.0f;
    bool KeepsSphere = false;

    math::vec3 GetCachedPosition() const {
        return KeepsSphere ? CachedPosition : CurrentState().Transformation.GetPosition();
    }
    float GetRadius() const { return Radius; }

    // ---- Identity and flags: the object index and its flushes, and the selection, call these.
    // Unique among the objects in play, 0 for the null object; fixed while the object is
    // indexed.
    virtual std::int32_t GetId() const = 0;
    // The object's run in the map's indexes: 0..6, 7 for the null object; fixed while the
    // object is indexed.
    virtual std::int32_t GetKind() const = 0;
    // May be empty; compared exactly.
    virtual const std::wstring& GetName() const = 0;
    // The type id of the object's class.
    virtual std::int32_t GetLeafId() const = 0;

    virtual std::uint32_t GetFlags() const = 0;
    // Sets the mask's bits when `on`, clears them otherwise.
    virtual void SetFlags(std::uint32_t mask, bool on) = 0;
    virtual std::uint32_t GetFlags2() const = 0;

    // ---- Epoch state: the flushes, the sectors and the patch loader's re-placing call these.
    // The state of the epoch last applied; its placement is where the object is drawn.
    virtual const ObjectState& CurrentState() const = 0;
    // The state the running epoch writes; ApplyChanges makes it the current one.
    virtual const ObjectState& NextState() const = 0;
    // In object space.
    virtual math::box GetLocalBounds() const = 0;
    // Re-places the object on the ground at its position.
    virtual void FixPlacement() = 0;
    // Marks the placement pending, then FixPlacement.
    virtual void ForceFixPlacement() = 0;
    // Brings the drawn placement and animation to the current frame.
    virtual void UpdateAnimationNow() = 0;
    // Publishes the next state; a changed placement is first re-filed in the map
    // (GameMap::UpdateObject).
    virtual void ApplyChanges() = 0;

    // ---- Path grid: RecomputeCells calls these for the cells the object covers.
    // What the object's description makes of the path-grid cells it covers: the sight it lets
    // through (0..1) and how much it hinders vehicles and infantry (0..100).
    virtual float GetTransparency() const = 0;
    virtual std::int32_t GetVehiclePassability() const = 0;
    virtual std::int32_t GetHumanPassability() const = 0;

    // ---- Picking: the picks, TraceRay and the object-surface height queries call these.
    // The ray against a drawable object that is not transient nor removed; `position` receives
    // the object's position.
    virtual bool IntersectRay(const math::ray& ray, math::vec3& position) = 0;
    // The ray against the object whatever its flags and kind; `position` as above.
    virtual bool IntersectSegment(const math::ray& ray, math::vec3& position) = 0;
    // The segment against the object's model: the model part hit (-1 for none in particular)
    // and the world point where it is hit. False for a transient object or one without a model.
    virtual bool IntersectModel(const math::segment& segment, std::int32_t& part,
                                math::vec3& point) = 0;
    // The object's model, whose path surface (in model space) the height queries stand on;
    // null for an object without a model.
    virtual const models::ModelInstance* GetModelInstance() const = 0;
    // The owner's alliance; 0 for none.
    virtual std::int32_t GetAllianceId() const = 0;
    // The owner's id; 0 for a neutral object, which sees for no one.
    virtual std::int32_t GetPlayerId() const = 0;

    // ---- Drawing: the views and their caches call these from their passes.
    virtual void Render() = 0;
    virtual void RenderShadow() = 0;
    virtual void RenderDebug(render::LineBatch& lines) = 0;
    virtual void RenderDebugModel() = 0;
    // Hands the object's instanced subsets to a view's manager.
    virtual void RenderInto(managers::InstancingManager& instancing) = 0;
    // One more, or one fewer, view holds the object in its sets.
    virtual void AddViewer() = 0;
    virtual void RemoveViewer() = 0;

    // The map's record of where it filed the object, which only the map's object tree writes
    // (ObjectQuadTree::NoteUnitSectors): bookkeeping of the map, not of the object's state.
    virtual FiledSectors& SectorsFiledIn() const = 0;
};

using MapObjectPtr = common::counted_ptr<MapObject>;

struct MapObjectIdKey {
    std::int32_t operator()(const MapObject& object) const { return object.GetId(); }
};
// The map's object sets: in id order, each object once.
using ObjectSet = common::SortedPtrSet<MapObject, MapObjectIdKey>;

// The null object, which every failed lookup of the map returns instead of an empty pointer.
// The object manager registers it; until then the lookups answer an empty pointer.
void SetNullObject(MapObjectPtr object);
MapObjectPtr GetNullObject();

}  // namespace map
