#include "GameComponents/descs/CannonDesc.h"

#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

// The record: "BaseType"; a version-0 record's "GunCrew" list, dropped (the crew comes from the
// unit's crew places); "DeadAnimation"; from version 2 "MinDragging", which a version-2 record
// held before the crew could drag guns and so reads as -1.

namespace objects {
namespace {

// A crew member of a gun, as version-0 records listed them.
struct GunManDescriptor {
    std::int32_t Locator = -1;
    std::wstring DescName;
    std::int32_t Type = 0;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        common::CheckRecordVersion<GunManDescriptor>(version, L"GunManDescriptor");
        archive& boost::serialization::make_nvp("Locator", Locator);
        archive& boost::serialization::make_nvp("DescName", DescName);
        archive& boost::serialization::make_nvp("Type", Type);
    }
};

}  // namespace

int CannonDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = UnitDesc::ToLua(state, fileName);
    if (result == 1) {
        descs::SetIntField(state, "MinDragging", MinDragging);
    }
    return result;
}

void CannonDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    UnitDesc::FromLua(state);
    descs::ReadIntField(state, "MinDragging", MinDragging);
}

void CannonDesc::BindModel(const models::Model& model) {
    UnitDesc::BindModel(model);
    MarchToBattleAnimation = FindAnimationSet(model, L"march_to_battle");
    BattleToMarchAnimation = FindAnimationSet(model, L"battle_to_march");
}

template <class Archive>
void CannonDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"CannonDesc");
    if (version == 0) {
        descs::DropList<GunManDescriptor>(archive, "GunCrew");
    }
    archive& boost::serialization::make_nvp("DeadAnimation", DeadAnimation);
    if (version >= 2) {
        archive& boost::serialization::make_nvp("MinDragging", MinDragging);
        if (Archive::is_loading::value && version == 2) {
            MinDragging = -1;
        }
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::CannonDesc)
