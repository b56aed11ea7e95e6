#pragma once
// What a source that reads or writes the soldier's records includes: their keys, class versions
// and the archive forms of its state and save record (defined in SoldierArchive.cpp for the game's
// archives).

#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"

// Every source that writes or reads them must see their keys.
BOOST_CLASS_EXPORT_KEY2(objects::Soldier, "Soldier")
BOOST_CLASS_EXPORT_KEY2(objects::SoldierSaveState, "SoldierSave")
BOOST_CLASS_VERSION(objects::Soldier, 2)
BOOST_CLASS_VERSION(objects::SoldierState, 0)
BOOST_CLASS_VERSION(objects::SoldierSaveState, 0)

namespace objects {

template <class Archive>
void serialize(Archive& archive, SoldierState& state, const unsigned int version);
template <class Archive>
void serialize(Archive& archive, SoldierSaveState& save, const unsigned int version);

}  // namespace objects
