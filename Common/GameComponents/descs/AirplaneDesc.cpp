/*
 * Carries an airplane's desc to and from a Lua table and versioned archive records, and looks up
 * in its model the frame groups and in its armament the bomb gun. Each method lets UnitDesc do its
 * part first and then adds the airplane's own. ToLua and FromLua use the same field names and
 * units, so a name changed in one must be changed in the other.
 */
#include "GameComponents/descs/AirplaneDesc.h"

#include <vector>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescAngles.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDescSerialization.h"

// The record, after "BaseType": "ExplosionDescName" (versions 1 to 9 and from 12; 10 and 11 lack
// it); from 2 "FallSmokeDesc"; from 3 "AccelerationSound"; versions 4 to 9 a "BombLocator" and
// 6 to 9 three lists of propeller and wheel frames, all dropped (the model gives them now);
// from 7 "SlowdownSound", "FlyingHeight", "SlowdownDistance"; from 8 "AssaultAngle" (degrees,
// a negative angle stays negative) and "AssaultMinHeight"; from 9 "HeightSpeed" and
// "HeightAcceleration" (per second); from 11 "AirplaneType".

namespace objects {

int AirplaneDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = UnitDesc::ToLua(state, fileName);
    // A result of 1 means the base left its table on top of the stack, and the fields below are
    // added to it. With any other result there is no table to fill, so it is passed on as it is.
    if (result != 1) {
        return result;
    }
    using namespace descs;
    SetPerSecondField(state, "HeightSpeed", HeightSpeed);
    SetPerSecondField(state, "HeightAcceleration", HeightAcceleration);
    SetDegreesField(state, "AssaultAngle", AssaultAngle);
    SetNumberField(state, "AssaultMinHeight", AssaultMinHeight);
    SetNumberField(state, "FlyingHeight", FlyingHeight);
    // While the nested table is on top, the three setters fill it and the desc's table lies just
    // below, at -2. SetField stores the nested table there and pops it, so the later fields go to
    // the desc's table again.
    state.CreateTable(0, 3);
    SetStringField(state, "Name", FallSmokeDesc.Name);
    SetIntField(state, "Locator", FallSmokeDesc.Locator);
    SetStringField(state, "PartSysName", FallSmokeDesc.ParticleSystem);
    state.SetField("FallSmoke", -2);
    SetIntField(state, "AirplaneType", AirplaneType);
    SetStringField(state, "ExplosionDescName", ExplosionDescName);
    SetStringField(state, "AccelerationSound", AccelerationSound);
    SetStringField(state, "SlowdownSound", SlowdownSound);
    return result;
}

void AirplaneDesc::FromLua(scripts::LuaState& state) {
    using namespace descs;
    const LuaStackGuard guard(state);
    UnitDesc::FromLua(state);
    ReadPerSecondField(state, "HeightSpeed", HeightSpeed);
    ReadPerSecondField(state, "HeightAcceleration", HeightAcceleration);
    ReadDegreesField(state, "AssaultAngle", AssaultAngle);
    ReadNumberField(state, "AssaultMinHeight", AssaultMinHeight);
    ReadNumberField(state, "FlyingHeight", FlyingHeight);
    // The reader passes in the stack index of the nested table. Each read inside must use it, or
    // it would look in the desc's own table.
    ReadTableField(state, "FallSmoke", [&](int smoke) {
        ReadStringField(state, "Name", FallSmokeDesc.Name, smoke);
        ReadIntField(state, "Locator", FallSmokeDesc.Locator, smoke);
        ReadStringField(state, "PartSysName", FallSmokeDesc.ParticleSystem, smoke);
    });
    ReadIntField(state, "AirplaneType", AirplaneType);
    ReadStringField(state, "ExplosionDescName", ExplosionDescName);
    ReadStringField(state, "AccelerationSound", AccelerationSound);
    ReadStringField(state, "SlowdownSound", SlowdownSound);
}

void AirplaneDesc::BindModel(const models::Model& model) {
    UnitDesc::BindModel(model);
    PropellerStartedFrameGroup = model.FindFrameGroup(L"propeller_started");
    PropellerStoppedFrameGroup = model.FindFrameGroup(L"propeller_stopped");
    WheelsFrameGroup = model.FindFrameGroup(L"wheels");
    // Reset first, so binding another model cannot keep an old index; -1 remains when no gun
    // matches.
    BombGunIndex = -1;
    const std::vector<ArmamentDesc::GunDescriptor>& guns = ArmamentDesc.GunDescs;
    for (std::size_t i = 0; i < guns.size(); ++i) {
        // The first gun with "bomb" anywhere in its name wins, and case matters: for the names
        // "mg", "bomb_left" and "bomb_right" the index is 1.
        if (guns[i].Name.find(L"bomb") != std::wstring::npos) {
            BombGunIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
}

// The version tests follow the order of the items in the record. Version 10, for example, has the
// smoke, the acceleration sound, the slowdown and assault items and the two rates, but no
// explosion name, bomb locator or airplane type. Fields a record lacks are not touched here.
template <class Archive>
void AirplaneDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    using descs::DropItem;
    using descs::DropList;
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"AirplaneDesc");
    if ((version >= 1 && version <= 9) || version >= 12) {
        archive& make_nvp("ExplosionDescName", ExplosionDescName);
    }
    if (version >= 2) {
        archive& make_nvp("FallSmokeDesc", FallSmokeDesc);
    }
    if (version >= 3) {
        archive& make_nvp("AccelerationSound", AccelerationSound);
    }
    // Dropped items are still read, because the items after them can only be reached that way.
    if (version >= 4 && version <= 9) {
        DropItem<std::int32_t>(archive, "BombLocator");
    }
    if (version >= 6 && version <= 9) {
        DropList<std::int32_t>(archive, "StartedPropellerFrames");
        DropList<std::int32_t>(archive, "StoppedPropellerFrames");
        DropList<std::int32_t>(archive, "WheelFrames");
    }
    if (version >= 7) {
        archive& make_nvp("SlowdownSound", SlowdownSound);
        archive& make_nvp("FlyingHeight", FlyingHeight);
        archive& make_nvp("SlowdownDistance", SlowdownDistance);
    }
    if (version >= 8) {
        common::SerializeAngleInDegrees(archive, "AssaultAngle", AssaultAngle);
        archive& make_nvp("AssaultMinHeight", AssaultMinHeight);
    }
    if (version >= 9) {
        descs::SerializeRate(archive, "HeightSpeed", HeightSpeed);
        descs::SerializeRate(archive, "HeightAcceleration", HeightAcceleration);
    }
    // A further item belongs after this one, under a new version, so that records already written
    // keep their layout.
    if (version >= 11) {
        archive& make_nvp("AirplaneType", AirplaneType);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::AirplaneDesc)
