/*
 * Adds a ship's turrets, unload type and ramp to the unit desc. Lua and the archive supply
 * ShipTurrets, and BindModel then looks up one locator per turret in the model, so the turrets
 * have to be read before the binding. The bound locators and frame groups are in neither the Lua
 * form nor the record.
 */
#include "GameComponents/descs/ShipDesc.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"

namespace objects {

int ShipDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = UnitDesc::ToLua(state, fileName);
    // The fields are set only when the unit part reports its one table; any other result goes back
    // untouched.
    if (result == 1) {
        descs::SetIntField(state, "UnloadType", UnloadType);
        descs::SetRecordListField(state, "ShipTurrets", ShipTurrets, [&state](const ShipTurretDescriptor& turret) {
            descs::SetStringField(state, "DescName", turret.DescName);
        });
    }
    return result;
}

void ShipDesc::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    UnitDesc::FromLua(state);
    descs::ReadIntField(state, "UnloadType", UnloadType);
    descs::ReadRecordListField(state, "ShipTurrets", ShipTurrets, [&state](ShipTurretDescriptor& turret, int table) {
        descs::ReadStringField(state, "DescName", turret.DescName, table);
    });
}

void ShipDesc::BindModel(const models::Model& model) {
    UnitDesc::BindModel(model);
    // Cleared before the search, so a failed binding leaves no locators or frame groups of an
    // earlier model.
    TurretLocators.clear();
    Trap01FrameGroup = -1;
    Trap02FrameGroup = -1;
    // Filled whole or not at all: a ship whose model lacks a turret's locator is refused, and its
    // model is not kept (GameObjectDesc::GetModel), so no unit meets a shorter list.
    std::vector<std::int32_t> locators;
    locators.reserve(ShipTurrets.size());
    for (std::size_t n = 1; n <= ShipTurrets.size(); ++n) {
        // Names count from 1 with two digits: the first turret looks for "locator_turret_main_01",
        // the twelfth for "locator_turret_main_12".
        const std::wstring name = (common::format(L"locator_turret_main_%02d") % static_cast<int>(n)).str();
        const std::int32_t locator = model.FindLocator(name);
        if (locator == -1) {
            throw common::failure(COMMON_HERE, L"%s is absent in %s") % name % ModelFile;
        }
        locators.push_back(locator);
    }
    TurretLocators = std::move(locators);
    // Unlike a turret locator, a frame group the model lacks does not stop the binding.
    Trap01FrameGroup = model.FindFrameGroup(L"trap_01");
    Trap02FrameGroup = model.FindFrameGroup(L"trap_02");
}

template <class Archive>
void ShipDesc::ShipTurretDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<ShipTurretDescriptor>(version, L"ShipTurretDescriptor");
    archive& boost::serialization::make_nvp("DescName", DescName);
}

template <class Archive>
void ShipDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"ShipDesc");
    // A version 0 record has neither field and version 1 has the turrets alone, so UnloadType then
    // keeps the value it had.
    if (version >= 1) {
        descs::SerializeList(archive, "ShipTurrets", ShipTurrets);
    }
    if (version >= 2) {
        archive& boost::serialization::make_nvp("UnloadType", UnloadType);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShipDesc)
DESCS_ARCHIVE_BODIES(objects::ShipDesc::ShipTurretDescriptor)
