/*
 * Holds the name tables behind the enumerated desc fields. Each Names function keeps a static
 * array of value and name pairs and a static EnumTable that views it, and returns the same table
 * on every call. The numbers are written out by hand, so they must match the enumerators in the
 * header; a change to one needs the same change in the other.
 */
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {

// Searches by value, not by position, since the two can differ: in the CargoAnimation table the
// value 3 sits at position 4. The result points into the table itself, so it must not be freed.
const std::wstring* EnumTable::NameOf(std::int32_t value) const {
    for (const common::EnumEntry* entry = m_first; entry != m_end; ++entry) {
        if (entry->Value == value) {
            return &entry->Name;
        }
    }
    return nullptr;
}

const EnumTable& TargetType::Names() {
    // Static because EnumTable keeps only pointers to the array; with a local array, the returned
    // table would point at dead storage.
    static const common::EnumEntry entries[] = {
        {0, L"None"},     {1, L"APC"},      {2, L"Tank"},           {3, L"Gun"},
        {4, L"Soft"},     {5, L"Man"},      {6, L"Fortification"},  {7, L"Naval"},
        {8, L"Ship"},     {9, L"Howitzer"}, {10, L"Plane"},         {11, L"Bomber"},
        {12, L"House"},   {13, L"Unused1"}, {14, L"Unused2"},       {15, L"Unused3"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& SupplyType::Names() {
    static const common::EnumEntry entries[] = {
        {0, L"Unknown"}, {1, L"Refueller"}, {2, L"Repairer"}, {3, L"Supplier"}, {4, L"Doctor"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& CollisionType::Names() {
    static const common::EnumEntry entries[] = {
        {0, L"Detonation"}, {1, L"Falling"}, {2, L"Unobstructed"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& UnitBattleState::Names() {
    static const common::EnumEntry entries[] = {{0, L"March"}, {1, L"Battle"}};
    static const EnumTable table(entries);
    return table;
}

const EnumTable& CargoType::Names() {
    static const common::EnumEntry entries[] = {{0, L"Soldier"}, {1, L"Vehicle"}, {2, L"Cargo"}};
    static const EnumTable table(entries);
    return table;
}

const EnumTable& CargoAnimation::Names() {
    // None comes first with -1, so each value is one less than its position. Code that indexes
    // this table with a field's value would get the preceding entry.
    static const common::EnumEntry entries[] = {
        {-1, L"None"},
        {0, L"Cargo_standing_01"}, {1, L"Cargo_standing_02"}, {2, L"Cargo_standing_03"},
        {3, L"Cargo_sitting_01"},  {4, L"Cargo_sitting_02"},  {5, L"Cargo_sitting_03"},
        {6, L"Cargo_crawling_01"}, {7, L"Cargo_crawling_02"}, {8, L"Cargo_crawling_03"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& FireType::Names() {
    static const common::EnumEntry entries[] = {
        {0, L"DirectFire"}, {1, L"BallisticFire"}, {2, L"ZenithFire"}, {3, L"Bombardment"},
    };
    static const EnumTable table(entries);
    return table;
}

namespace {

// One instance per use, so that the gun's and the sapper's tables stay two objects.
template <int Use>
const EnumTable& AmmoSlotNames() {
    // Each value of Use gets its own pair of statics, while an entry added here shows up in both
    // tables.
    static const common::EnumEntry entries[] = {{0, L"Ammo1"}, {1, L"Ammo2"}};
    static const EnumTable table(entries);
    return table;
}

}  // namespace

const EnumTable& AmmoSlot::Names() { return AmmoSlotNames<0>(); }

// The different template argument alone gives this table a different address from the one Names
// returns.
const EnumTable& AmmoSlot::MineNames() { return AmmoSlotNames<1>(); }

// Names repeat across tables with other numbers: "Bomber" is 2 here but 11 in TargetType. A value
// therefore has to be looked up in the table of its own enumeration.
const EnumTable& AirplaneType::Names() {
    static const common::EnumEntry entries[] = {
        {0, L"Scout"}, {1, L"Interceptor"}, {2, L"Bomber"}, {3, L"LightBomber"}, {4, L"Transport"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& MineType::Names() {
    static const common::EnumEntry entries[] = {{0, L"Tank"}, {1, L"Personal"}};
    static const EnumTable table(entries);
    return table;
}

const EnumTable& UnloadType::Names() {
    static const common::EnumEntry entries[] = {{0, L"Anywhere"}, {1, L"OnLand"}, {2, L"InDock"}};
    static const EnumTable table(entries);
    return table;
}

const EnumTable& SoldierType::Names() {
    static const common::EnumEntry entries[] = {
        {0, L"Infantry"}, {1, L"Sapper"}, {2, L"Officer"}, {3, L"Gunner"},
    };
    static const EnumTable table(entries);
    return table;
}

const EnumTable& FirePosition::Names() {
    static const common::EnumEntry entries[] = {{0, L"Standing"}, {1, L"Sitting"}, {2, L"Crawling"}};
    static const EnumTable table(entries);
    return table;
}

}  // namespace objects
