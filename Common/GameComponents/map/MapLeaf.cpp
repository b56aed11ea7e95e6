/*
 * Defines the leaf's constructors, destructor and DeletePatch where BasePatch is included, since
 * the unique_ptr needs the complete type to delete the patch.
 */
#include "GameComponents/map/MapLeaf.h"

#include "GameComponents/map/BasePatch.h"

namespace map {

MapLeaf::MapLeaf(std::uint8_t loadFrom) : State(loadFrom), LoadFrom(loadFrom) {}

MapLeaf::MapLeaf(const MapLeaf& other)
    : Box(other.Box),
      State(other.State),
      LoadFrom(other.LoadFrom),
      Temporary(other.Temporary),
      TemporaryTime(other.TemporaryTime) {}

MapLeaf::~MapLeaf() = default;

void MapLeaf::DeletePatch() {
    Patch.reset();
}

}  // namespace map
