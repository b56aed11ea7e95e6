/*
 * Keeps one process-wide null object in a function-local static, which starts empty and is
 * replaced through SetNullObject.
 */
#include "GameComponents/map/MapObject.h"

#include <utility>

namespace map {

namespace {

MapObjectPtr& NullObject() {
    static MapObjectPtr object;
    return object;
}

}  // namespace

void SetNullObject(MapObjectPtr object) { NullObject() = std::move(object); }

MapObjectPtr GetNullObject() { return NullObject(); }

}  // namespace map
