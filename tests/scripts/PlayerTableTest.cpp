// The "Player" table on real Lua states over the demo mission: its name tables, properties and
// functions, and the global functions that return players.

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/scripts/PlayerTable.h"
#include "DemoScriptSupport.h"

namespace {

// Checks the player table from the script side: each test runs short chunks in the fixture's Lua
// state and compares the text left in the global "result". The constructor publishes the mission's
// first player as the global "first" and empties the draw history, so a test can count its own
// draws. Calls expected to fail are wrapped in pcall, and their error message becomes the result.
class PlayerTable : public scripttest::DemoScriptTest {
protected:
    PlayerTable() {
        mission.Players[0]->PushLua(lua);
        lua.SetGlobal("first");
        math::RandomNG::ClearHistory();
    }
};

TEST_F(PlayerTable, NameTablesGoBothWaysAndEachPushIsATableOfItsOwn) {
    // Reads color.red as 4, color[4] as "red", country[0] as "unknown" and country.france as 7,
    // joined into one text.
    EXPECT_EQ(Run("result = first.color.red .. first.color[4] .. first.country[0] .. first.country.france"),
              "4redunknown7");
    mission.Players[0]->PushLua(lua);
    lua.SetGlobal("again");
    // A field set through one table is not seen through the other, though both stand for the same
    // player.
    EXPECT_EQ(Run("first.Plan = 'attack' result = tostring(first == again) .. tostring(again.Plan) .. first.Plan"),
              "falsenilattack");
}

TEST_F(PlayerTable, PropertiesAreReadAndOnlyCountryAndColorWritten) {
    objects::Player& player = *mission.Players[0];
    EXPECT_EQ(Run("result = first.Name .. first.Id .. first.Alliance"), "First11");
    Run("first.Country = 7 first.Color = 8");
    EXPECT_EQ(player.Country, 7);
    EXPECT_EQ(player.Color, 8);
    // The raw read gives nil because the write went to the player and left no field in the table;
    // a stored field would hide later changes of the player. The names follow the new numbers, 7
    // and 8.
    EXPECT_EQ(Run("result = tostring(rawget(first, 'Country')) .. first.CountryName .. first.ColorName"),
              "nilfrancewhite");
    struct Case {
        const char* write;
        const char* error;
    };
    // 8 is refused as a country although it was just taken as a color. NaN and infinity are
    // refused as well, and the last three cases tell protected values from protected fields by
    // their message.
    const Case cases[] = {
        {"first.Country = 8", "[string \"test\"]:1: Incorrect argument"},
        {"first.Color = 'red'", "[string \"test\"]:1: Incorrect argument"},
        {"first.Color = 0/0", "[string \"test\"]:1: Incorrect argument"},
        {"first.Country = 1/0", "[string \"test\"]:1: Incorrect argument"},
        {"first.Name = 'x'", "[string \"test\"]:1: write protected value(Name)"},
        {"first.color = {}", "[string \"test\"]:1: write protected field(color)"},
        {"local v = first.__GetValue", "[string \"test\"]:1: protected field(__GetValue)"},
    };
    for (const Case& c : cases) {
        // pcall returns false and the message, and select(2, ...) keeps the message. Had the write
        // succeeded, the result would be nil and the comparison would fail.
        EXPECT_EQ(Run(std::string("result = select(2, pcall(function() ") + c.write + " end))"), c.error) << c.write;
    }
    // The refused writes left the earlier value alone.
    EXPECT_EQ(player.Country, 7);
    // A value no script can write, as a damaged record could hold it.
    player.Country = 40;
    // Set on the player directly, past the table's checks: the name lookup must cope with 40 and
    // -2.
    player.Color = -2;
    EXPECT_EQ(Run("result = first.CountryName .. first.ColorName"), "unknownrandom");
}

TEST_F(PlayerTable, DrawsNeedARangeAndTheColonForm) {
    for (const char* call : {"first:Random(0)", "first:Random()", "first:RandomHalf(-1)", "first:RandomInt(0)"}) {
        EXPECT_EQ(Run(std::string("result = select(2, pcall(function() return ") + call + " end))"),
                  "[string \"test\"]:1: Incorrect argument")
            << call;
    }
    // A refused call must not draw, or the synchronous generator would move on.
    EXPECT_TRUE(math::RandomNG::History().empty());
    // With a range of 1 the answer can only be 1, yet the draw still takes place and is recorded.
    EXPECT_EQ(Run("result = first:RandomInt(1)"), "1");
    EXPECT_EQ(math::RandomNG::History().size(), 1u);
    // Called with a dot, the function gets no player as its first argument, which has an error of
    // its own.
    EXPECT_EQ(Run("result = select(2, pcall(function() return first.GetObjectCount() end))"),
              "[string \"test\"]:1: incorrect object");
}

TEST_F(PlayerTable, ListsCountDeadObjectsButListOnlyTheLiveAndUnitsWithoutTheirCrews) {
    // Four tanks with two crew members each, three riflemen and a grenadier.
    EXPECT_EQ(Run("result = first:GetObjectCount() .. ',' .. #first:GetObjectList() .. ',' .. first:GetUnitCount()"),
              "16,16,8");
    // Only the flag is set, so the object stays registered: it is still counted but no longer
    // listed.
    mission.Find(1)->Flags |= objects::GameObject::Dead;
    EXPECT_EQ(Run("result = first:GetObjectCount() .. ',' .. #first:GetObjectList()"), "16,15");
}

TEST_F(PlayerTable, ZoneObjectsOfTheNullPlayerAreTheUnownedOnes) {
    const objects::GameObjectPtr house =
        Place(L"Objects/Buildings/house_small.dsc", PointInZone(L"Zone_Unload_North"), managers::GetNullPlayer());
    managers::GetNullPlayer()->PushLua(lua);
    lua.SetGlobal("nobody");
    // One entry, the house placed above, although the zone is asked through a player that stands
    // for no owner.
    EXPECT_EQ(Run("local listed = nobody:GetZoneObjects('Zone_Unload_North') result = #listed .. ',' .. "
                  "GetObjectId(listed[1])"),
              "1," + std::to_string(house->Id));
    EXPECT_EQ(Run("result = select(2, pcall(function() return first:GetZoneObjects('nowhere') end))"),
              "[string \"test\"]:1: Incorrect argument");
}

TEST_F(PlayerTable, FindPlayerAndTheCurrentPlayer) {
    // The text is "Second", Id 1, two zeros and Id 1. An unknown name and the Id 0 return no value
    // at all; a nil would count as 1.
    EXPECT_EQ(Run("result = FindPlayer(2).Name .. FindPlayer('First').Id .. select('#', FindPlayer('nobody')) .. "
                  "select('#', FindPlayer(0)) .. GetCurrentPlayer().Id"),
              "Second1001");
    EXPECT_EQ(Run("result = select(2, pcall(function() return FindPlayer({}) end))"),
              "[string \"test\"]:1: Incorrect argument");
    // Before a mission the null player, of no alliance, is current.
    managers::ObjectManager::Instance().SetCurrentPlayer(managers::GetNullPlayer());
    EXPECT_EQ(Run("result = select('#', GetCurrentPlayer())"), "0");
    // The manager is one shared instance, so the current player is put back.
    managers::ObjectManager::Instance().SetCurrentPlayer(mission.Players[0]);
}

}  // namespace
