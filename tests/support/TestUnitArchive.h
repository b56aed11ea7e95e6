#pragma once
// The archive forms of the test unit families (TestUnits.h) and their registration under the
// real classes' keys ("Vehicle"/"VehicleSave", "Tank"/"TankSave", "Cannon"/"CannonSave"), as the
// class registration source does for the real classes; the soldier, whose real class exists,
// under keys of its own ("TestSoldier"/"TestSoldierSave"), so that an archive never names two
// classes by one key.

#include "GameComponents/GameObjects/UnitSerialization.h"
#include "TestUnits.h"

namespace testunits {

template <class X>
template <class Archive>
void TestUnitSaveState<X>::serialize(Archive& archive, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp(
        "UnitSave", boost::serialization::base_object<objects::UnitSaveState>(*this));
}

template <class X, class Desc, std::int32_t TypeId, std::uint32_t Flags>
template <class Archive>
void TestUnit<X, Desc, TypeId, Flags>::serialize(Archive& archive, unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

}  // namespace testunits

BOOST_CLASS_EXPORT_KEY2(testunits::Vehicle, "Vehicle")
BOOST_CLASS_EXPORT_KEY2(testunits::Tank, "Tank")
BOOST_CLASS_EXPORT_KEY2(testunits::Soldier, "TestSoldier")
BOOST_CLASS_EXPORT_KEY2(testunits::Cannon, "Cannon")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Vehicle>, "VehicleSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Tank>, "TankSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Soldier>, "TestSoldierSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Cannon>, "CannonSave")

namespace testunits {

// The four families' creators and archive pointer forms, once.
inline void RegisterTestUnitArchives() {
    static const bool done = [] {
        objects::ExportObjectClasses(
            poly::ClassList<Vehicle, Tank, Soldier, Cannon, TestUnitSaveState<Vehicle>, TestUnitSaveState<Tank>,
                            TestUnitSaveState<Soldier>, TestUnitSaveState<Cannon>>());
        RegisterTestUnits();
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace testunits
