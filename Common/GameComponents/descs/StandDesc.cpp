/*
 * Adds a stand's explosion name to the Lua form and the archive, and finds its model-dependent
 * frame groups. Each step runs the StandingObjectDesc part first and then adds to it.
 */
#include "GameComponents/descs/StandDesc.h"

#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int StandDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = StandingObjectDesc::ToLua(state, fileName);
    // Only a result of 1 means there is a table to extend; any other goes back unchanged.
    if (result == 1) {
        descs::SetStringField(state, "DieExplosionDesc", DieExplosionDesc);
    }
    return result;
}

void StandDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    StandingObjectDesc::FromLua(state);
    descs::ReadStringField(state, "DieExplosionDesc", DieExplosionDesc);
}

void StandDesc::BindModel(const models::Model& model) {
    StandingObjectDesc::BindModel(model);
    if (AllFrameGroup == -1) {
        AllFrameGroup = model.FindFrameGroup(L"part_a");
    }
    // A name before :: is looked up among types and namespaces only, so the SupplyType member does
    // not hide the enumeration.
    BindSupplyBoxes(model, SupplyType == SupplyType::Refueller || SupplyType == SupplyType::Supplier, BoxCount,
                    BoxFrameGroups);
}

template <class Archive>
void StandDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"StandDesc");
    // A version 0 record has no such entry, and loading one leaves the member as it was.
    if (version >= 1) {
        archive& boost::serialization::make_nvp("DieExplosionDesc", DieExplosionDesc);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::StandDesc)
