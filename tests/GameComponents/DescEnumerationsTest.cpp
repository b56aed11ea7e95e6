// The named choices of enumerated desc fields and the map's terrain-type names.

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/map/TerrainType.h"

namespace {

using objects::EnumTable;

// Pairs one enumeration table with the contents expected of it. Entry i must carry the value
// firstValue + i and the name names[i], so a single starting value is enough to describe a whole
// table without gaps.
struct TableRow {
    const char* name;
    const EnumTable& table;
    // CargoAnimation starts at -1 because its None comes before zero; the other tables start at 0.
    // With -1, index 4 of that table, Cargo_sitting_01, has the value -1 + 4 = 3.
    std::int32_t firstValue;
    std::vector<std::wstring> names;
};

TEST(DescEnumerations, EveryTableHoldsItsNamesInValueOrderWithoutGaps) {
    const TableRow rows[] = {
        {"TargetType", objects::TargetType::Names(), 0,
         {L"None", L"APC", L"Tank", L"Gun", L"Soft", L"Man", L"Fortification", L"Naval", L"Ship",
          L"Howitzer", L"Plane", L"Bomber", L"House", L"Unused1", L"Unused2", L"Unused3"}},
        {"SupplyType", objects::SupplyType::Names(), 0,
         {L"Unknown", L"Refueller", L"Repairer", L"Supplier", L"Doctor"}},
        {"CollisionType", objects::CollisionType::Names(), 0, {L"Detonation", L"Falling", L"Unobstructed"}},
        {"UnitBattleState", objects::UnitBattleState::Names(), 0, {L"March", L"Battle"}},
        {"CargoType", objects::CargoType::Names(), 0, {L"Soldier", L"Vehicle", L"Cargo"}},
        {"CargoAnimation", objects::CargoAnimation::Names(), -1,
         {L"None", L"Cargo_standing_01", L"Cargo_standing_02", L"Cargo_standing_03", L"Cargo_sitting_01",
          L"Cargo_sitting_02", L"Cargo_sitting_03", L"Cargo_crawling_01", L"Cargo_crawling_02",
          L"Cargo_crawling_03"}},
        {"FireType", objects::FireType::Names(), 0,
         {L"DirectFire", L"BallisticFire", L"ZenithFire", L"Bombardment"}},
        {"AmmoSlot", objects::AmmoSlot::Names(), 0, {L"Ammo1", L"Ammo2"}},
        {"MineAmmoSlot", objects::AmmoSlot::MineNames(), 0, {L"Ammo1", L"Ammo2"}},
        {"AirplaneType", objects::AirplaneType::Names(), 0,
         {L"Scout", L"Interceptor", L"Bomber", L"LightBomber", L"Transport"}},
        {"MineType", objects::MineType::Names(), 0, {L"Tank", L"Personal"}},
        {"UnloadType", objects::UnloadType::Names(), 0, {L"Anywhere", L"OnLand", L"InDock"}},
        {"SoldierType", objects::SoldierType::Names(), 0, {L"Infantry", L"Sapper", L"Officer", L"Gunner"}},
        {"FirePosition", objects::FirePosition::Names(), 0, {L"Standing", L"Sitting", L"Crawling"}},
    };
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Asserted rather than expected: the loop below uses one index for both the table and the
        // names, so a shorter table would be read past its end. A failure leaves the whole test,
        // and later rows go unchecked.
        ASSERT_EQ(row.table.Size(), row.names.size());
        ASSERT_EQ(row.table.End() - row.table.First(), static_cast<std::ptrdiff_t>(row.names.size()));
        for (std::size_t i = 0; i < row.names.size(); ++i) {
            const std::int32_t value = row.firstValue + static_cast<std::int32_t>(i);
            EXPECT_EQ(row.table[i].Value, value);
            EXPECT_EQ(row.table[i].Name, row.names[i]);
            // NameOf answers null for a value without a name, so this has to hold before the next
            // line dereferences the result.
            ASSERT_NE(row.table.NameOf(value), nullptr);
            EXPECT_EQ(*row.table.NameOf(value), row.names[i]);
        }
        // Values outside the table have no name.
        EXPECT_EQ(row.table.NameOf(row.firstValue - 1), nullptr);
        // The first value after the table, for example 0 + 3 = 3 for CargoType with its three
        // names.
        EXPECT_EQ(row.table.NameOf(row.firstValue + static_cast<std::int32_t>(row.names.size())), nullptr);
    }
}

// Compares addresses as well as contents, because a table rebuilt on each call would hold the
// right names and still break callers that keep a pointer or reference to it.
TEST(DescEnumerations, TablesAreBuiltOnceAndIndependentOfEachOther) {
    EXPECT_EQ(&objects::TargetType::Names(), &objects::TargetType::Names());
    EXPECT_EQ(objects::TargetType::Names().First(), objects::TargetType::Names().First());
    // Same content, two objects: the gun's slot and the sapper's mine slot.
    EXPECT_NE(objects::AmmoSlot::Names().First(), objects::AmmoSlot::MineNames().First());
    // Equal names, unrelated values.
    EXPECT_EQ(*objects::TargetType::Names().NameOf(objects::TargetType::Bomber), L"Bomber");
    // Bomber is 11 in TargetType and 2 here, so a value has to be looked up in its own
    // enumeration's table: 2 in TargetType is Tank.
    EXPECT_EQ(*objects::AirplaneType::Names().NameOf(objects::AirplaneType::Bomber), L"Bomber");
    EXPECT_EQ(objects::TargetType::Bomber, 11);
    EXPECT_EQ(objects::AirplaneType::Bomber, 2);
    EXPECT_EQ(objects::TargetType::Tank, 2);
    EXPECT_EQ(objects::MineType::Tank, 0);
    EXPECT_EQ(*objects::SupplyType::Names().NameOf(0), L"Unknown");
    EXPECT_EQ(*objects::CargoAnimation::Names().NameOf(objects::CargoAnimation::NewPlace), L"Cargo_sitting_01");
    // None is -1, so a lookup that used the value directly as an index would fail here.
    EXPECT_EQ(*objects::CargoAnimation::Names().NameOf(objects::CargoAnimation::None), L"None");
}

TEST(TerrainType, NamesRunFromNoPasaranToDynamic) {
    const wchar_t* const names[] = {L"No_pasaran", L"Heavy_going", L"Asphalt", L"Rut",    L"Sand",
                                    L"Swampland",  L"Dirt",        L"Grass",   L"Stones", L"Water",
                                    L"Unit",       L"House",       L"AntiAir", L"Stand",  L"Dynamic"};
    // The loop below indexes names up to TerrainTypeCount, so a count above these 15 names would
    // read past the array.
    ASSERT_EQ(std::size(names), static_cast<std::size_t>(map::TerrainTypeCount));
    for (std::int32_t type = 0; type < map::TerrainTypeCount; ++type) {
        EXPECT_EQ(map::TerrainType[type], names[type]) << type;
    }
    // The loop checks positions only; these lines tie the named constants to them. Water has to be
    // 9, AntiAir 12 and Dynamic 14.
    EXPECT_EQ(map::TerrainType[map::TerrainWater], L"Water");
    EXPECT_EQ(map::TerrainType[map::TerrainAntiAir], L"AntiAir");
    EXPECT_EQ(map::TerrainType[map::TerrainDynamic], L"Dynamic");
}

}  // namespace
