/*
 * Supplies the trigger's constructor and archive code; its own record holds only the leaf's, while
 * its state and save record go through the shared family helpers.
 */
#include "GameComponents/GameObjects/world/Trigger.h"

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"

BOOST_CLASS_EXPORT_KEY2(objects::Trigger, "Trigger")
BOOST_CLASS_EXPORT_KEY2(objects::TriggerSaveState, "TriggerSave")

namespace objects {
Trigger::Trigger(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

template <class Archive>
void serialize(Archive& archive, TriggerState& state, const unsigned int version) {
    // TriggerState derives straight from GameObjectState, not from StandingObjectState as the
    // states of stands and trees do, so the rule for that base is passed as well.
    SerializeFamilyState<GameObjectState, GameObjectStateRule>(archive, state, version, L"TriggerState");
}

template <class Archive>
void serialize(Archive& archive, TriggerSaveState& save, const unsigned int version) {
    SerializeFamilySave<GameObjectSaveState>(archive, save, version, L"TriggerSave");
}

template <class Archive>
void Trigger::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Trigger>(version, L"Trigger");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Trigger::ExportArchive() { ExportObjectClasses(poly::ClassList<Trigger, TriggerSaveState>()); }

}  // namespace objects
