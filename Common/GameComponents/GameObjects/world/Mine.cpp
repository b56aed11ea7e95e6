/*
 * Leaves the detonation named in the desc when a unit touches the object, then has it die.
 * ReinitializeFromDesc prepares this: it refuses a desc without a detonation and stores the type
 * that OnCollision tests before it calls Explode. The remaining functions fit the object to the
 * ground and read and write its records.
 */
#include "GameComponents/GameObjects/world/Mine.h"

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/core/LeaveObject.h"
#include "GameComponents/GameObjects/world/StandingScenery.h"
#include "GameComponents/descs/DescRegistry.h"

// The quoted names identify the classes inside an archive, so changing one makes existing saves
// unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Mine, "Mine")
BOOST_CLASS_EXPORT_KEY2(objects::MineSaveState, "MineSave")
BOOST_CLASS_VERSION(objects::MineState, 1)

namespace objects {
Mine::Mine(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

void Mine::FixPlacement() { FitToGround(*this); }

void Mine::OnCollision(GameObject& other) {
    // Two units touching it in one epoch set it off once.
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    if (Personal != 0 || (other.Flags & Soldier) == 0) {
        Explode();
    }
}

void Mine::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    const MineDesc& desc = GetDesc();
    if (desc.DetonationDescName.empty()) {
        throw common::failure(common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Mine"), 20),
                              L"Empty DetonationDesc");
    }
    descs::DescRegistry::Instance().Preload(desc.DetonationDescName);
    // Every nonzero Type becomes 1: Types 1 and 2 both go off under soldiers, Type 0 does not.
    Personal = desc.Type != 0 ? 1 : 0;
}

void Mine::Explode() {
    LeaveObject(GetDesc().DetonationDescName, CurrentState().Transformation, true);
    Die(true);
}

template <class Archive>
void serialize(Archive& archive, MineState& state, const unsigned int version) {
    SerializeFamilyState<SpecialObjectState>(archive, state, version, L"MineState");
}

template <class Archive>
void serialize(Archive& archive, MineSaveState& save, const unsigned int version) {
    SerializeFamilySave<SpecialObjectSaveState>(archive, save, version, L"MineSave");
}

template <class Archive>
void Mine::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Mine>(version, L"Mine");
    // Personal is not part of the record; ReinitializeFromDesc takes it from the desc.
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Mine::ExportArchive() { ExportObjectClasses(poly::ClassList<Mine, MineSaveState>()); }

}  // namespace objects
