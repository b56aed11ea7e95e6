#pragma once
// What every source file that reads or writes desc records includes, and only those (it brings
// in the archive library): the class versions and archive class keys of all desc records, the
// version rule, and the instantiation of a record body for the four archive kinds. Each
// translation unit that serializes a desc record, or a record that holds one as its base, must
// see the same versions and keys, so they live here and nowhere else.
//
// A record is one `serialize` member for reading and writing, XML and binary alike. It starts
// with BeginRecord: the version check, then the record of the base class as one item ("BasicDesc",
// "GameObjectDesc" or "BaseType", as the class fixes), then the class's own items. Reading
// branches on the stored version and accepts every version from 0 to the current one; a newer
// record is refused with common::failure naming the record, since its items cannot be known.
// Writing always writes the current version.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "GameComponents/managers/TimeManager.h"

namespace descs {
class BasicDesc;
}

namespace objects {
class GameObjectDesc;
class UnitDesc;
class StandingObjectDesc;
class SpecialObjectDesc;
class ShellObjectDesc;
class AirfieldDesc;
class AirplaneDesc;
class BridgeDesc;
class CannonDesc;
class DetonationDesc;
class EffectDesc;
class HarborDesc;
class HouseDesc;
class MineDesc;
class ObstacleDesc;
class RuinDesc;
class ShellDesc;
class ShipDesc;
class SoldierDesc;
class StandDesc;
class SubmarineDesc;
class TankDesc;
class TorpedoDesc;
class TracerDesc;
class TrainDesc;
class TreeDesc;
class TrenchDesc;
class TriggerDesc;
class VehicleDesc;
class WeaponDesc;
}  // namespace objects

// Current record versions.
BOOST_CLASS_VERSION(descs::BasicDesc, 3)
BOOST_CLASS_VERSION(objects::GameObjectDesc, 18)
BOOST_CLASS_VERSION(objects::UnitDesc, 40)
BOOST_CLASS_VERSION(objects::StandingObjectDesc, 0)
BOOST_CLASS_VERSION(objects::SpecialObjectDesc, 0)
BOOST_CLASS_VERSION(objects::ShellObjectDesc, 0)
BOOST_CLASS_VERSION(objects::AirfieldDesc, 0)
BOOST_CLASS_VERSION(objects::AirplaneDesc, 12)
BOOST_CLASS_VERSION(objects::BridgeDesc, 0)
BOOST_CLASS_VERSION(objects::CannonDesc, 3)
BOOST_CLASS_VERSION(objects::DetonationDesc, 5)
BOOST_CLASS_VERSION(objects::EffectDesc, 1)
BOOST_CLASS_VERSION(objects::HarborDesc, 0)
BOOST_CLASS_VERSION(objects::HouseDesc, 6)
BOOST_CLASS_VERSION(objects::MineDesc, 0)
BOOST_CLASS_VERSION(objects::ObstacleDesc, 0)
BOOST_CLASS_VERSION(objects::RuinDesc, 2)
BOOST_CLASS_VERSION(objects::ShellDesc, 1)
BOOST_CLASS_VERSION(objects::ShipDesc, 2)
BOOST_CLASS_VERSION(objects::SoldierDesc, 9)
BOOST_CLASS_VERSION(objects::StandDesc, 1)
BOOST_CLASS_VERSION(objects::SubmarineDesc, 0)
BOOST_CLASS_VERSION(objects::TankDesc, 0)
BOOST_CLASS_VERSION(objects::TorpedoDesc, 0)
BOOST_CLASS_VERSION(objects::TracerDesc, 0)
BOOST_CLASS_VERSION(objects::TrainDesc, 1)
BOOST_CLASS_VERSION(objects::TreeDesc, 1)
BOOST_CLASS_VERSION(objects::TrenchDesc, 0)
BOOST_CLASS_VERSION(objects::TriggerDesc, 0)
BOOST_CLASS_VERSION(objects::VehicleDesc, 2)
BOOST_CLASS_VERSION(objects::WeaponDesc, 5)

// Archive class keys: what a desc file records for the class of its "Desc" item. The pointer
// readers and writers are made by descs::RegisterDescArchiveKeys.
BOOST_CLASS_EXPORT_KEY2(objects::AirfieldDesc, "AirfieldDesc")
BOOST_CLASS_EXPORT_KEY2(objects::AirplaneDesc, "AirplaneDesc")
BOOST_CLASS_EXPORT_KEY2(objects::BridgeDesc, "BridgeDesc")
BOOST_CLASS_EXPORT_KEY2(objects::CannonDesc, "CannonDesc")
BOOST_CLASS_EXPORT_KEY2(objects::DetonationDesc, "DetonationDesc")
BOOST_CLASS_EXPORT_KEY2(objects::EffectDesc, "EffectDesc")
BOOST_CLASS_EXPORT_KEY2(objects::HarborDesc, "HarborDesc")
BOOST_CLASS_EXPORT_KEY2(objects::HouseDesc, "HouseDesc")
BOOST_CLASS_EXPORT_KEY2(objects::MineDesc, "MineDesc")
BOOST_CLASS_EXPORT_KEY2(objects::ObstacleDesc, "ObstacleDesc")
BOOST_CLASS_EXPORT_KEY2(objects::RuinDesc, "RuinDesc")
BOOST_CLASS_EXPORT_KEY2(objects::ShellDesc, "ShellDesc")
BOOST_CLASS_EXPORT_KEY2(objects::ShipDesc, "ShipDesc")
BOOST_CLASS_EXPORT_KEY2(objects::SoldierDesc, "SoldierDesc")
BOOST_CLASS_EXPORT_KEY2(objects::StandDesc, "StandDesc")
BOOST_CLASS_EXPORT_KEY2(objects::SubmarineDesc, "SubmarineDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TankDesc, "TankDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TorpedoDesc, "TorpedoDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TracerDesc, "TracerDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TrainDesc, "TrainDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TreeDesc, "TreeDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TrenchDesc, "TrenchDesc")
BOOST_CLASS_EXPORT_KEY2(objects::TriggerDesc, "TriggerDesc")
BOOST_CLASS_EXPORT_KEY2(objects::VehicleDesc, "VehicleDesc")
BOOST_CLASS_EXPORT_KEY2(objects::WeaponDesc, "WeaponDesc")

namespace descs {

using common::CheckRecordVersion;

// The start of the record of `desc`: the version check under the record's name, then the
// record of `Base` (a base class, not always the direct one) as the item `baseItem`.
template <class Base, class Archive, class Desc>
void BeginRecord(Archive& archive, unsigned int version, Desc& desc, const char* baseItem,
                 const wchar_t* record) {
    CheckRecordVersion<Desc>(version, record);
    archive& boost::serialization::make_nvp(baseItem, boost::serialization::base_object<Base>(desc));
}

// Lists use the archive library's collection form ("count", then one "item" per element).
// Reading refuses a count beyond this before anything is allocated and grows the list item by
// item, so a count larger than the data left fails at the end of the file.
inline constexpr std::size_t MaxListItems = std::size_t(1) << 16;

template <class Archive, class T>
void SerializeList(Archive& archive, const char* name, std::vector<T>& items) {
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<T> checked(items, MaxListItems, L"a desc");
        archive >> boost::serialization::make_nvp(name, checked);
    } else {
        archive << boost::serialization::make_nvp(name, items);
    }
}

// A list of an old record that no member holds any more: read, bounded as above, and dropped.
template <class T, class Archive>
void DropList(Archive& archive, const char* name) {
    if constexpr (Archive::is_loading::value) {
        std::vector<T> items;
        SerializeList(archive, name, items);
    }
}

// The clock's XML and binary forms of times and rates are the same float, under the item name.
// A duration held in epochs, stored as float seconds (read back truncated toward zero).
template <class Archive>
void SerializeTime(Archive& archive, const char* name, std::int32_t& epochs) {
    if constexpr (Archive::is_loading::value) {
        managers::TimeManager::LoadTimeXml(archive, name, epochs);
    } else {
        managers::TimeManager::SaveTimeXml(archive, name, epochs);
    }
}

// A rate held per epoch, stored as a float per second.
template <class Archive>
void SerializeRate(Archive& archive, const char* name, float& perEpoch) {
    if constexpr (Archive::is_loading::value) {
        managers::TimeManager::LoadRateXml(archive, name, perEpoch);
    } else {
        managers::TimeManager::SaveRateXml(archive, name, perEpoch);
    }
}

}  // namespace descs

// Compiles the record body of class T, declared as a private member template `serialize` with
// boost::serialization::access as a friend, for the archives desc files use. Used at global
// scope in the class's own source file, after the body.
#define DESCS_ARCHIVE_BODIES(T)                                                                  \
    template void T::serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&,       \
                                                             unsigned int);                       \
    template void T::serialize<poly::CheckedXmlIArchive>(poly::CheckedXmlIArchive&,               \
                                                         unsigned int);                           \
    template void T::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&,       \
                                                             unsigned int);                       \
    template void T::serialize<poly::CheckedBinaryIArchive>(poly::CheckedBinaryIArchive&,         \
                                                            unsigned int);                        \
    template void T::serialize<boost::archive::binary_oarchive>(boost::archive::binary_oarchive&, \
                                                                unsigned int);
