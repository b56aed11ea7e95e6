#pragma once
// What a source that reads or writes unit records includes: the class versions of the unit's
// records and the archive forms of its state and save record (defined in UnitArchive.cpp for the
// game's archives). The unit record and its cargo lists are members of their classes.

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/units/Cargo.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"

BOOST_CLASS_VERSION(objects::UnitState, 3)
BOOST_CLASS_VERSION(objects::UnitSaveState, 0)
BOOST_CLASS_VERSION(objects::Cargo, 3)
BOOST_CLASS_VERSION(objects::Unit, 6)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(objects::Unit)

namespace objects {

// The callbacks a unit's movement, aiming and services report to, as a saved game's running
// state names them: by their place in these lists (0 for none; UnitArchive.cpp holds the unit's
// own). A family above the unit adds its own at start-up, and only the soldier does, so that the
// places never depend on the order of start-up (SoldierArchive.cpp).
std::vector<Unit::ResultCallback>& SavedResultCallbacks();
std::vector<Unit::AimResultCallback>& SavedAimCallbacks();

template <class Archive>
void serialize(Archive& archive, UnitState& state, const unsigned int version);
template <class Archive>
void serialize(Archive& archive, UnitSaveState& save, const unsigned int version);

// The cargo list `cargo` of `owner` under `name`; read, the list is told to the read guard first.
template <class Archive>
void SerializeCargo(Archive& archive, GameObject& owner, const char* name, Cargo& cargo) {
    if constexpr (Archive::is_loading::value) {
        ReadObjects::Linked(owner, cargo.Members);
    }
    archive& boost::serialization::make_nvp(name, cargo);
    if constexpr (Archive::is_loading::value) {
        SeatRecords::Changed();
        // Only a damaged or crafted file closes a ring; its member is dropped, the rest stay.
        for (const GameObjectPtr& ring : ReadObjects::TakeRings(owner, cargo.Members)) {
            debug::LogFormatLine(common::format(L"%s %d (%s): member %d dropped") %
                                 (dynamic_cast<const Unit*>(&owner) != nullptr ? L"Unit" : L"Object") % owner.Id %
                                 owner.Name % ring->Id);
        }
    }
}

}  // namespace objects
