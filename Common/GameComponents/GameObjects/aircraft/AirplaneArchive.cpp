// The airplane's records: the airplane itself, its state and its save record. The flight state,
// the leg and the airplane's own members are stored from the state's version 2 and the
// airplane's version 3, and taken back only by a saved game's airplane.

#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"

BOOST_CLASS_EXPORT_KEY2(objects::Airplane, "Airplane")
BOOST_CLASS_EXPORT_KEY2(objects::AirplaneSaveState, "AirplaneSave")
BOOST_CLASS_VERSION(objects::Airplane, 3)
BOOST_CLASS_VERSION(objects::AirplaneState, 2)
BOOST_CLASS_VERSION(objects::AirplaneSaveState, 0)

namespace objects {

namespace {

// Version 1 holds the unit's state alone; version 2 the flight's fields after it.
constexpr FamilyStateRule AirplaneStateRule{2, 1};

}  // namespace

template <class Archive>
void serialize(Archive& archive, AirplaneState& state, const unsigned int version) {
    SerializeFamilyState<UnitState, AirplaneStateRule>(archive, state, version, L"AirplaneState");
    if (version >= 2) {
        archive& boost::serialization::make_nvp("FlightState", state.FlightState);
        archive& boost::serialization::make_nvp("LegDirection", state.LegDirection);
        archive& boost::serialization::make_nvp("VerticalSpeed", state.VerticalSpeed);
        archive& boost::serialization::make_nvp("Roll", state.Roll);
        if constexpr (Archive::is_loading::value) {
            // A mission's airplane is airborne without a task, as version 1 read it; a saved
            // game's goes on where it was, its flight state one it can be in.
            if (!GameObject::Resuming || state.FlightState < Airplane::Parked ||
                state.FlightState > Airplane::TaxiToParking) {
                KeepOnlyLayer<UnitState>(state);
            }
        }
    }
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
    // From version 3 the running members: the attack run's aim, the placement on the base and
    // the base by its id. A mission's airplane reads and drops them.
    if (version >= 3) {
        math::vec3 attackPoint = AttackPoint;
        float bombRunLength = BombRunLength;
        math::mat4x4 baseRelative = BaseRelativeMatrix;
        std::int32_t base = SavedLinkId(HasBase() ? Base : GameObjectPtr());
        archive& boost::serialization::make_nvp("AttackPoint", attackPoint);
        archive& boost::serialization::make_nvp("BombRunLength", bombRunLength);
        archive& boost::serialization::make_nvp("BaseRelativeMatrix", baseRelative);
        archive& boost::serialization::make_nvp("Base", base);
        if constexpr (Archive::is_loading::value) {
            if (Resuming) {
                AttackPoint = attackPoint;
                BombRunLength = bombRunLength;
                BaseRelativeMatrix = baseRelative;
                if (auto* save = dynamic_cast<AirplaneSaveState*>(SaveState.get())) {
                    save->RunningRead = true;
                    save->Base = base;
                }
            }
        }
    }
}

void Airplane::PostLoad() {
    const auto* save = dynamic_cast<const AirplaneSaveState*>(SaveState.get());
    if (save != nullptr && save->RunningRead && save->Base != 0) {
        const GameObjectPtr base = SavedLinkObject(save->Base);
        // Only a unit can be a base; a damaged id leaves the airplane without one.
        if (dynamic_cast<const Unit*>(base.get()) != nullptr && base.get() != this) {
            SetBase(base);
        } else {
            debug::LogFormatLine(common::format(L"Airplane %d (%s): Base %d dropped") % Id % Name % save->Base);
        }
    }
    Unit::PostLoad();
}

void Airplane::ExportArchive() { ExportObjectClasses(poly::ClassList<Airplane, AirplaneSaveState>()); }

}  // namespace objects
