// The global mission-script API on real Lua states over the demo map: the readers of objects and
// players, the safe object handles, the logs, map and zone queries, events and the object
// functions.

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/LuaTestSupport.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/DebugLog.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "DemoScriptSupport.h"
#include "support/DemoMission.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::GameObjectPtr;

constexpr wchar_t kTruck[] = L"Units/Vehicles/truck.dsc";
constexpr wchar_t kRifleman[] = L"Units/Infantry/rifleman.dsc";
constexpr wchar_t kHouse[] = L"Objects/Buildings/house_small.dsc";

class GlobalApi : public scripttest::DemoScriptTest {
protected:
    // The id has to exist in the mission, since the result of Find is dereferenced unchecked. The
    // position is that of the current state, which can differ from the next state that SetPosition
    // writes.
    math::vec3 PositionOf(std::int32_t id) { return mission.Find(id)->CurrentState().Transformation.GetPosition(); }
};

// An unknown name gives the null object from ReadGameObjectOr but the fallback from
// ReadExistingObjectOr. Values that name nothing, such as 0, a negative id, nil or a plain table,
// give the fallback from both, and the id 4 gives its object from both.
TEST_F(GlobalApi, ReadersTellNoObjectFromTheDefaultAndUnitsFromOtherKinds) {
    objects::GameObject* fallback = mission.Find(1).get();
    const objects::GameObject* null = managers::GetNullGameObject().get();
    struct Case {
        const char* value;
        const objects::GameObject* orResult;
        const objects::GameObject* existingResult;
    };
    const Case cases[] = {
        {"'no such object'", null, fallback}, {"0", fallback, fallback}, {"-3", fallback, fallback},
        {"nil", fallback, fallback},           {"{}", fallback, fallback}, {"4", mission.Find(4).get(), mission.Find(4).get()},
    };
    for (const Case& c : cases) {
        // Widening character by character is enough here because the values are plain ASCII.
        lua.DoString(L"v = " + std::wstring(c.value, c.value + std::strlen(c.value)), L"test");
        lua.GetGlobal("v");
        EXPECT_EQ(scripts::ReadGameObjectOr(lua, fallback, -1), c.orResult) << c.value;
        EXPECT_EQ(scripts::ReadExistingObjectOr(lua, fallback, -1), c.existingResult) << c.value;
        lua.Pop(1);
    }
    // A house is an object but no unit: ReadGameObject returns it, ReadUnit answers with an object
    // of id 0, and ReadUnitOr returns the fallback.
    const GameObjectPtr house = Place(kHouse, PositionOf(1) + math::vec3(20.0f, 0.0f, 0.0f), mission.Players[0]);
    lua.PushInteger(house->Id);
    EXPECT_EQ(scripts::ReadGameObject(lua, -1).get(), house.get());
    EXPECT_EQ(scripts::ReadUnit(lua, -1)->Id, 0);
    EXPECT_EQ(scripts::ReadUnitOr(lua, fallback, -1), fallback);
    lua.Pop(1);
}

// The value returned by PushInteger serves as the number of results that Lua expects from a
// registered function.
int PlayerIdOf(scripts::LuaState& state) { return state.PushInteger(scripts::ReadPlayer(state, 1)->Id); }

TEST_F(GlobalApi, ReadPlayerTakesNamesIdsAndPlayerTablesOnly) {
    lua.RegisterFunction("PlayerIdOf", PlayerIdOf);
    lua.RegisterClass(scripts::PlayerClassName);
    // A player table carries the player's pointer under ObjectPointerField, tagged with the player
    // class. The table lies below the pushed object, hence the index -2. The ids read back are 2,
    // 1, 2, 0 and 0, joined to 21200: an unknown name or id gives player 0, while a table without
    // a proper pointer raises an error.
    lua.CreateTable(0, 1);
    lua.PushObject(common::counted_ptr<common::basic_counted>(mission.Players[1].get()), scripts::PlayerClassName);
    lua.SetField(scripts::ObjectPointerField, -2);
    lua.SetGlobal("second");
    EXPECT_EQ(Run("result = PlayerIdOf('Second') .. PlayerIdOf(1) .. PlayerIdOf(second) .. PlayerIdOf('nobody') "
                  ".. PlayerIdOf(77)"),
              "21200");
    EXPECT_EQ(Run("result = select(2, pcall(PlayerIdOf, {}))"), "incorrect object");
    EXPECT_EQ(Run("result = select(2, pcall(PlayerIdOf, {__Pointer = 1}))"), "incorrect object");
}

// The handle is the object's id: once the object is gone it reads as no object (ASan would
// report a read of the freed one).
TEST_F(GlobalApi, AHandleKeptWhileItsObjectIsDestroyedReadsAsTheNullObject) {
    GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(kRifleman, mission.Players[0]);
    object->Activate();
    scripts::PushGameObject(lua, *object);
    lua.SetGlobal("kept");
    EXPECT_EQ(Run("result = tostring(IsAlive(kept)) .. GetObjectId(kept)"), "true" + std::to_string(object->Id));
    // The local pointer has to go as well as the attachment to the game, since a reference still
    // held here would keep the object in memory. Afterwards IsAlive answers false for the handle,
    // while GetObjectId raises an error.
    object->Detach();
    object.reset();
    EXPECT_EQ(Run("result = tostring(IsAlive(kept)) .. select(2, pcall(GetObjectId, kept))"),
              "falseIncorrect object");
    // Every object the scripts meet is a handle, the lists' included.
    EXPECT_EQ(Run("local o = CreateObject('Units/Infantry/rifleman.dsc', GetPosition(1)) result = type(o) .. "
                  "tostring(GetObjectId(o) == " + std::to_string(managers::ObjectManager::Instance().OIDs + 1) + ")"),
              "userdatatrue");
}

TEST_F(GlobalApi, DoObjectScriptRunsTheTextInTheObjectsOwnState) {
    const GameObjectPtr scripted =
        managers::ObjectManager::Instance().CreateObject(kTruck, mission.Players[0], objects::Transformation());
    // The script has to be set before the object is reinitialized and activated, so that its own
    // state starts with this _ALERT. That is why this object is built step by step and not through
    // Place, which activates at once.
    scripted->AdditionalScript = L"function _ALERT(m) alerted = m end";
    scripted->ReinitializeFromDesc();
    scripted->Activate();
    map::GameMap::Instance().AddObject(map::MapObjectPtr(scripted.get()));
    map::GameMap::Instance().FlushAddedObjects();
    const GameObjectPtr plain = Place(kTruck, PositionOf(1), mission.Players[0]);
    lua.PushInteger(scripted->Id);
    lua.SetGlobal("scripted");
    lua.PushInteger(plain->Id);
    lua.SetGlobal("plain");
    struct Case {
        const char* code;
        const char* result;
    };
    // Bad arguments raise an error in the calling script. An error inside the text that is run
    // goes to the _ALERT of the object's own state, so the caller carries on to 'done'. A truck
    // without a state gives no results.
    for (const Case& c : {
             Case{"result = select(2, pcall(DoObjectScript, scripted))", "Incorrect argument"},
             Case{"result = select(2, pcall(DoObjectScript, 0, 'x = 1'))", "Incorrect object"},
             Case{"result = select(2, pcall(DoObjectScript, scripted, 5))", "Incorrect script"},
             Case{"result = select(2, pcall(DoObjectScript, scripted, ''))", "Incorrect script"},
             Case{"result = select('#', DoObjectScript(plain, 'x = 1'))", "0"},
             Case{"DoObjectScript(scripted, 'ran = true error(\\'stop\\')', 'mine') result = 'done'", "done"},
             Case{"DoObjectScript(scripted, 'error(\\'nameless\\')', 5) result = 'done'", "done"},
         }) {
        EXPECT_EQ(Run(c.code), c.result) << c.code;
    }
    scripts::LuaState& own = *scripted->Lua;
    own.GetGlobal("alerted");
    // Both failing texts raise an alert and the later one overwrites the earlier. Its chunk name
    // was the number 5, not a string, so the message shows "?" in its place.
    EXPECT_EQ(own.ToString(-1), "[string \"?\"]:1: nameless");
    // The assignment made before error('stop') stays in the state; a failing script is not rolled
    // back.
    own.GetGlobal("ran");
    EXPECT_TRUE(own.ToBoolean(-1));
    own.SetTop(0);
    // Running a text on an object without a state must not create one.
    EXPECT_FALSE(plain->Lua);
}

TEST_F(GlobalApi, LogsShowTheirChannelsAndWriteTheirPrefixedLine) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
    render::ScreenLog& screen = render::g_renderer->GetScreenLog();
    // The screen log belongs to the shared renderer and may already hold lines, so the test counts
    // from here. While the debug log is enabled a message goes to the screen and the file; after
    // EnableDebugLog(nil) it goes to the file alone.
    const std::size_t before = screen.GetLines().size();
    Run("EnableDebugLog() DebugLog('shown', 7) EnableDebugLog(nil) DebugLog('hidden', 2) DebugLog(5)");
    ASSERT_EQ(screen.GetLines().size(), before + 1);
    EXPECT_EQ(screen.GetLines().back().Text, L"shown");
    EXPECT_EQ(screen.GetLines().back().Channel, render::ScreenLog::ChannelUser1);
    EXPECT_FALSE(scripts::IsDebugLogEnabled());
    const std::string written = log.Contents();
    EXPECT_NE(written.find("DebugLog: shown"), std::string::npos);
    EXPECT_NE(written.find("DebugLog: hidden"), std::string::npos);

    // The log starts switched off, so that ShowScreenLog(1) can be seen to leave it alone: the
    // number 1 is not taken for true.
    render::g_renderer->EnableScreenLog(false);
    Run("ShowScreenLog(1)");
    EXPECT_FALSE(render::g_renderer->IsScreenLogEnabled());
    Run("ShowScreenLog(true)");
    EXPECT_TRUE(render::g_renderer->IsScreenLogEnabled());

    // A single argument leaves the placement as it was. With two, 10.7 is cut to 10, a negative y
    // is kept, and the missing time to live becomes 3 seconds in place of the 7 set here.
    render::g_renderer->SetScreenLogPlacement(1, 2, 7.0f);
    Run("SetupScreenLog(50)");
    EXPECT_EQ(screen.GetX(), 1);
    Run("SetupScreenLog(10.7, -20)");
    EXPECT_EQ(screen.GetX(), 10);
    EXPECT_EQ(screen.GetY(), -20);
    EXPECT_EQ(screen.GetTimeToLive(), 3.0f);
}

TEST_F(GlobalApi, TerrainPointRaisesTheSeaFloorOnlyWhenAsked) {
    // A point of the demo map whose ground lies under the sea.
    map::GameMap& gameMap = map::GameMap::Instance();
    const float half = map::MapInfo::Instance().MapSize * 0.5f;
    math::vec3 wet;
    float depth = 0.0f;
    // The scan tests the middle of each 16-unit step. Both loop conditions look at depth, so the
    // search ends at the first negative height and wet keeps the point it belongs to.
    for (float x = -half + 8.0f; x < half && depth >= 0.0f; x += 16.0f) {
        for (float z = -half + 8.0f; z < half && depth >= 0.0f; z += 16.0f) {
            wet = math::vec3(x, 0.0f, z);
            gameMap.GetCellHeight(wet, depth);
        }
    }
    ASSERT_LT(depth, 0.0f) << "the demo map has water";
    lua.PushNumber(wet.x);
    lua.SetGlobal("x");
    lua.PushNumber(wet.z);
    lua.SetGlobal("z");
    // Without the flag the result is the ground height, below zero here; with true it is raised to
    // the sea level of 0. The height of 100 passed in has no effect on either.
    EXPECT_EQ(std::stof(Run("result = GetTerrainPoint({x, 100, z})[2]")), depth);
    EXPECT_EQ(Run("result = GetTerrainPoint(x, 100, z, true)[2]"), "0");
    EXPECT_EQ(Run("result = select(2, pcall(GetTerrainPoint, {x, z}))"), "Incorrect argument");
}

TEST_F(GlobalApi, RandomRadiusPointDrawsInPairsUpToTwelveAndNeverOffTheMap) {
    // The half size goes into the calls as text, so Lua itself can add 1 to it and put the centre
    // just outside the map.
    const std::string edge = std::to_string(map::MapInfo::Instance().MapSize * 0.5f);
    struct Case {
        std::string call;
        std::size_t lines;
        bool point;
    };
    // Each try draws two numbers and so leaves two lines of history. A centre off the map draws
    // nothing, a radius of 0 succeeds on the first pair, and a huge radius around the corner
    // misses twelve times: 12 * 2 = 24 lines and no point.
    const Case cases[] = {
        {"GetRandomRadiusPoint({" + edge + " + 1, 0, 0}, 10)", 0, false},
        {"GetRandomRadiusPoint({10, 500, 20}, 0)", 2, true},
        {"GetRandomRadiusPoint({" + edge + ", 0, " + edge + "}, 1e9)", 24, false},
    };
    for (const Case& c : cases) {
        // The history grows across calls, so it is cleared before each count.
        math::RandomNG::ClearHistory();
        EXPECT_EQ(Run("local p = " + c.call + " result = tostring(p ~= nil)"), c.point ? "true" : "false") << c.call;
        EXPECT_EQ(math::RandomNG::History().size(), c.lines) << c.call;
    }
    math::RandomNG::ClearHistory();
    // With a radius of 0 the point is the centre itself. The two trace lines fix the order of the
    // draws: first the distance, from 0 to the radius, then the angle, up to pi either way.
    // Swapping them would shift the results of a synchronous sequence.
    EXPECT_EQ(Run("local p = GetRandomRadiusPoint({10, 500, 20}, 0) result = p[1] .. ',' .. p[3]"), "10,20");
    EXPECT_EQ(math::RandomNG::History()[0], L"GetRandomRadiusPoint: syncrandomh 0.000000");
    EXPECT_EQ(math::RandomNG::History()[1], L"GetRandomRadiusPoint: syncrandom 3.141593");
}

// An event set without data reads as true, and one set with nil reads as nil yet is present.
// GetClearEvent returns the data once and then no value at all, which gives the 5 and the 0 in the
// expected text.
TEST_F(GlobalApi, EventsKeepTheirDataNilIncluded) {
    EXPECT_EQ(Run("SetEvent('plain') SetEvent('empty', nil) SetEvent('data', {5})"
                  " result = tostring(GetEvent('plain')) .. tostring(GetEvent('empty')) .. tostring(IsEventPresent('empty'))"
                  " .. GetClearEvent('data')[1] .. select('#', GetClearEvent('data')) .. tostring(IsEventPresent(''))"),
              "trueniltrue50false");
    EXPECT_EQ(Run("result = select(2, pcall(SetEvent, 5))"), "Incorrect argument");
}

TEST_F(GlobalApi, ZoneObjectsAreThePlayersLiveOnesInIdOrder) {
    map::GameMap& gameMap = map::GameMap::Instance();
    // The returned point is not needed: the call also sets the globals x and z, which the next
    // script uses to move the objects into the zone.
    PointInZone(L"Zone_Unload_North");
    // Ids 10 and 4 of the first player, 7 of the second; 13 of the first dies there.
    Run("for _, id in ipairs({10, 4, 7, 13}) do SetPosition(id, x, 0, z) end");
    gameMap.FlushAddedObjects();
    // The object is marked as dying after it was moved, so it stands in the zone and is left out
    // for this flag alone.
    mission.Find(13)->Flags |= objects::GameObject::Dying;
    const std::string ids = Run("local ids = {} for i, o in ipairs(GetZoneObjects('Zone_Unload_North', 1)) do "
                                "ids[i] = GetObjectId(o) end result = table.concat(ids, ',')");
    std::vector<int> listed;
    // The ids are compared as numbers, because as text "10" would sort before "4". After the last
    // id, find gives npos, which min turns into the length, so the next start lies past the end
    // and the loop stops.
    for (std::size_t at = 0; at < ids.size();) {
        const std::size_t comma = std::min(ids.find(',', at), ids.size());
        listed.push_back(std::stoi(ids.substr(at, comma - at)));
        at = comma + 1;
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end())) << ids;
    EXPECT_NE(std::find(listed.begin(), listed.end(), 4), listed.end()) << ids;
    EXPECT_NE(std::find(listed.begin(), listed.end(), 10), listed.end()) << ids;
    EXPECT_EQ(std::find(listed.begin(), listed.end(), 7), listed.end()) << ids;
    EXPECT_EQ(std::find(listed.begin(), listed.end(), 13), listed.end()) << ids;
    // A table that holds no player gives no results, and neither does an unknown zone name. Player
    // 2 gets a list of one, the object 7 moved above, so the text is 001.
    lua.CreateTable(0, 0);
    lua.SetGlobal("table_player");
    EXPECT_EQ(Run("result = select('#', GetZoneObjects('Zone_Unload_North', table_player)) .. "
                  "select('#', GetZoneObjects('nowhere', 1)) .. #GetZoneObjects('Zone_Unload_North', 2)"),
              "001");
}

TEST_F(GlobalApi, SetPositionTakesATableOfThreeOrThreeNumbers) {
    EXPECT_EQ(Run("result = select(2, pcall(SetPosition, 1, {5, 6}))"), "Incorrect position");
    // 0/0 is not a number in Lua's arithmetic, and such a coordinate is refused like a table of
    // the wrong length.
    EXPECT_EQ(Run("result = select(2, pcall(SetPosition, 1, {5, 0/0, 6}))"), "Incorrect position");
    EXPECT_EQ(Run("result = select(2, pcall(SetPosition, 99999, {5, 0, 6}))"), "Incorrect object");
    Run("SetPosition(1, 30, 0, 40)");
    // The new position is looked up in the next state, where the call writes it.
    const math::vec3 next = mission.Find(1)->NextState().Transformation.GetPosition();
    EXPECT_EQ(next.x, 30.0f);
    EXPECT_EQ(next.z, 40.0f);
}

TEST_F(GlobalApi, CargoAndTowedGunsFillATruckUpToItsPlaces) {
    const GameObjectPtr truck = Place(kTruck, PositionOf(1) + math::vec3(10.0f, 0.0f, 0.0f), mission.Players[0]);
    auto& unit = static_cast<objects::Unit&>(*truck);
    lua.PushInteger(truck->Id);
    lua.SetGlobal("truck");
    EXPECT_EQ(Run("result = select(2, pcall(AddConnected, truck, 'Units/Infantry/rifleman.dsc'))"),
              "Incorrect gun desc name");
    // Object 1 cannot tow a gun: the call returns no value and raises no error, unlike the wrong
    // desc above.
    EXPECT_EQ(Run("result = select('#', AddConnected(1, 'Units/Guns/gun_field.dsc'))"), "0");
    EXPECT_EQ(Run("result = type(AddConnected(truck, 'Units/Guns/gun_field.dsc'))"), "userdata");
    ASSERT_TRUE(unit.GetChild());
    // The towed gun brings the count to 3 before any cargo is added. One rifleman makes it 4 and
    // fills the truck, so the second AddCargo below returns nothing.
    EXPECT_EQ(unit.Passengers.GetCount(), 3);
    EXPECT_EQ(Run("passenger = AddCargo(truck, 'Units/Infantry/rifleman.dsc') result = type(passenger)"), "userdata");
    // The id counter is noted here to show that a refused passenger is turned away before an
    // object is made and an id spent.
    const std::int32_t made = managers::ObjectManager::Instance().OIDs;
    EXPECT_EQ(Run("result = select('#', AddCargo(truck, 'Units/Infantry/rifleman.dsc'))"), "0");
    EXPECT_EQ(managers::ObjectManager::Instance().OIDs, made);
    EXPECT_EQ(Run("result = select(2, pcall(AddCargo, 'Light tank'))"), "Incorrect argument");

    // A removed passenger leaves the truck's list at once.
    lua.GetGlobal("passenger");
    // This reference keeps the passenger in memory after RemoveObject, so that its flags can still
    // be read below.
    const GameObjectPtr rider = scripts::ReadGameObject(lua, -1);
    lua.Pop(1);
    ASSERT_EQ(rider.get(), unit.Passengers.GetLast().get());
    Run("RemoveObject(passenger)");
    EXPECT_EQ(unit.Passengers.GetCount(), 3);
    EXPECT_NE(rider->Flags & objects::GameObject::Dead, 0u);
    EXPECT_EQ(Run("result = tostring(IsAlive(passenger))"), "false");
}

TEST_F(GlobalApi, OrdersMarksAndDieEvents) {
    Run("AppendWaypoint(1, {10, 0, 10}) AppendWaypoint(1, 20, 0, 20) AppendWaypoint('no such unit', {1, 0, 1})");
    const objects::GameObject& tank = *mission.Find(1);
    // Two orders, in table and in number form, are queued; the call for the unknown unit is passed
    // over without an error.
    ASSERT_EQ(tank.OrderQueue.size(), 2u);
    for (const auto& order : tank.OrderQueue) {
        EXPECT_NE(dynamic_cast<const objects::ChangeDislocationCommand*>(order.get()), nullptr);
    }
    EXPECT_EQ(Run("result = select(2, pcall(AppendWaypoint, 1, {1, 2}))"), "Incorrect argument");

    Run("SetupDieEvent('Light tank', 'byName') SetupDieEvent(4, 'byId')");
    // SetupDieEvent does nothing when given a name, though other functions accept one; an id
    // works.
    EXPECT_TRUE(mission.Find(1)->DieEventName.empty());
    EXPECT_EQ(mission.Find(4)->DieEventName, L"byId");

    Run("SetStrategic(4) SetSelectable(4, false)");
    EXPECT_NE(mission.Find(4)->Flags & objects::GameObject::Strategic, 0u);
    // SetSelectable(4, false) clears the Alive bit of Flags2, which is separate from the life and
    // death bits kept in Flags.
    EXPECT_EQ(mission.Find(4)->Flags2 & objects::GameObject::Alive, 0u);
    // The text joins the type 2 of unit 1 with the 0 results for an unknown name.
    EXPECT_EQ(Run("result = GetUnitType(1) .. select('#', GetUnitType('nothing'))"), "20");
}

TEST_F(GlobalApi, CreateObjectOfAnUnknownDescReachesTheAlert) {
    // An unknown desc returns nothing and reports through the alert, whereas an empty name is a
    // bad argument and raises an error.
    EXPECT_EQ(Run("result = select('#', CreateObject('Units/none.dsc', {0, 0, 0}))"), "0");
    ASSERT_EQ(luatest::Alerts().size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this checks the prefix
    // of the message.
    EXPECT_EQ(luatest::Alerts()[0].rfind("CreateObject: Error in Lua(", 0), 0u) << luatest::Alerts()[0];
    EXPECT_EQ(Run("result = select(2, pcall(CreateObject, '', {0, 0, 0}))"), "Incorrect argument");
    EXPECT_EQ(Run("result = type(CreateDetonation('Detonations/shell_small.dsc', terrains.Grass, 10, 0, 10, 1.5))"),
              "userdata");
    EXPECT_EQ(Run("result = select(2, pcall(CreateDetonation, 'Detonations/shell_small.dsc', 'Grass', {0, 0, 0}))"),
              "Incorrect argument");
    Run("PlaySound2D('../secret')");
    // The errors caught by pcall in between add no alert, so the second one comes from the refused
    // sound name.
    ASSERT_EQ(luatest::Alerts().size(), 2u);
    EXPECT_NE(luatest::Alerts()[1].find("Refused sound name"), std::string::npos);
}

}  // namespace
