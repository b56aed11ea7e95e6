// The archive forms of the towed gun's state ("UnitState", as every unit state, then from
// version 2 "CrewState") and save record ("UnitSave", then "BattleState").

#include "GameComponents/GameObjects/vehicles/CannonState.h"

#include "BaseComponents/poly/BinaryOArchive.h"
#include "GameComponents/GameObjects/vehicles/CannonArchive.h"

namespace objects {

template <class Archive>
void serialize(Archive& archive, CannonState& state, const unsigned int version) {
    // Version 2 adds the crew's state after the unit's.
    constexpr FamilyStateRule rule{2, 1};
    SerializeFamilyState<UnitState, rule>(archive, state, version, L"CannonState");
    if (version >= 2) {
        archive& boost::serialization::make_nvp("CrewState", state.CrewState);
        if constexpr (Archive::is_loading::value) {
            if (state.CrewState < CannonState::CrewIdle || state.CrewState > CannonState::CrewDead) {
                state.CrewState = CannonState::CrewIdle;
            }
        }
    }
}

template <class Archive>
void serialize(Archive& archive, CannonSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"CannonSave");
    archive& boost::serialization::make_nvp("BattleState", save.BattleState);
}

#define VHT_CANNON_RECORD_ARCHIVE(Archive)                                              \
    template void serialize<Archive>(Archive&, CannonState&, const unsigned int);     \
    template void serialize<Archive>(Archive&, CannonSaveState&, const unsigned int);

VHT_CANNON_RECORD_ARCHIVE(boost::archive::xml_oarchive)
VHT_CANNON_RECORD_ARCHIVE(boost::archive::binary_oarchive)
VHT_CANNON_RECORD_ARCHIVE(poly::BinaryOArchive)
VHT_CANNON_RECORD_ARCHIVE(poly::CheckedXmlIArchive)
VHT_CANNON_RECORD_ARCHIVE(poly::CheckedBinaryIArchive)

#undef VHT_CANNON_RECORD_ARCHIVE

}  // namespace objects
