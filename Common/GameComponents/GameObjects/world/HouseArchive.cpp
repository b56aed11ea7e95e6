// The house's records: the object (version 1: "Leaf", then "Garrison"), its state (version 1)
// and its save record. The garrison's members travel as object pointers inside the house's
// record; RestoreFromSaveState seats them in the house again.

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/GameObjects/world/House.h"

BOOST_CLASS_EXPORT_KEY2(objects::House, "House")
BOOST_CLASS_EXPORT_KEY2(objects::HouseSaveState, "HouseSave")
BOOST_CLASS_VERSION(objects::House, 1)
BOOST_CLASS_VERSION(objects::HouseState, 1)

namespace objects {

template <class Archive>
void serialize(Archive& archive, HouseState& state, const unsigned int version) {
    SerializeFamilyState<StandingObjectState>(archive, state, version, L"HouseState");
}

template <class Archive>
void serialize(Archive& archive, HouseSaveState& save, const unsigned int version) {
    SerializeFamilySave<StandingObjectSaveState>(archive, save, version, L"HouseSave");
}

template <class Archive>
void House::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<House>(version, L"House");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    if (version >= 1) {
        SerializeCargo(archive, *this, "Garrison", Garrison);
    }
}

void House::ExportArchive() { ExportObjectClasses(poly::ClassList<House, HouseSaveState>()); }

}  // namespace objects
