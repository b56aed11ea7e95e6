// The airplane's records: the airplane itself, its state and its save record. The flight state,
// the leg and the airplane's own members are not stored.

#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"

BOOST_CLASS_EXPORT_KEY2(objects::Airplane, "Airplane")
BOOST_CLASS_EXPORT_KEY2(objects::AirplaneSaveState, "AirplaneSave")
BOOST_CLASS_VERSION(objects::Airplane, 2)
BOOST_CLASS_VERSION(objects::AirplaneState, 1)
BOOST_CLASS_VERSION(objects::AirplaneSaveState, 0)

namespace objects {

template <class Archive>
void serialize(Archive& archive, AirplaneState& state, const unsigned int version) {
    SerializeFamilyState<UnitState>(archive, state, version, L"AirplaneState");
}

template <class Archive>
void serialize(Archive& archive, AirplaneSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"AirplaneSave");
}

template <class Archive>
void Airplane::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Airplane>(version, L"Airplane");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    // Version 1 kept whether the airplane was dead; the flags say so now.
    if constexpr (Archive::is_loading::value) {
        if (version == 1) {
            bool dead = false;
            archive& boost::serialization::make_nvp("IsDead", dead);
        }
    }
}

void Airplane::ExportArchive() { ExportObjectClasses(poly::ClassList<Airplane, AirplaneSaveState>()); }

}  // namespace objects
