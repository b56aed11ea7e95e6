#pragma once
// What the map knows of a game object. The map cannot include the object model, so its
// indexes, sectors and camera reach objects through this role interface; objects::GameObject
// implements it (tests implement their own in tests/support/). It holds exactly the operations
// the map calls; the map reads an object's data only through these getters.
//
// Counted through a virtual common::basic_counted, so that an object implementing other roles
// as well keeps one count. None of the operations throws.

#include <cstdint>
#include <string>

#include "BaseComponents/Counted.h"
#include "GameComponents/map/ObjectState.h"

namespace map {

class MapObject : public virtual common::basic_counted {
public:
    // Unique among the objects in play, 0 for the null object; fixed while the object is
    // indexed.
    virtual std::int32_t GetId() const = 0;
    // The object's run in the map's indexes: 0..6, 7 for the null object; fixed while the
    // object is indexed.
    virtual std::int32_t GetKind() const = 0;
    // May be empty; compared exactly.
    virtual const std::wstring& GetName() const = 0;
    // The state of the epoch last applied; its placement is where the object is drawn.
    virtual const ObjectState& CurrentState() const = 0;
};

using MapObjectPtr = common::counted_ptr<MapObject>;

// The null object, which every failed lookup of the map returns instead of an empty pointer.
// The object manager registers it; until then the lookups answer an empty pointer.
void SetNullObject(MapObjectPtr object);
MapObjectPtr GetNullObject();

}  // namespace map
