/*
 * Moves an armament between its three forms: the record in memory, the Lua table seen by scripts
 * and the versioned archive record. The Lua side works in pairs, where each function that writes a
 * table has a twin that reads the same keys, so a key changed in one must change in the other. The
 * serialize templates serve loading and saving alike and choose items by version, with the order
 * of the statements being the order in the record. Both ways of reading fill the turrets before
 * the guns and finish with CheckTurretNumbers, which needs both lists. CheckPriorityTable stands
 * apart: it runs later, when the model is bound, and sizes the table by the guns held at that
 * moment.
 */
#include "GameComponents/descs/ArmamentDesc.h"

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaArrays.h"
#include "GameComponents/descs/DescAngles.h"
#include "GameComponents/descs/DescLuaFields.h"
#include "GameComponents/descs/DescLuaRecords.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDescSerialization.h"

namespace objects {
namespace {

using boost::serialization::make_nvp;

// The weapons of records before version 6, read only to be dropped.
struct WeaponDescriptor {
    // Both strings have to be read although nobody uses them, because the archive is sequential
    // and the turrets follow right after the weapons.
    std::wstring Name;
    std::wstring DescName;

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& make_nvp("Name", Name);
        archive& make_nvp("DescName", DescName);
    }
};

// The priority entries of records of versions 2 to 5, read only to be dropped.
struct PriorityDescriptor {
    // The types and their order are the stored layout of an old entry, so they must stay as they
    // are even though the values go nowhere.
    std::int32_t Gun = 0;
    std::int32_t Weapon = 0;
    float Priority = 0.0f;

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& make_nvp("Gun", Gun);
        archive& make_nvp("Weapon", Weapon);
        archive& make_nvp("Priority", Priority);
    }
};

// One row of a list of lists, read as a checked list too. It carries the class information of
// the std::vector<T> that was written in its place.
template <class T>
struct CheckedRow
    : boost::serialization::traits<CheckedRow<T>,
                                   boost::serialization::implementation_level<std::vector<T>>::value,
                                   boost::serialization::tracking_level<std::vector<T>>::value,
                                   boost::serialization::version<std::vector<T>>::value> {
    // Filled in place by serialize below, then moved out by SerializeRows, so a row's items are
    // not copied on the way.
    std::vector<T> items;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        // The version handed on is the one stored for std::vector<T>, since the traits above make
        // the row pass for that vector. The row gets its own limit of MaxListItems, apart from the
        // limit on the number of rows.
        common::CheckedVector<T>(items, descs::MaxListItems, L"an armament row").serialize(archive, version);
    }
};

// A list of lists in the collection form at both levels.
template <class Archive, class T>
void SerializeRows(Archive& archive, const char* name, std::vector<std::vector<T>>& rows) {
    // Only reading needs the length checks. Writing goes through the plain nested vectors, and the
    // traits of CheckedRow make the reading side expect exactly that layout.
    if constexpr (Archive::is_loading::value) {
        std::vector<CheckedRow<T>> read;
        common::CheckedVector<CheckedRow<T>> checked(read, descs::MaxListItems, L"an armament");
        archive >> make_nvp(name, checked);
        // The old rows are dropped only after the whole list has been read, so an exception during
        // the read leaves the caller's rows as they were.
        rows.clear();
        rows.reserve(read.size());
        for (CheckedRow<T>& row : read) {
            rows.push_back(std::move(row.items));
        }
    } else {
        archive << make_nvp(name, rows);
    }
}

// The keys that each table of the Lua form gets, so that it is made at its size at once.
constexpr int TurretLuaKeys = 7;
// Must keep step with the keys set in GunToLua, which are 40 now. Lua grows a table past its first
// size, so a stale count costs extra allocation but loses no key.
constexpr int GunLuaKeys = 40;
// Counts the keys that ArmamentDesc::ToLua sets, the two record lists and the two priority entries
// included.
constexpr int ArmamentLuaKeys = 11;

// Expects the new turret table on the top of the stack and leaves it there; the caller stores it
// in the list.
void TurretToLua(scripts::LuaState& state, const ArmamentDesc::TurretDescriptor& turret) {
    using namespace descs;
    SetStringField(state, "Name", turret.Name);
    SetIntField(state, "BaseLocator", turret.BaseLocator);
    SetLimitedDegreesField(state, "TurnLeftAngle", turret.TurnLeftAngle);
    SetLimitedDegreesField(state, "TurnRightAngle", turret.TurnRightAngle);
    // Held in radians, so a quarter turn per second, about 1.571, shows as 90.
    SetDegreesField(state, "RotationSpeed", turret.RotationSpeed);
    SetSecondsField(state, "WaitingCommandTime", turret.WaitingCommandTime);
    // The script key is "TurnSound", while the archive item for the same member is
    // "TurnTurretSound"; the two names are independent and neither can be swapped for the other.
    SetStringField(state, "TurnSound", turret.TurnTurretSound);
}

// The argument table is the stack position of the turret's table. The keys and unit conversions
// mirror TurretToLua, so a value written out and read back keeps its meaning.
void TurretFromLua(scripts::LuaState& state, ArmamentDesc::TurretDescriptor& turret, int table) {
    using namespace descs;
    ReadStringField(state, "Name", turret.Name, table);
    ReadIntField(state, "BaseLocator", turret.BaseLocator, table);
    ReadLimitedDegreesField(state, "TurnLeftAngle", turret.TurnLeftAngle, table);
    ReadLimitedDegreesField(state, "TurnRightAngle", turret.TurnRightAngle, table);
    ReadDegreesField(state, "RotationSpeed", turret.RotationSpeed, table);
    ReadSecondsField(state, "WaitingCommandTime", turret.WaitingCommandTime, table);
    ReadStringField(state, "TurnSound", turret.TurnTurretSound, table);
}

// Works on the gun table at the top of the stack. The order of the keys is free here, unlike in
// serialize, because Lua finds them by name.
void GunToLua(scripts::LuaState& state, const ArmamentDesc::GunDescriptor& gun) {
    using namespace descs;
    SetStringField(state, "Name", gun.Name);
    SetIntField(state, "Turret", gun.TurretNumber);
    // The push puts the array at -1 and so moves the gun table to -2, which is the index that
    // SetField needs; SetField then pops the array and the gun table is on top again.
    scripts::PushIntArray(state, gun.FireLocators);
    state.SetField("FireLocators", -2);
    SetIntField(state, "BarrelLocator", gun.BarrelLocator);
    SetIntField(state, "StockLocator", gun.StockLocator);
    SetLimitedDegreesField(state, "StockDirectAngle", gun.StockDirectAngle);
    SetLimitedDegreesField(state, "StockBallisticAngle", gun.StockBallisticAngle);
    SetLimitedDegreesField(state, "StockZenithAngle", gun.StockZenithAngle);
    SetDegreesField(state, "StockRotationSpeed", gun.StockRotationSpeed);
    SetSecondsField(state, "ReloadTime", gun.ReloadTime);
    SetSecondsField(state, "BurstReloadTime", gun.BurstReloadTime);
    SetSecondsField(state, "DelayTime", gun.DelayTime);
    SetIntField(state, "BurstShots", gun.BurstShots);
    SetIntField(state, "BurstDispersion", gun.BurstDispersion);
    SetNumberField(state, "RecoilSpeed", gun.RecoilSpeed);
    SetNumberField(state, "RecoilSpring", gun.RecoilSpring);
    SetBoolField(state, "CanFireDirect", gun.CanFireDirect);
    SetBoolField(state, "CanFireBallistic", gun.CanFireBallistic);
    SetBoolField(state, "CanFireZenith", gun.CanFireZenith);
    SetBoolField(state, "DirectOrder", gun.DirectOrder);
    SetBoolField(state, "IsBazooka", gun.IsBazooka);
    SetIntField(state, "DefaultFireType", gun.DefaultFireType);
    SetNumberField(state, "DirectDeadZone", gun.DirectDeadZone);
    SetNumberField(state, "DirectMaxRadius", gun.DirectMaxRadius);
    SetNumberField(state, "BallisticDeadZone", gun.BallisticDeadZone);
    SetNumberField(state, "BallisticMaxRadius", gun.BallisticMaxRadius);
    SetDegreesField(state, "LeftFiringSector", gun.LeftFiringSector);
    SetDegreesField(state, "RightFiringSector", gun.RightFiringSector);
    SetIntField(state, "UseAmmo", gun.UseAmmo);
    SetIntField(state, "AmmoAmount", gun.AmmoAmount);
    SetNumberField(state, "Caliber", gun.Caliber);
    SetNumberField(state, "Damage", gun.Damage);
    SetNumberField(state, "Accuracy", gun.Accuracy);
    // Held per epoch and written per second, so the reader must use the matching
    // ReadPerSecondField or the shell speed would change with each round trip.
    SetPerSecondField(state, "Speed", gun.Speed);
    SetNumberField(state, "RockPower", gun.RockPower);
    SetStringListField(state, "Particles", gun.Particles);
    SetStringField(state, "DetonationDesc", gun.DetonationDesc);
    SetStringField(state, "ShellDesc", gun.ShellDesc);
    SetStringField(state, "Sound", gun.Sound);
    SetIntField(state, "MinShooting", gun.MinShooting);
}

// A table of strings, or one string; anything else (nothing too) gives no particles.
void ParticlesFromLua(scripts::LuaState& state, std::vector<std::wstring>& particles, int table) {
    state.GetField("Particles", table);
    // A lone string becomes a list of one, so a script can give either "smoke" or a table holding
    // "smoke" and get the same particles.
    if (state.IsString(-1)) {
        particles.assign(1, state.ToWString(-1));
    } else if (!scripts::ReadStringArray(state, particles)) {
        particles.clear();
    }
    // Takes off the value that GetField pushed, whichever branch was taken, so the stack does not
    // grow from gun to gun.
    state.Pop(1);
}

void GunFromLua(scripts::LuaState& state, ArmamentDesc::GunDescriptor& gun, int table) {
    using namespace descs;
    ReadStringField(state, "Name", gun.Name, table);
    // Taken as the script gives it. The number can be judged only against the finished turret
    // list, which FromLua does at its end.
    ReadIntField(state, "Turret", gun.TurretNumber, table);
    state.GetField("FireLocators", table);
    scripts::ReadIntArray(state, gun.FireLocators);
    state.Pop(1);
    ReadIntField(state, "BarrelLocator", gun.BarrelLocator, table);
    ReadIntField(state, "StockLocator", gun.StockLocator, table);
    ReadLimitedDegreesField(state, "StockDirectAngle", gun.StockDirectAngle, table);
    ReadLimitedDegreesField(state, "StockBallisticAngle", gun.StockBallisticAngle, table);
    ReadLimitedDegreesField(state, "StockZenithAngle", gun.StockZenithAngle, table);
    ReadDegreesField(state, "StockRotationSpeed", gun.StockRotationSpeed, table);
    ReadSecondsField(state, "ReloadTime", gun.ReloadTime, table);
    ReadSecondsField(state, "BurstReloadTime", gun.BurstReloadTime, table);
    ReadSecondsField(state, "DelayTime", gun.DelayTime, table);
    ReadIntField(state, "BurstShots", gun.BurstShots, table);
    ReadIntField(state, "BurstDispersion", gun.BurstDispersion, table);
    ReadNumberField(state, "RecoilSpeed", gun.RecoilSpeed, table);
    ReadNumberField(state, "RecoilSpring", gun.RecoilSpring, table);
    ReadBoolField(state, "CanFireDirect", gun.CanFireDirect, table);
    ReadBoolField(state, "CanFireBallistic", gun.CanFireBallistic, table);
    ReadBoolField(state, "CanFireZenith", gun.CanFireZenith, table);
    ReadBoolField(state, "DirectOrder", gun.DirectOrder, table);
    ReadBoolField(state, "IsBazooka", gun.IsBazooka, table);
    ReadIntField(state, "DefaultFireType", gun.DefaultFireType, table);
    ReadNumberField(state, "DirectDeadZone", gun.DirectDeadZone, table);
    ReadNumberField(state, "DirectMaxRadius", gun.DirectMaxRadius, table);
    ReadNumberField(state, "BallisticDeadZone", gun.BallisticDeadZone, table);
    ReadNumberField(state, "BallisticMaxRadius", gun.BallisticMaxRadius, table);
    ReadDegreesField(state, "LeftFiringSector", gun.LeftFiringSector, table);
    ReadDegreesField(state, "RightFiringSector", gun.RightFiringSector, table);
    ReadIntField(state, "UseAmmo", gun.UseAmmo, table);
    ReadIntField(state, "AmmoAmount", gun.AmmoAmount, table);
    ReadNumberField(state, "Caliber", gun.Caliber, table);
    ReadNumberField(state, "Damage", gun.Damage, table);
    ReadNumberField(state, "Accuracy", gun.Accuracy, table);
    ReadPerSecondField(state, "Speed", gun.Speed, table);
    ReadNumberField(state, "RockPower", gun.RockPower, table);
    // Goes through its own reader because scripts may give one string in place of a table.
    ParticlesFromLua(state, gun.Particles, table);
    ReadStringField(state, "DetonationDesc", gun.DetonationDesc, table);
    ReadStringField(state, "ShellDesc", gun.ShellDesc, table);
    ReadStringField(state, "Sound", gun.Sound, table);
    ReadIntField(state, "MinShooting", gun.MinShooting, table);
}

}  // namespace

void ArmamentDesc::ToLua(scripts::LuaState& state) const {
    using namespace descs;
    // Stays on the stack while the entries are added, and the last SetField of this method hangs
    // it into the caller's table.
    state.CreateTable(0, ArmamentLuaKeys);
    SetRecordListField(state, "Turrets", TurretDescs,
                       [&state](const TurretDescriptor& turret) { TurretToLua(state, turret); }, TurretLuaKeys);
    SetRecordListField(
        state, "Guns", GunDescs, [&state](const GunDescriptor& gun) { GunToLua(state, gun); }, GunLuaKeys);
    // The rows are keyed from 0, but the array part of a Lua table starts at 1, so row 0 needs one
    // hash slot. With 16 rows this asks for 15 array slots and 1 hash slot. The test for an empty
    // table is needed because size() is unsigned and 0 - 1 would wrap to a huge number.
    state.CreateTable(PriorityTable.empty() ? 0 : static_cast<int>(PriorityTable.size() - 1), 1);
    for (std::size_t row = 0; row < PriorityTable.size(); ++row) {
        scripts::PushFloatArray(state, PriorityTable[row]);
        // The row just pushed is at -1 and the priority table at -2; RawSetI pops the row, so each
        // turn of the loop starts from the same stack.
        state.RawSetI(static_cast<int>(row), -2);
    }
    state.SetField("PriorityTable", -2);
    scripts::PushFloatArray(state, TargetPriorities);
    state.SetField("TargetPriorities", -2);
    SetIntField(state, "Ammo1", Ammo1);
    SetIntField(state, "Ammo2", Ammo2);
    // Scripts spell this key "FiringTimeout", whereas the archive item is "FiringTimeOut". Lua
    // keys are case-sensitive, so the spelling matters.
    SetSecondsField(state, "FiringTimeout", FiringTimeOut);
    SetIntField(state, "NumberOfTries", NumberOfTries);
    SetNumberField(state, "DispersionDecCoef", DispersionDecCoef);
    SetNumberField(state, "BurstReloadDecCoef", BurstReloadDecCoef);
    SetBoolField(state, "GrenadeSecondaryFire", GrenadeSecondaryFire);
    // Pops the armament table into the caller's table, which is then on top again as it was on
    // entry.
    state.SetField("Armament", -2);
}

void ArmamentDesc::FromLua(scripts::LuaState& state) {
    using namespace descs;
    // Covers the early return below as well, which leaves the fetched value on the stack.
    const LuaStackGuard guard(state);
    state.GetField("Armament", 1);
    // Without an "Armament" table the armament keeps all it held before, and none of the steps
    // below run.
    if (!state.IsTable(-1)) {
        return;
    }
    // A fixed index is kept because the reads below push values, which would shift what a negative
    // index points to.
    const int armament = state.GetTop();
    ReadRecordListField(
        state, "Turrets", TurretDescs,
        [&state](TurretDescriptor& turret, int table) { TurretFromLua(state, turret, table); }, armament);
    ReadRecordListField(
        state, "Guns", GunDescs, [&state](GunDescriptor& gun, int table) { GunFromLua(state, gun, table); },
        armament);
    // Rows are gathered apart from the member, so PriorityTable is replaced as a whole and never
    // mixes old rows with new ones.
    std::vector<std::vector<float>> rows;
    state.GetField("PriorityTable", armament);
    const int table = state.GetTop();
    if (state.IsTable(table)) {
        // Counts from 0 as ToLua wrote it and has no length to go by: the first key that yields no
        // array ends the table. If rows 0 to 4 and 6 exist, row 6 is ignored.
        for (int row = 0;; ++row) {
            state.RawGetI(row, table);
            std::vector<float> values;
            if (!scripts::ReadFloatArray(state, values)) {
                // Leaves the refused value on the stack; the SetTop(armament) after the loop
                // removes it together with the priority table.
                break;
            }
            rows.push_back(std::move(values));
            // Drops the row, so that the stack stays at one height however many rows the script
            // gives.
            state.SetTop(table);
        }
    }
    state.SetTop(armament);
    // Done even when the script has no "PriorityTable", which leaves the member empty. For a unit
    // with guns, CheckPriorityTable later turns that into a full table of 1.0.
    PriorityTable = std::move(rows);
    state.GetField("TargetPriorities", armament);
    scripts::ReadFloatArray(state, TargetPriorities);
    state.SetTop(armament);
    ReadIntField(state, "Ammo1", Ammo1, armament);
    ReadIntField(state, "Ammo2", Ammo2, armament);
    ReadSecondsField(state, "FiringTimeout", FiringTimeOut, armament);
    ReadIntField(state, "NumberOfTries", NumberOfTries, armament);
    ReadNumberField(state, "DispersionDecCoef", DispersionDecCoef, armament);
    ReadNumberField(state, "BurstReloadDecCoef", BurstReloadDecCoef, armament);
    ReadBoolField(state, "GrenadeSecondaryFire", GrenadeSecondaryFire, armament);
    // Has to come after both lists are read, since it compares each gun's number with the count of
    // turrets.
    CheckTurretNumbers();
}

void ArmamentDesc::CheckPriorityTable(const std::wstring& modelFile) {
    // A unit without guns has nothing to weigh, so its table may be empty or short and is neither
    // changed nor logged.
    if (GunDescs.empty()) {
        return;
    }
    const std::size_t guns = GunDescs.size();
    bool repaired = false;
    // A short table is thrown away whole, its valid rows included. With 3 guns and 15 rows, the
    // result is 16 rows of 1.0, 1.0, 1.0.
    if (PriorityTable.size() < PriorityRows) {
        PriorityTable.assign(PriorityRows, std::vector<float>(guns, 1.0f));
        repaired = true;
    }
    // The unit objects index every row by gun number.
    for (std::vector<float>& row : PriorityTable) {
        // Rows made by the rebuild above already fit, so this acts on tables that had enough rows.
        // With 3 guns, a row of 0.5, 2.0 becomes 0.5, 2.0, 1.0, and a row of 5 values loses its
        // last two.
        if (row.size() != guns) {
            row.resize(guns, 1.0f);
            repaired = true;
        }
    }
    if (repaired) {
        debug::LogFormatLine(common::format(L"Incorrect PriorityArray in %s") % modelFile);
    }
}

// Called from serialize between reading the guns and CheckTurretNumbers, so the turret numbers are
// still raw and the loop has to test each index itself.
void ArmamentDesc::UpgradeVersion0Guns() {
    for (GunDescriptor& gun : GunDescs) {
        // A gun on no turret, or on one the record lacks, has no stock to take.
        if (gun.TurretNumber < 0 || static_cast<std::size_t>(gun.TurretNumber) >= TurretDescs.size()) {
            // Such a gun keeps the fire locators and stock values that it got from its own record
            // or from its defaults.
            continue;
        }
        const TurretDescriptor& turret = TurretDescs[gun.TurretNumber];
        // The turret's stock locator becomes the gun's single fire locator and replaces any the
        // gun record set. The gun's StockLocator is not touched.
        gun.FireLocators.assign(1, turret.LegacyStockLocator);
        // Plain copies, since both sides hold radians. Several guns on one turret all get the same
        // stock.
        gun.StockDirectAngle = turret.LegacyStockDirectAngle;
        gun.StockBallisticAngle = turret.LegacyStockBallisticAngle;
        gun.StockZenithAngle = turret.LegacyStockZenithAngle;
        gun.StockRotationSpeed = turret.LegacyStockRotationSpeed;
    }
}

void ArmamentDesc::CheckTurretNumbers() {
    for (GunDescriptor& gun : GunDescs) {
        // The sign is tested before the cast, so only numbers from 0 up are compared with the
        // unsigned size. With 2 turrets, -1, 0 and 1 pass, while 2 and -5 become -1. A gun already
        // at -1 is valid and gives no log line.
        if (gun.TurretNumber < -1 || (gun.TurretNumber >= 0 &&
                                      static_cast<std::size_t>(gun.TurretNumber) >= TurretDescs.size())) {
            // Logged before the assignment below, so that the message shows the number that was
            // refused.
            debug::LogFormatLine(common::format(L"Incorrect TurretNumber(%d) of gun %s") % gun.TurretNumber %
                                 gun.Name);
            gun.TurretNumber = -1;
        }
    }
}

// Items by the version read; writing takes the newest path. The binary form holds the same
// items without names. What an old record lacks keeps its default, so every armament before
// version 6 comes with an empty priority table, which CheckPriorityTable rebuilds.
template <class Archive>
void ArmamentDesc::TurretDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<TurretDescriptor>(version, L"TurretDescriptor");
    archive& make_nvp("Name", Name);
    archive& make_nvp("BaseLocator", BaseLocator);
    descs::SerializeLimitedAngle(archive, "TurnLeftAngle", TurnLeftAngle);
    descs::SerializeLimitedAngle(archive, "TurnRightAngle", TurnRightAngle);
    common::SerializeAngleInDegrees(archive, "RotationSpeed", RotationSpeed);
    // These land in the Legacy members, and stay unused unless the armament record itself is of
    // version 0.
    if (version < 2) {
        archive& make_nvp("StockLocator", LegacyStockLocator);
        common::SerializeAngleInDegrees(archive, "StockDirectAngle", LegacyStockDirectAngle);
        common::SerializeAngleInDegrees(archive, "StockBallisticAngle", LegacyStockBallisticAngle);
        common::SerializeAngleInDegrees(archive, "StockZenithAngle", LegacyStockZenithAngle);
        common::SerializeAngleInDegrees(archive, "StockRotationSpeed", LegacyStockRotationSpeed);
    }
    // The time comes before the sound although it needs a higher version. A record of version 1
    // ends with the stock and the sound, one of version 2 with the sound alone, and one of version
    // 3 with the time and then the sound. Swapping the two blocks would misread the last form.
    if (version >= 3) {
        descs::SerializeTime(archive, "WaitingCommandTime", WaitingCommandTime);
    }
    if (version >= 1) {
        archive& make_nvp("TurnTurretSound", TurnTurretSound);
    }
}

// The items after "Name" up to "Sound" and the order of the radii differ from the members'.
template <class Archive>
void ArmamentDesc::GunDescriptor::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<GunDescriptor>(version, L"GunDescriptor");
    archive& make_nvp("Name", Name);
    // Records of exactly version 6 hold this extra number; it is read and dropped so that
    // "Caliber" is found next.
    if (version == 6) {
        descs::DropItem<std::int32_t>(archive, "Type");
    }
    // A gun from an older record keeps the defaults here: zero caliber, damage, accuracy and
    // speed, no particles and empty names.
    if (version >= 6) {
        archive& make_nvp("Caliber", Caliber);
        archive& make_nvp("Damage", Damage);
        archive& make_nvp("Accuracy", Accuracy);
        descs::SerializeRate(archive, "Speed", Speed);
        descs::SerializeList(archive, "Particles", Particles);
        archive& make_nvp("DetonationDesc", DetonationDesc);
        archive& make_nvp("ShellDesc", ShellDesc);
        archive& make_nvp("Sound", Sound);
    }
    archive& make_nvp("CanFireDirect", CanFireDirect);
    archive& make_nvp("CanFireBallistic", CanFireBallistic);
    archive& make_nvp("CanFireZenith", CanFireZenith);
    if (version >= 4) {
        archive& make_nvp("DirectOrder", DirectOrder);
    }
    // A newer item may stand in the middle of the record, as this one does, provided that the
    // version test shields older records from it.
    if (version >= 10) {
        archive& make_nvp("IsBazooka", IsBazooka);
    }
    archive& make_nvp("TurretNumber", TurretNumber);
    // This and the "PartSysLocator" branch below exclude each other and together cover every
    // version, so the fire locators are always set from the record.
    if (version >= 3) {
        descs::SerializeList(archive, "FireLocators", FireLocators);
    }
    archive& make_nvp("BarrelLocator", BarrelLocator);
    // A gun record of version 0 has no stock of its own. Its values stay at the defaults until
    // UpgradeVersion0Guns fills them from the turret, when the armament is of version 0 too.
    if (version >= 1) {
        archive& make_nvp("StockLocator", StockLocator);
        descs::SerializeLimitedAngle(archive, "StockDirectAngle", StockDirectAngle);
        descs::SerializeLimitedAngle(archive, "StockBallisticAngle", StockBallisticAngle);
        descs::SerializeLimitedAngle(archive, "StockZenithAngle", StockZenithAngle);
        common::SerializeAngleInDegrees(archive, "StockRotationSpeed", StockRotationSpeed);
    }
    descs::SerializeTime(archive, "ReloadTime", ReloadTime);
    descs::SerializeTime(archive, "BurstReloadTime", BurstReloadTime);
    archive& make_nvp("BurstShots", BurstShots);
    if (version >= 5) {
        archive& make_nvp("BurstDispersion", BurstDispersion);
    }
    descs::SerializeTime(archive, "DelayTime", DelayTime);
    archive& make_nvp("RecoilSpeed", RecoilSpeed);
    archive& make_nvp("RecoilSpring", RecoilSpring);
    // The indices point into the weapons that the armament drops, so they are read into a local
    // list just to get past them.
    if (version <= 5) {
        std::vector<std::int32_t> weapons;
        descs::SerializeList(archive, "WeaponIndices", weapons);
    }
    if (version <= 2) {
        // One locator becomes a list of one: 7 gives a list holding 7, and -1 gives a list holding
        // -1, not an empty list.
        std::int32_t locator = -1;
        archive& make_nvp("PartSysLocator", locator);
        FireLocators.assign(1, locator);
    }
    archive& make_nvp("DefaultFireType", DefaultFireType);
    // The order is dead zone then radius for each kind of fire, not the order of the members;
    // following the header here would swap values without changing any type.
    archive& make_nvp("DirectDeadZone", DirectDeadZone);
    archive& make_nvp("DirectMaxRadius", DirectMaxRadius);
    archive& make_nvp("BallisticDeadZone", BallisticDeadZone);
    archive& make_nvp("BallisticMaxRadius", BallisticMaxRadius);
    // Older guns keep 0 for both sectors.
    if (version >= 2) {
        common::SerializeAngleInDegrees(archive, "LeftFiringSector", LeftFiringSector);
        common::SerializeAngleInDegrees(archive, "RightFiringSector", RightFiringSector);
    }
    archive& make_nvp("UseAmmo", UseAmmo);
    archive& make_nvp("AmmoAmount", AmmoAmount);
    if (version >= 8) {
        archive& make_nvp("RockPower", RockPower);
    }
    if (version >= 9) {
        archive& make_nvp("MinShooting", MinShooting);
    }
}

template <class Archive>
void ArmamentDesc::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<ArmamentDesc>(version, L"ArmamentDesc");
    // The weapons stand at the very start of an old record, so they must be consumed before the
    // turrets can be read.
    if (version < 6) {
        std::vector<WeaponDescriptor> weapons;
        descs::SerializeList(archive, "Weapons", weapons);
    }
    descs::SerializeList(archive, "TurretDescs", TurretDescs);
    descs::SerializeList(archive, "GunDescs", GunDescs);
    // Needs both lists complete, and must come before the check at the end, which would change the
    // turret numbers it goes by. Saving takes the newest version and so never enters here.
    if (version == 0) {
        UpgradeVersion0Guns();
    }
    descs::SerializeTime(archive, "FiringTimeOut", FiringTimeOut);
    archive& make_nvp("NumberOfTries", NumberOfTries);
    archive& make_nvp("Ammo1", Ammo1);
    archive& make_nvp("Ammo2", Ammo2);
    if (version >= 4) {
        archive& make_nvp("DispersionDecCoef", DispersionDecCoef);
        archive& make_nvp("BurstReloadDecCoef", BurstReloadDecCoef);
    }
    // Versions 2 to 5 store a different kind of entry under the same item name. They are read in
    // full and dropped, while versions 0 and 1 have no such item at all.
    if (version >= 2 && version <= 5) {
        std::vector<std::vector<PriorityDescriptor>> priorities;
        SerializeRows(archive, "PriorityTable", priorities);
    }
    // Exactly one of the two branches can run for a given version, and only this one fills the
    // member.
    if (version >= 6) {
        SerializeRows(archive, "PriorityTable", PriorityTable);
    }
    if (version >= 3) {
        descs::SerializeList(archive, "TargetPriorities", TargetPriorities);
    }
    if (version >= 5) {
        archive& make_nvp("GrenadeSecondaryFire", GrenadeSecondaryFire);
    }
    // The check may change the guns and write to the log, which belongs to reading only. Saving
    // leaves the armament as it is.
    if constexpr (Archive::is_loading::value) {
        CheckTurretNumbers();
    }
}

}  // namespace objects

// The header only declares the serialize templates, so their bodies have to be made for the
// archive types here, where the definitions are visible. It stands outside the namespace, hence
// the qualified name.
DESCS_ARCHIVE_BODIES(objects::ArmamentDesc)
