#pragma once
// What a source that reads or writes the soldier's records includes: their class versions and the
// archive forms of its state and save record (defined in SoldierArchive.cpp for the game's
// archives).

#include "GameComponents/GameObjects/Soldier.h"
#include "GameComponents/GameObjects/UnitSerialization.h"

BOOST_CLASS_VERSION(objects::Soldier, 1)
BOOST_CLASS_VERSION(objects::SoldierState, 0)
BOOST_CLASS_VERSION(objects::SoldierSaveState, 0)

namespace objects {

template <class Archive>
void serialize(Archive& archive, SoldierState& state, const unsigned int version);
template <class Archive>
void serialize(Archive& archive, SoldierSaveState& save, const unsigned int version);

}  // namespace objects
