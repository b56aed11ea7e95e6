// Mission objectives on real Lua states over the demo mission: the schedule of "Main", the
// objective's table, its hooks, its script's failures and release, and the player's steps that
// drive its objectives.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "DemoScriptSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::Player;
using objects::PlayerPtr;
using scripts::MissionObjective;
using scripts::MissionObjectivePtr;

// Runs mission objectives with scripts of their own: a helper builds an objective, does its
// post-load step and keeps it for the teardown, and the tests then call Start and Live by hand
// with chosen epochs. Outcomes are read from globals of the objective's state, from its fields,
// from the history of random draws or from the log. A state can close during a test, after a
// release, a failure or an exceeded instruction budget, so reading a global first asks whether
// there still is one. The last test leaves the driving to a player and checks the order through
// the draws.
class MissionObjectives : public scripttest::DemoScriptTest {
protected:
    // Some tests release an objective or a player themselves, so Release is called a second time
    // here and has to bear it.
    ~MissionObjectives() override {
        // The states hold the objectives' own tables: the release breaks the cycles.
        for (const MissionObjectivePtr& objective : m_objectives) {
            objective->Release();
        }
        for (const PlayerPtr& player : m_players) {
            player->Release();
        }
    }

    // An objective of its own, read with the script: its post-load step has run.
    MissionObjective& Scripted(const std::wstring& script, std::int32_t timeout = 0,
                               std::unique_ptr<scripts::LuaValue> data = nullptr) {
        // The fields are set before PostLoad, which runs the script and hands it the data.
        MissionObjectivePtr objective(new MissionObjective());
        objective->Id = 4;
        objective->Name = L"Hold";
        objective->Timeout = timeout;
        objective->Script = script;
        objective->LuaData = std::move(data);
        objective->PostLoad();
        // The list shares ownership, so the returned reference stays good for the whole test, even
        // when more objectives are added.
        m_objectives.push_back(objective);
        return *objective;
    }

    // The global of the objective's state as text ("nil" for none, "closed" without a state).
    static std::string Global(MissionObjective& objective, const char* name) {
        return objective.HasScript() ? luatest::GlobalText(objective.Lua, name) : "closed";
    }

    // The epochs from 0 to `last` in which "Main" ran (its global `calls` grew).
    static std::vector<std::int32_t> RunEpochs(MissionObjective& objective, std::int32_t last) {
        // Calls Live for each epoch from 0 and notes those in which the text of "calls" changed.
        // Epochs before the next due one are thus tried again harmlessly when a test starts a
        // second round.
        std::vector<std::int32_t> ran;
        for (std::int32_t epoch = 0; epoch <= last; ++epoch) {
            const std::string before = Global(objective, "calls");
            objective.Live(epoch);
            if (Global(objective, "calls") != before) {
                ran.push_back(epoch);
            }
        }
        return ran;
    }

    // Holds the objectives in the order of their making, which one test uses to find them again by
    // index.
    std::vector<MissionObjectivePtr> m_objectives;
    std::vector<PlayerPtr> m_players;
};

constexpr wchar_t kCountingMain[] = L"calls = 0 function Main() calls = calls + 1 end";

TEST_F(MissionObjectives, MainRunsEveryTimeoutEpochsFromADrawnFirstEpoch) {
    // With Timeout 0 there is nothing to spread, so the first epoch is 0 without a draw and Main
    // runs in each epoch.
    MissionObjective& everyEpoch = Scripted(kCountingMain, 0);
    math::RandomNG::ClearHistory();
    everyEpoch.Start();
    EXPECT_TRUE(math::RandomNG::History().empty()) << "Timeout 0 draws nothing";
    EXPECT_EQ(RunEpochs(everyEpoch, 4), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));

    MissionObjective& spread = Scripted(kCountingMain, 10);
    spread.Start();
    // The objective without a timeout drew nothing, so this single line belongs to the second one.
    ASSERT_EQ(math::RandomNG::History().size(), 1u);
    EXPECT_EQ(math::RandomNG::History()[0], L"MisObj: Id 4 (Hold) RandomInt 10");
    const std::int32_t first = spread.GetNextRun();
    ASSERT_GE(first, 0);
    ASSERT_LE(first, 9);
    // A first epoch of 4 gives 4, 14 and 24. With a draw from 0 to 9, three runs always fit into
    // the epochs 0 to 29, and the next one falls beyond them.
    EXPECT_EQ(RunEpochs(spread, 29), (std::vector<std::int32_t>{first, first + 10, first + 20}));

    // A completed objective keeps its schedule but "Main" no longer runs.
    spread.State = MissionObjective::Completed;
    // The round starts from epoch 0 again, but the next due epoch is first + 30, the last one
    // tried. It moves the schedule on to first + 40 although Main is not called.
    EXPECT_TRUE(RunEpochs(spread, first + 30).empty());
    EXPECT_EQ(spread.GetNextRun(), first + 40);
}

// Adding the timeout to a first epoch of, say, 5 would overflow a 32-bit epoch. The sum must stop
// at the largest value instead of wrapping to a negative epoch, which would be due at once.
TEST_F(MissionObjectives, ATimeoutBeyondTheEpochCounterComesDueOnceAndNeverAgain) {
    MissionObjective& objective = Scripted(kCountingMain, std::numeric_limits<std::int32_t>::max());
    objective.Start();
    const std::int32_t first = objective.GetNextRun();
    objective.Live(first);
    EXPECT_EQ(Global(objective, "calls"), "1");
    EXPECT_EQ(objective.GetNextRun(), std::numeric_limits<std::int32_t>::max());
    // One epoch before the capped value, the objective is still not due.
    objective.Live(std::numeric_limits<std::int32_t>::max() - 1);
    EXPECT_EQ(Global(objective, "calls"), "1");
}

TEST_F(MissionObjectives, TheTableReadsWritesAndRefusesAsItsClassSays) {
    struct Case {
        const char* name;
        const wchar_t* code;  // sets the global `result`
        const char* expected;
        bool contains;  // `result` holds `expected` (an error message) rather than equals it
    };
    // Some results are several values joined: "314" is Completed 3, Secondary 1 and Failed 4;
    // "Hold41Neutral" is the name, id 4, type 1 and the player's name; "Hold410" ends in the
    // player's id 0. State takes whole numbers of known states, so 5, 'x' and 2.5 are refused. The
    // dot calls lack the objective as first argument and must raise an error, not crash.
    const Case cases[] = {
        {"State 3 completes", L"objective.State = 3 result = objective:GetState()", "3", false},
        {"constants", L"result = objective.Completed .. objective.Secondary .. objective.Failed", "314", false},
        {"properties", L"result = objective.Name .. objective.Id .. objective.Type .. objective.Player.Name",
         "Hold41Neutral", false},
        {"getters", L"result = objective:GetName() .. objective:GetId() .. objective:GetType() .. objective:GetPlayerId()",
         "Hold410", false},
        {"the owner's table", L"result = objective:GetPlayer().Id", "0", false},
        {"State 5", L"ok, result = pcall(function() objective.State = 5 end)", "Incorrect argument", true},
        {"State x", L"ok, result = pcall(function() objective.State = 'x' end)", "Incorrect argument", true},
        {"State 2.5", L"ok, result = pcall(function() objective:SetState(2.5) end)", "Incorrect argument", true},
        {"Name", L"ok, result = pcall(function() objective.Name = 'x' end)", "write protected value(Name)", true},
        {"Player", L"ok, result = pcall(function() objective.Player = 1 end)", "write protected value(Player)", true},
        {"a key of its own", L"objective.Mine = 7 result = rawget(objective, 'Mine')", "7", false},
        {"a Static key", L"ok, result = pcall(function() objective.GetId = 1 end)", "write protected field(GetId)", true},
        {"dot call", L"ok, result = pcall(objective.GetId)", "incorrect object", true},
        {"dot call with a table", L"ok, result = pcall(objective.GetName, {})", "incorrect object", true},
        {"RandomInt(0)", L"ok, result = pcall(objective.RandomInt, objective, 0)", "Incorrect argument", true},
        {"Random without a number", L"ok, result = pcall(objective.Random, objective)", "Incorrect argument", true},
        {"RandomHalf(2)", L"local r = objective:RandomHalf(2) result = tostring(r >= 0 and r < 2)", "true", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty script opens no state, so the type can be set before the table is built. A text
        // with nothing but a comment is then enough to open one.
        MissionObjective& objective = Scripted(L"");
        objective.Type = MissionObjective::Secondary;
        objective.Script = L"-- a script";
        objective.LoadScript();
        ASSERT_TRUE(objective.HasScript());
        objective.Lua.DoString(c.code, L"test");
        const std::string result = Global(objective, "result");
        if (c.contains) {
            EXPECT_NE(result.find(c.expected), std::string::npos) << result;
        } else {
            EXPECT_EQ(result, c.expected);
        }
    }
    // The index is the case's place in the table: 0 set the state to 3, and 5 tried the refused 5,
    // which has left the state as it was.
    EXPECT_EQ(m_objectives[0]->State, MissionObjective::Completed);
    EXPECT_EQ(m_objectives[5]->State, MissionObjective::Active);
}

TEST_F(MissionObjectives, RandomIntOfOneIsZeroAndLeavesItsLine) {
    MissionObjective& objective = Scripted(L"function Main() roll = objective:RandomInt(1) end");
    objective.Start();
    // Cleared after Start, so the one line below comes from Main.
    math::RandomNG::ClearHistory();
    objective.Live(0);
    EXPECT_EQ(Global(objective, "roll"), "0");
    ASSERT_EQ(math::RandomNG::History().size(), 1u);
    EXPECT_EQ(math::RandomNG::History()[0], L"MisObj: Id 4 (Hold) RandomInt 1");
}

// PreGame shuts out Initialize when both exist. With neither, Start changes nothing: the global
// set by the text stays and no script flag is raised.
TEST_F(MissionObjectives, TheStartHookIsPreGameElseInitialize) {
    MissionObjective& both = Scripted(L"function PreGame() started = 'pre' end function Initialize() started = 'init' end");
    MissionObjective& initialize = Scripted(L"function Initialize() started = 'init' end");
    MissionObjective& none = Scripted(L"started = 'none'");
    for (MissionObjective* objective : {&both, &initialize, &none}) {
        objective->Start();
    }
    EXPECT_EQ(Global(both, "started"), "pre");
    EXPECT_EQ(Global(initialize, "started"), "init");
    EXPECT_EQ(Global(none, "started"), "none");
    EXPECT_EQ(none.ScriptFlags, 0u);
}

TEST_F(MissionObjectives, OnGetPositionGivesAPositionOnlyForFiniteCoordinates) {
    struct Case {
        const char* name;
        const wchar_t* script;
        bool found;
    };
    // The hook has to return one table of coordinates. Of "return 1, 2, 3" just the 1 is read,
    // which is no table. 0/0 is NaN and 1/0 infinity in Lua, and one such coordinate spoils the
    // whole position.
    const Case cases[] = {
        {"a table", L"function OnGetPosition() return {1, 2, 3} end", true},
        {"three numbers, of which one result is read", L"function OnGetPosition() return 1, 2, 3 end", false},
        {"NaN", L"function OnGetPosition() return {0/0, 2, 3} end", false},
        {"infinite", L"function OnGetPosition() return {1, 1/0, 3} end", false},
        {"nothing", L"function OnGetPosition() end", false},
        {"an error", L"function OnGetPosition() error('lost') end", false},
        {"no hook", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The added assignment keeps the text of the "no hook" case from being empty, so that case
        // too has a state whose stack can be measured.
        MissionObjective& objective = Scripted(std::wstring(c.script) + L" x = 1");
        objective.Start();
        const int top = objective.Lua.GetTop();
        // A recognisable value: when no position is found, the argument must come back untouched.
        math::vec3 position(9, 9, 9);
        EXPECT_EQ(objective.GetPosition(position), c.found);
        EXPECT_EQ(position, c.found ? math::vec3(1, 2, 3) : math::vec3(9, 9, 9));
        // The failing paths, the script error among them, must also leave the Lua stack at its old
        // height, or repeated calls would fill it.
        EXPECT_EQ(objective.Lua.GetTop(), top);
    }
}

TEST_F(MissionObjectives, TheScriptDataGoesFromPreSaveToPostLoad) {
    // PostLoad receives the stored 7. A PreSave that returns nil means "no change", so the 7
    // survives; the next objective returns 5, which replaces it.
    MissionObjective& kept = Scripted(L"function PreSave() return nil end function PostLoad(d) got = d end",
                                      0, std::make_unique<scripts::LuaValue>(7.0));
    EXPECT_EQ(Global(kept, "got"), "7");
    kept.PreSave();
    ASSERT_NE(kept.LuaData, nullptr);
    EXPECT_EQ(*kept.LuaData, scripts::LuaValue(7.0));

    MissionObjective& replaced = Scripted(L"function PreSave() return 5 end", 0, std::make_unique<scripts::LuaValue>(7.0));
    replaced.PreSave();
    ASSERT_NE(replaced.LuaData, nullptr);
    EXPECT_EQ(*replaced.LuaData, scripts::LuaValue(5.0));

    // Without data the hook is called with no argument at all, which select('#', ...) can tell
    // from a nil.
    EXPECT_EQ(Global(Scripted(L"function PostLoad(...) count = select('#', ...) end"), "count"), "0");
    // Data has no use without a script to take it and is dropped in the post-load step.
    MissionObjective& without = Scripted(L"", 0, std::make_unique<scripts::LuaValue>(3.0));
    EXPECT_FALSE(without.HasScript());
    EXPECT_EQ(without.LuaData, nullptr);
}

TEST_F(MissionObjectives, AFailingScriptIsRemovedOnceWithItsReason) {
    // Declared before the log capture so that it is destroyed after it, once the log file in it is
    // no longer in use.
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
    const struct {
        const char* name;
        const wchar_t* script;
        const char* reason;
    } cases[] = {
        {"a run-time error", L"called = 0 function Main() called = 1 end error('boom')", "boom"},
        {"a syntax error", L"function Main( end", "MissionObjective(Hold)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MissionObjective& objective = Scripted(c.script, 0, std::make_unique<scripts::LuaValue>(1.0));
        EXPECT_TRUE(objective.Script.empty());
        EXPECT_FALSE(objective.HasScript());
        EXPECT_EQ(objective.LuaData, nullptr);
        // Start, Live and GetPosition must all do nothing after the removal, and must not log the
        // failure again.
        objective.Start();
        objective.Live(0);
        math::vec3 position;
        EXPECT_FALSE(objective.GetPosition(position));
        EXPECT_EQ(objective.ScriptFlags, 0u);
        EXPECT_EQ(objective.State, MissionObjective::Active) << "the objective itself stays";
        const std::string text = log.Contents();
        const std::string line = "MissionObjective(Hold): script removed: ";
        // The log gathers both cases, so the last hit is the one of the current script.
        const std::size_t at = text.rfind(line);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.find(c.reason, at), std::string::npos) << text;
    }
    const std::string text = log.Contents();
    // The second hit is also the last one, so the log holds two lines for the two scripts.
    EXPECT_EQ(text.find("script removed", text.find("script removed") + 1),
              text.rfind("script removed")) << "one line for each script";
}

TEST_F(MissionObjectives, ReleaseLuaInMainClosesTheStateOnceMainHasReturned) {
    // The statement after ReleaseLua still runs in the open state: the call is a request, carried
    // out after Main has returned.
    MissionObjective& objective = Scripted(L"calls = 0 function Main() calls = calls + 1 ReleaseLua() after = calls end");
    objective.Start();
    objective.Live(0);
    EXPECT_FALSE(objective.HasScript());
    EXPECT_EQ(objective.ScriptFlags, 0u);
    // Main's timeout is 0, so epoch 1 is due as well, and Live has to cope with the closed state.
    objective.Live(1);
    EXPECT_FALSE(objective.HasScript());
}

// The objective released by a function its own "Main" calls: the state closes once "Main" has
// returned, never under it.
int ReleaseFromScript(MissionObjective* objective) {
    // Returns 0 because the function leaves no results on the Lua stack.
    objective->Release();
    return 0;
}

TEST_F(MissionObjectives, AReleaseDuringACallClosesTheStateAfterIt) {
    MissionObjective& objective = Scripted(L"function Main() ReleaseNow() after = objective:GetState() end");
    // Added after the script's text has run, which is early enough: Main looks the global up when
    // it is called.
    objective.Lua.RegisterObjectFunction(L"ReleaseNow", &ReleaseFromScript, &objective);
    objective.Start();
    // Main uses the objective's table after the release, so closing the state inside Release would
    // pull it from under the running call. The other effects, the Disabled state and the neutral
    // player, are there afterwards too.
    objective.Live(0);
    EXPECT_FALSE(objective.HasScript());
    EXPECT_EQ(objective.State, MissionObjective::Disabled);
    EXPECT_EQ(objective.GetPlayer()->Id, 0);
    objective.Live(1);
    EXPECT_FALSE(objective.HasScript());
}

TEST_F(MissionObjectives, AnEndlessMainIsStoppedAndReleased) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
    MissionObjective& objective = Scripted(L"function Main() while true do end end");
    // A small budget ends the loop quickly. The stopped state is closed, so the next epoch has
    // nothing to run.
    objective.Lua.SetInstructionBudget(100000);
    objective.Start();
    objective.Live(0);
    objective.Live(1);
    EXPECT_FALSE(objective.HasScript());
    EXPECT_NE(log.Contents().find("MissionObjective(Hold): script stopped: script instruction limit exceeded"),
              std::string::npos);
}

// The player starts its objectives after its own start hooks and drives them after its "Main",
// in list order; each draw's history line shows who ran when.
TEST_F(MissionObjectives, ThePlayerDrivesItsObjectivesAfterItselfInListOrder) {
    PlayerPtr player(new Player(L"Scripted"));
    player->Id = 5;
    player->Country = Player::CountryUsa;
    player->Script = L"function PreGame() player:RandomInt(1) end function Main() player:RandomInt(2) end";
    m_players.push_back(player);
    for (const wchar_t* name : {L"A", L"B"}) {
        MissionObjectivePtr objective(new MissionObjective());
        // The size before the insertion plus one: A gets the id 1 and B the id 2.
        objective->Id = static_cast<std::int32_t>(player->MissionObjectives.size()) + 1;
        objective->Name = name;
        objective->Timeout = 0;
        objective->Script = L"function PreGame() objective:RandomInt(1) end function Main() objective:RandomInt(2) end";
        objective->PostLoad();
        objective->SetPlayer(player);
        player->MissionObjectives.push_back(objective);
    }
    player->PostLoad();
    // Drops what loading may have drawn, so the history starts with StartScript.
    math::RandomNG::ClearHistory();
    player->StartScript();
    player->Live(0);
    // The scripts draw with 1 in PreGame and with 2 in Main, so the argument tells which hook ran.
    // The player's draw with 3 is not made by these scripts and comes before its PreGame. The
    // objectives have Timeout 0: they add no draw of their own at the start and are due in epoch
    // 0.
    const std::vector<std::wstring> expected = {
        L"Player: Id 5 (Scripted) RandomInt 3", L"Player: Id 5 (Scripted) RandomInt 1",
        L"MisObj: Id 1 (A) RandomInt 1",        L"MisObj: Id 2 (B) RandomInt 1",
        L"Player: Id 5 (Scripted) RandomInt 2", L"MisObj: Id 1 (A) RandomInt 2",
        L"MisObj: Id 2 (B) RandomInt 2",
    };
    EXPECT_EQ(math::RandomNG::History(), expected);

    // A copy, because the release empties the player's own list; it keeps the objectives alive for
    // the checks.
    const std::vector<MissionObjectivePtr> objectives = player->MissionObjectives;
    player->Release();
    EXPECT_TRUE(player->MissionObjectives.empty());
    for (const MissionObjectivePtr& objective : objectives) {
        EXPECT_EQ(objective->State, MissionObjective::Disabled);
        EXPECT_EQ(objective->GetPlayer()->Id, 0);
        EXPECT_FALSE(objective->HasScript());
    }
    // The objective's script sees its owner.
    MissionObjective& owned = Scripted(L"");
    // The owner is set before the script is loaded, as the text reads it while loading. The
    // released player still has its name and its id, which gives "Scripted5".
    owned.SetPlayer(player);
    owned.Script = L"result = objective.Player.Name .. objective:GetPlayerId()";
    owned.LoadScript();
    EXPECT_EQ(Global(owned, "result"), "Scripted5");
}

}  // namespace
