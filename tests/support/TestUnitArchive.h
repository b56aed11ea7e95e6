#pragma once
// The archive forms of the test unit families (TestUnits.h) and their registration, as the class
// registration source does for the real classes; all of them, whose real classes exist, under
// keys of their own ("TestVehicle"/"TestVehicleSave", "TestTank", "TestSoldier", "TestCannon"
// ...), so that an archive never names two classes by one key.

#include "GameComponents/GameObjects/units/UnitSerialization.h"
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

BOOST_CLASS_EXPORT_KEY2(testunits::Vehicle, "TestVehicle")
BOOST_CLASS_EXPORT_KEY2(testunits::Tank, "TestTank")
BOOST_CLASS_EXPORT_KEY2(testunits::Soldier, "TestSoldier")
BOOST_CLASS_EXPORT_KEY2(testunits::Cannon, "TestCannon")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Vehicle>, "TestVehicleSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Tank>, "TestTankSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Soldier>, "TestSoldierSave")
BOOST_CLASS_EXPORT_KEY2(testunits::TestUnitSaveState<testunits::Cannon>, "TestCannonSave")

namespace testunits {

// The four families' creators, and their archive pointer forms once.
inline void RegisterTestUnitArchives() {
    static const bool exported = [] {
        objects::ExportObjectClasses(
            poly::ClassList<Vehicle, Tank, Soldier, Cannon, TestUnitSaveState<Vehicle>, TestUnitSaveState<Tank>,
                            TestUnitSaveState<Soldier>, TestUnitSaveState<Cannon>>());
        return true;
    }();
    static_cast<void>(exported);
    RegisterTestUnits();
}

}  // namespace testunits
