#include "GameComponents/descs/StandDesc.h"

#include <algorithm>
#include <iterator>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int StandDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = StandingObjectDesc::ToLua(state, fileName);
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
    BoxCount = 0;
    std::fill(std::begin(BoxFrameGroups), std::end(BoxFrameGroups), -1);
    if (SupplyType != SupplyType::Refueller && SupplyType != SupplyType::Supplier) {
        return;
    }
    const wchar_t* const names[MaxBoxGroups] = {L"boxes_01", L"boxes_02", L"boxes_03", L"boxes_04"};
    std::int32_t found = 0;
    while (found < MaxBoxGroups) {
        BoxFrameGroups[found] = model.FindFrameGroup(names[found]);
        if (BoxFrameGroups[found] == -1) {
            break;
        }
        ++found;
    }
    if (found == 1 || found == MaxBoxGroups) {
        BoxCount = found;
    } else {
        debug::LogFormatLine(common::format(L"Incorrect boxes for model(%s)") % ModelFile);
    }
}

template <class Archive>
void StandDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"StandDesc");
    if (version >= 1) {
        archive& boost::serialization::make_nvp("DieExplosionDesc", DieExplosionDesc);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::StandDesc)
