// The sound schemes of a unit desc: the 29 acknowledge schemes and the movement scheme, in Lua
// and in their records.

#include <iterator>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/descs/DescFieldTables.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/descs/UnitDescSerialization.h"

namespace objects {
namespace {

using Acknowledge = struct UnitDesc::AcknowledgeSound;

// Pairs a scheme's key with a pointer to the member that holds it. ToLua, FromLua and
// CreateDescriptor all loop over the one table of these pairs, so a new row reaches Lua and the
// descriptor together. The record does not use the table: serialize lists its items by hand,
// because their order differs and depends on the version.
struct AcknowledgeKey {
    const char* key;
    std::wstring Acknowledge::*member;
};

// In member order, which the Lua table follows.
constexpr AcknowledgeKey kAcknowledgeKeys[] = {
    {"UnitSelected", &Acknowledge::UnitSelected},
    {"CommandAccepted", &Acknowledge::CommandAccepted},
    {"CommandFailed", &Acknowledge::CommandFailed},
    {"ShipStartMoving", &Acknowledge::ShipStartMoving},
    {"ShipStopMoving", &Acknowledge::ShipStopMoving},
    {"FireObjectAccepted", &Acknowledge::FireObjectAccepted},
    {"FirePointAccepted", &Acknowledge::FirePointAccepted},
    {"PeriodicFire", &Acknowledge::PeriodicFire},
    {"FireFailed", &Acknowledge::FireFailed},
    {"TooClose", &Acknowledge::TooClose},
    {"TooFar", &Acknowledge::TooFar},
    {"InvalidTarget", &Acknowledge::InvalidTarget},
    {"LowAmmo", &Acknowledge::LowAmmo},
    {"OutOfAmmo", &Acknowledge::OutOfAmmo},
    {"LowFuel", &Acknowledge::LowFuel},
    {"OutOfFuel", &Acknowledge::OutOfFuel},
    {"MineField", &Acknowledge::MineField},
    {"TakeOff", &Acknowledge::TakeOff},
    {"Landing", &Acknowledge::Landing},
    {"Attack", &Acknowledge::Attack},
    {"AirDamage", &Acknowledge::AirDamage},
    {"AckDamage", &Acknowledge::AckDamage},
    {"Damage", &Acknowledge::Damage},
    {"CriticalDamage", &Acknowledge::CriticalDamage},
    {"OutOfSpace", &Acknowledge::OutOfSpace},
    {"BeginSupply", &Acknowledge::BeginSupply},
    {"EndSupply", &Acknowledge::EndSupply},
    {"Idle", &Acknowledge::Idle},
    {"EnemySighted", &Acknowledge::EnemySighted},
};

// Acts on loading only, so it adds nothing to a record being written. It suits items that current
// records no longer have, while Empty below is for items that must still be present.
template <class Archive>
void Dropped(Archive& archive, const char* name) {
    descs::DropItem<std::wstring>(archive, name);
}

// An item the record still holds, always written empty; what is read is dropped.
template <class Archive>
void Empty(Archive& archive, const char* name) {
    // A fresh string for each call makes saving write an empty value, and keeps loaded text from
    // reaching a member.
    std::wstring none;
    archive& boost::serialization::make_nvp(name, none);
}

}  // namespace

// Expects the desc's table on top of the stack, with "Sounds" already set to a table in it. The
// new table is filled on top of "Sounds", SetField stores it there and takes it off the stack, and
// the final Pop removes "Sounds", so the stack ends as it began.
void UnitDesc::AcknowledgeSound::ToLua(scripts::LuaState& state) const {
    state.GetField("Sounds", -1);
    // The second argument reserves room for the named fields, one for each row of the key table;
    // the 0 says there is no array part.
    state.CreateTable(0, static_cast<int>(std::size(kAcknowledgeKeys)));
    for (const AcknowledgeKey& entry : kAcknowledgeKeys) {
        descs::SetStringField(state, entry.key, this->*entry.member);
    }
    state.SetField("Acknowledges", -2);
    state.Pop(1);
}

// Here the desc's table is expected at stack index 1, not on top as in ToLua. Nothing is popped by
// hand, so the early returns as well as the normal end rely on the guard to restore the stack. If
// "Sounds" or "Acknowledges" is not a table, the schemes keep the values they had.
void UnitDesc::AcknowledgeSound::FromLua(scripts::LuaState& state) {
    const descs::LuaStackGuard guard(state);
    state.GetField("Sounds", 1);
    if (!state.IsTable(-1)) {
        return;
    }
    state.GetField("Acknowledges", -1);
    if (!state.IsTable(-1)) {
        return;
    }
    // An absolute index stays valid while the field reads push values of their own; -1 would then
    // point at something else.
    const int table = state.GetTop();
    for (const AcknowledgeKey& entry : kAcknowledgeKeys) {
        descs::ReadStringField(state, entry.key, this->*entry.member, table);
    }
}

// "Moving" is read from "Sounds" itself, beside the "Acknowledges" table and not inside it.
void UnitDesc::UnitSound::FromLua(scripts::LuaState& state) {
    descs::ReadTableField(state, "Sounds",
                          [&](int sounds) { descs::ReadStringField(state, "Moving", Moving, sounds); });
}

// Items by the version read (0 to 10), in an order of their own; items of schemes no longer
// held are read and dropped, and what a record lacks stays empty. A version-3 record ends after
// its second "FireBlocked", one of version 8 or lower before "ShipStartMoving".
template <class Archive>
void UnitDesc::AcknowledgeSound::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<AcknowledgeSound>(version, L"AcknowledgeSound");
    archive& make_nvp("UnitSelected", UnitSelected);
    archive& make_nvp("CommandAccepted", CommandAccepted);
    archive& make_nvp("CommandFailed", CommandFailed);
    archive& make_nvp("FireObjectAccepted", FireObjectAccepted);
    archive& make_nvp("FirePointAccepted", FirePointAccepted);
    archive& make_nvp("FireFailed", FireFailed);
    // Versions 4 to 8 have this item directly after "FireFailed". Version 3 has it after
    // "UnitIsFull" instead, which is why it is handled in a separate place below.
    if (version >= 4 && version <= 8) {
        Dropped(archive, "FireBlocked");
    }
    if (version >= 1) {
        archive& make_nvp("OutOfAmmo", OutOfAmmo);
    }
    if (version >= 2 && version <= 8) {
        Dropped(archive, "UnitIsFull");
    }
    // This must return before the later checks, since nothing follows in a version 3 record. Such
    // a record fills the six schemes above and OutOfAmmo.
    if (version == 3) {
        Dropped(archive, "FireBlocked");
        return;
    }
    if (version >= 5) {
        archive& make_nvp("LowFuel", LowFuel);
    }
    if (version >= 5 && version <= 8) {
        Dropped(archive, "MovingFailed");
    }
    if (version == 6) {
        Dropped(archive, "RefuelFinished");
    }
    if (version >= 6 && version <= 8) {
        Dropped(archive, "RefuellerCriticalLevel");
    }
    if (version >= 7 && version <= 8) {
        Dropped(archive, "FuelTankIsFull");
    }
    if (version == 8) {
        Dropped(archive, "HealthIsFull");
        Dropped(archive, "AmmoIsFull");
    }
    // A version 8 record has fifteen items by this point. Eight of them reach members, the six
    // common ones plus OutOfAmmo and LowFuel, and the other seven are dropped.
    if (version <= 8) {
        return;
    }
    // From here the items follow the order of the key table, leaving out the schemes already
    // handled above. Together with those eight, a version 10 record holds all 29.
    archive& make_nvp("ShipStartMoving", ShipStartMoving);
    archive& make_nvp("ShipStopMoving", ShipStopMoving);
    archive& make_nvp("PeriodicFire", PeriodicFire);
    archive& make_nvp("TooClose", TooClose);
    archive& make_nvp("TooFar", TooFar);
    archive& make_nvp("InvalidTarget", InvalidTarget);
    archive& make_nvp("LowAmmo", LowAmmo);
    archive& make_nvp("OutOfFuel", OutOfFuel);
    archive& make_nvp("MineField", MineField);
    archive& make_nvp("TakeOff", TakeOff);
    archive& make_nvp("Landing", Landing);
    archive& make_nvp("Attack", Attack);
    archive& make_nvp("AirDamage", AirDamage);
    archive& make_nvp("AckDamage", AckDamage);
    archive& make_nvp("Damage", Damage);
    archive& make_nvp("CriticalDamage", CriticalDamage);
    archive& make_nvp("OutOfSpace", OutOfSpace);
    archive& make_nvp("BeginSupply", BeginSupply);
    archive& make_nvp("EndSupply", EndSupply);
    // Version 9 has "Inaction" in the place where version 10 has "Idle". Its text is not carried
    // over, so Idle stays as it was, and "EnemySighted" follows in both versions.
    if (version == 9) {
        Dropped(archive, "Inaction");
    } else {
        archive& make_nvp("Idle", Idle);
    }
    archive& make_nvp("EnemySighted", EnemySighted);
}

// The record of version 1 holds the scheme twice around twelve items that are always empty; a
// version-0 record starts at "StartMoving".
template <class Archive>
void UnitDesc::UnitSound::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<UnitSound>(version, L"UnitSound");
    // The value read here is provisional: the second "Moving" below is read into the same member
    // and replaces it. On saving, both places get the same text.
    if (version >= 1) {
        archive& make_nvp("Moving", Moving);
    }
    Empty(archive, "StartMoving");
    Empty(archive, "StopMoving");
    archive& make_nvp("Moving", Moving);
    // These names are part of the stored format, spelling and order included, so changing one
    // would no longer match existing XML records.
    for (const char* name : {"AckStopping", "AckFiring", "Atacked", "EnemyFound", "LightShot", "MediumShot",
                             "LargeShot", "GunShot", "MGShot", "MGEndBurst"}) {
        Empty(archive, name);
    }
}

// Offers every acknowledge scheme as a field, in the order of the key table and under the same
// names as in Lua.
std::unique_ptr<common::StructFieldDescriptor> UnitDesc::AcknowledgeSound::CreateDescriptor(
    AcknowledgeSound& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](descriptors::FieldTable& table) {
        for (const AcknowledgeKey& entry : kAcknowledgeKeys) {
            // The key is widened one character at a time, which is enough because the keys are
            // plain ASCII. The wide string is a temporary that lasts only until the Scheme call
            // ends.
            const std::string key(entry.key);
            table.Scheme(record.*entry.member, std::wstring(key.begin(), key.end()).c_str());
        }
    });
}

std::unique_ptr<common::StructFieldDescriptor> UnitDesc::UnitSound::CreateDescriptor(
    UnitSound& record, const std::wstring& name) {
    return descriptors::RecordDescriptor(record, name, [&](descriptors::FieldTable& table) {
        table.Scheme(record.Moving, L"Moving");
    });
}

}  // namespace objects

// UnitDesc::serialize uses both of these records from another source, so their template bodies
// have to be instantiated here.
DESCS_ARCHIVE_BODIES(objects::UnitDesc::AcknowledgeSound)
DESCS_ARCHIVE_BODIES(objects::UnitDesc::UnitSound)
