/*
 * Sets a bridge on the map's surface through FitPlacement and defines its archive records: the
 * state and the save record go through the family serializers for standing objects, the bridge
 * itself through its leaf.
 */
#include "GameComponents/GameObjects/world/Bridge.h"

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/world/StandingScenery.h"

// The archives identify the classes by these names, so existing saves depend on them.
BOOST_CLASS_EXPORT_KEY2(objects::Bridge, "Bridge")
BOOST_CLASS_EXPORT_KEY2(objects::BridgeSaveState, "BridgeSave")
BOOST_CLASS_VERSION(objects::BridgeState, 1)

namespace objects {
Bridge::Bridge(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

void Bridge::FixPlacement() { FitPlacement(*this, {PlacementHeight::Surface, true, true}); }

template <class Archive>
void serialize(Archive& archive, BridgeState& state, const unsigned int version) {
    SerializeFamilyState<StandingObjectState>(archive, state, version, L"BridgeState");
}

template <class Archive>
void serialize(Archive& archive, BridgeSaveState& save, const unsigned int version) {
    SerializeFamilySave<StandingObjectSaveState>(archive, save, version, L"BridgeSave");
}

template <class Archive>
void Bridge::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Bridge>(version, L"Bridge");
    // base_object also tells the archive how Bridge and its leaf are related, which a plain cast
    // to Leaf would not.
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Bridge::ExportArchive() { ExportObjectClasses(poly::ClassList<Bridge, BridgeSaveState>()); }

}  // namespace objects
