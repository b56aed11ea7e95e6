#pragma once
// What a source that reads or writes the towed gun's records includes: their class versions
// and the archive forms of the state and the save record (defined in CannonState.cpp).

#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/GameObjects/vehicles/CannonState.h"

BOOST_CLASS_VERSION(objects::CannonState, 2)
BOOST_CLASS_VERSION(objects::CannonSaveState, 0)

namespace objects {

template <class Archive>
void serialize(Archive& archive, CannonState& state, const unsigned int version);
template <class Archive>
void serialize(Archive& archive, CannonSaveState& save, const unsigned int version);

}  // namespace objects
