/*
 * Moves a tree's crown level and effect names between the desc, Lua and the archive, and looks up
 * its trunk and crown in the model. Each method lets the StandingObjectDesc part run first and
 * then handles the tree's own members.
 */
#include "GameComponents/descs/TreeDesc.h"

#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int TreeDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = StandingObjectDesc::ToLua(state, fileName);
    // Without a result of 1 there is no table to add keys to, so the base's result is returned as
    // it is.
    if (result != 1) {
        return result;
    }
    descs::SetIntField(state, "CrownLevel", CrownLevel);
    descs::SetStringField(state, "WaveEffect", WaveEffect);
    descs::SetStringField(state, "DestructionEffect", DestructionEffect);
    descs::SetStringField(state, "LeavesEffect", LeavesEffect);
    return 1;
}

void TreeDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    StandingObjectDesc::FromLua(state);
    descs::ReadIntField(state, "CrownLevel", CrownLevel);
    descs::ReadStringField(state, "WaveEffect", WaveEffect);
    descs::ReadStringField(state, "DestructionEffect", DestructionEffect);
    descs::ReadStringField(state, "LeavesEffect", LeavesEffect);
}

void TreeDesc::BindModel(const models::Model& model) {
    StandingObjectDesc::BindModel(model);
    // These four indices are not archived or scripted, so they hold only what the last binding
    // found in the model.
    TrunkFrameGroup = model.FindFrameGroup(L"Trunk");
    CrownFrameGroup = model.FindFrameGroup(L"Crown");
    TrunkDamageZone = model.FindDamageZone(L"damagezone_Trunk");
    CrownDamageZone = model.FindDamageZone(L"damagezone_Crown");
    // An empty name is a tree that does not wave.
    if (!WaveEffect.empty()) {
        descs::DescRegistry::Instance().Preload(WaveEffect);
    }
}

template <class Archive>
void TreeDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"TreeDesc");
    // Version 0 records end after the base part; loading one keeps the crown level and effect
    // names already in the desc, which are the defaults in a new one.
    if (version >= 1) {
        archive& make_nvp("CrownLevel", CrownLevel);
        archive& make_nvp("WaveEffect", WaveEffect);
        archive& make_nvp("DestructionEffect", DestructionEffect);
        archive& make_nvp("LeavesEffect", LeavesEffect);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TreeDesc)
