#pragma once
// What the sources that read or write the records a unit desc holds include, beside
// DescSerialization.h: the class versions of the unit's sub-records and of the armament's. Every
// translation unit that serializes one of them must see the same versions.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "GameComponents/descs/UnitDesc.h"

BOOST_CLASS_VERSION(objects::ArmamentDesc, 6)
BOOST_CLASS_VERSION(objects::ArmamentDesc::TurretDescriptor, 3)
BOOST_CLASS_VERSION(objects::ArmamentDesc::GunDescriptor, 10)
BOOST_CLASS_VERSION(objects::CargoDescription, 1)
BOOST_CLASS_VERSION(struct objects::UnitDesc::Armor, 1)
BOOST_CLASS_VERSION(objects::UnitDesc::TerrainDescriptor, 1)
BOOST_CLASS_VERSION(objects::UnitDesc::TraceDescriptor, 0)
BOOST_CLASS_VERSION(objects::UnitDesc::ExhaustDescriptor, 0)
BOOST_CLASS_VERSION(objects::UnitDesc::TracerSpawnDescriptor, 0)
BOOST_CLASS_VERSION(struct objects::UnitDesc::AcknowledgeSound, 10)
BOOST_CLASS_VERSION(struct objects::UnitDesc::UnitSound, 1)

namespace descs {

// An item of an old record that no member holds any more: read into a temporary and dropped.
template <class T, class Archive>
void DropItem(Archive& archive, const char* name) {
    if constexpr (Archive::is_loading::value) {
        T value{};
        archive >> boost::serialization::make_nvp(name, value);
    }
}

}  // namespace descs
