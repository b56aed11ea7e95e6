// The soldier's script table through the objects' registration hook, on a real Lua state: the
// stance read and set by mode, arguments of the wrong type, and mines and binocular views
// queued only for points on the map.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "GameObjects/UnitFixture.h"
#include "support/TestGameMap.h"

namespace {

using objects::Soldier;

// Puts one rifleman on a test map with a Lua state of his own; the calls go through that state and
// the checks look at the soldier object directly.
class SoldierTable : public unittest::UnitWorld {
protected:
    // The order matters: classes, map and script interface are set up before the soldier is made,
    // and his Lua state must exist before RegisterLua puts the "soldier" table into it.
    SoldierTable() {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(map::GameMap::Instance());
        scripts::RegisterScriptInterface();
        soldier = Make<Soldier>(unittest::kRifleman, 1, managers::GetNullPlayer(), GroundAt(40.0f, 40.0f));
        soldier->Lua = std::make_unique<scripts::LuaState>(true);
        soldier->RegisterLua();
    }
    // The map is a singleton and would carry its objects into the next test. The destructor body
    // runs before the members go, so the soldier is still held while the map is cleared.
    ~SoldierTable() override { map::GameMap::Instance().Clear(); }

    // What the call returns, as text: "none" for no value.
    std::string Run(const std::string& call) {
        scripts::LuaState& lua = *soldier->Lua;
        // The results are caught in a table and unpacked again to count them. A call that returns
        // a single nil also gives "none", because the length of {nil} is 0.
        const std::string code = "local r = {" + call + "}\n"
                                 "if select('#', unpack(r)) == 0 then result = 'none' else result = tostring(r[1]) end";
        // Widens the code char by char, which is right for the ASCII calls used here.
        lua.DoString(std::wstring(code.begin(), code.end()), L"test");
        lua.GetGlobal("result");
        const std::string text = lua.ToString(-1);
        lua.Pop(1);
        return text;
    }

    common::counted_ptr<Soldier> soldier;
};

TEST_F(SoldierTable, TheStanceByModeAndNothingForArgumentsOfTheWrongType) {
    // The soldier starts in mode 3, the value of soldier.Stand.
    EXPECT_EQ(Run("soldier.GetPlayerMovementMode()"), "3");
    // The concatenation checks three constants at once: Stand is 3, Crouch 2 and Prone 1.
    EXPECT_EQ(Run("soldier.Stand .. soldier.Crouch .. soldier.Prone"), "321");
    // The rows run in order on the same soldier, so each starts from the stance the last one left.
    // The two refused calls therefore expect Sitting, set by the row before them. The rows with
    // mode 1 put him back to Crawling, so that the next unknown number visibly changes him to
    // Running.
    struct Case {
        const char* call;
        const char* result;
        std::int32_t stance;
    } const cases[] = {
        {"soldier.SetMovementMode(soldier.Prone)", "true", Soldier::Crawling},
        {"soldier.SetMovementMode(soldier.Crouch)", "true", Soldier::Sitting},
        {"soldier.SetMovementMode()", "none", Soldier::Sitting},
        {"soldier.SetMovementMode('1')", "none", Soldier::Sitting},
        {"soldier.SetMovementMode(7)", "true", Soldier::Running},
        {"soldier.SetMovementMode(1)", "true", Soldier::Crawling},
        {"soldier.SetMovementMode(0/0)", "true", Soldier::Running},
        {"soldier.SetMovementMode(1)", "true", Soldier::Crawling},
        {"soldier.SetMovementMode(1e300)", "true", Soldier::Running},
        {"soldier.SetMovementMode(1)", "true", Soldier::Crawling},
        {"soldier.SetMovementMode(-1)", "true", Soldier::Running},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.call), c.result) << c.call;
        EXPECT_EQ(soldier->MovementState, c.stance) << c.call;
    }
    // The behaviour itself stays.
    EXPECT_EQ(Run("soldier.GetPlayerMovementMode()"), "3");
    EXPECT_EQ(Run("soldier.IsInTrench()"), "false");
    // With no argument nothing is returned; an explicit false counts as an argument, and the
    // "true" says that the call was accepted, not what the state is.
    EXPECT_EQ(Run("soldier.SetUnconsciousState()"), "none");
    EXPECT_EQ(Run("soldier.SetUnconsciousState(false)"), "true");
}

// A position may come as one table or as three numbers. A refused one returns nothing and queues
// nothing.
TEST_F(SoldierTable, MinesAndViewsAreQueuedOnlyForPointsOnTheMap) {
    EXPECT_EQ(Run("soldier.Mine({-5000, 0, 40})"), "none");
    EXPECT_EQ(Run("soldier.Mine()"), "none");
    EXPECT_EQ(Run("soldier.BinocularView('north')"), "none");
    // Checked after all three refusals: a point off the map, no argument, and a string.
    EXPECT_TRUE(soldier->OrderQueue.empty());
    EXPECT_EQ(Run("soldier.Mine({45, 0, 40})"), "true");
    // An assertion that ends the test, since front() needs a queue that is not empty.
    ASSERT_EQ(soldier->OrderQueue.size(), 1u);
    EXPECT_NE(dynamic_cast<objects::MineCommand*>(soldier->OrderQueue.front().get()), nullptr);
    EXPECT_EQ(soldier->OrderQueue.front()->Origin, objects::GameObjectCommand::OriginUnitScript);
    // A new order replaces the queued ones: they are told to cancel.
    EXPECT_EQ(Run("soldier.BinocularView(50, 0, 40)"), "true");
    // The mine order is still in the queue at the front, marked for cancelling, and the new order
    // waits behind it.
    ASSERT_EQ(soldier->OrderQueue.size(), 2u);
    EXPECT_EQ(soldier->OrderQueue.front()->Status, objects::GameObjectCommand::StatusCancelRequested);
    EXPECT_NE(dynamic_cast<objects::BinocularViewCommand*>(soldier->OrderQueue.back().get()), nullptr);
}

}  // namespace
