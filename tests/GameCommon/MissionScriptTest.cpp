// The mission's own script: the table it reaches as "game" and "mission" on a real Lua state, its
// saved data, and its hooks in the life of the shipped demo mission copied into a temporary
// folder with a script of the test's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "support/DamageSweep.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

// Drives the one shared mission and its Lua script, and checks what comes of it. The first fixture
// needs no map: it registers the script tables, runs snippets with Run and reads results back as
// text with Global. The second copies the demo mission into a temporary mount, swaps in scripts of
// its own and takes the mission through load, start and turns, while those scripts report through
// log lines that begin with "hook ". Mission, renderer pointer, clock and network outlive a test,
// so each destructor puts back what its tests changed.
const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";

// The log's lines that begin with `prefix`, in order.
std::vector<std::string> LinesWith(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        // A last line without a newline still counts: it ends at the log's size, and start then
        // passes that size and stops the loop.
        if (end == std::string::npos) {
            end = log.size();
        }
        std::string line = log.substr(start, end - start);
        // Windows line ends leave a carriage return here, which would break the exact comparisons
        // in the tests.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Indentation goes before the prefix is compared. For a blank line find_first_not_of gives
        // npos, and erase then empties the line.
        line.erase(0, line.find_first_not_of(' '));
        // A search from position 0 backwards can match only at the start, so this asks whether the
        // line begins with the prefix.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// The texts are copied, so a result stays as it was when later messages reach the renderer.
std::vector<std::wstring> ScreenLines(render::Renderer& renderer) {
    std::vector<std::wstring> lines;
    for (const render::ScreenLog::Line& line : renderer.GetScreenLog().GetLines()) {
        lines.push_back(line.Text);
    }
    return lines;
}

// Compares each component within 1e-4, since a view set twice or saved and restored goes through
// float arithmetic. A NaN fails too, as no difference from it is within the bound.
void ExpectSameVector(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// ---- The table, on the mission's state without a map -------------------------------------------

class MissionScriptTable : public ::testing::Test {
protected:
    // The log file lies in the temporary folder, so dir has to be declared, and thereby built,
    // before log.
    MissionScriptTable() : log(dir / "log.txt") {
        render::g_renderer = &renderer;
        scripts::RegisterScriptInterface();
        // With boxes off, the text of game.MessageBox is looked for in the screen log instead.
        mission.ShowMessageBoxes = false;
        mission.RegisterLua();
    }
    ~MissionScriptTable() override {
        // The mission is a singleton: a state or bonuses left open here would still be there for
        // the next test.
        mission.CloseScript();
        mission.ClearTurnState();
        // The pointer refers to a member of this fixture and must not outlive it.
        render::g_renderer = nullptr;
    }

    // Runs the code; the message of its failure, empty when it ran.
    std::string Run(const std::string& code) {
        // Characters are widened one by one, so snippets have to be plain ASCII.
        mission.Lua.DoString(std::wstring(code.begin(), code.end()), L"test");
        return mission.Lua.GetLastChunkError();
    }
    // Reads a global by calling Lua's own tostring on it, so nil and booleans can be compared as
    // text: an unset name gives "nil".
    std::string Global(const char* name) {
        scripts::LuaState& lua = mission.Lua;
        const int top = lua.GetTop();
        lua.GetGlobal("tostring");
        lua.GetGlobal(name);
        lua.Call(1, 1);
        // The text is copied into a string before SetTop drops the value, as Lua may free a string
        // that is off its stack.
        const std::string text = lua.ToString(-1);
        lua.SetTop(top);
        return text;
    }

    Mission& mission = Mission::Instance();
    render::ConsoleRenderer renderer;
    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

TEST_F(MissionScriptTable, CameraAtThroughEitherNamePlacesOneCameraAndNonFiniteOrDegenerateViewsAreRefused) {
    EXPECT_EQ(Run("same = game == mission and type(game) == 'table'"), "");
    EXPECT_EQ(Global("same"), "true");
    map::MapCamera& camera = mission.MainCamera;
    ASSERT_EQ(Run("game.CameraAt({10, 0, 20}, 30, 90, 50)"), "");
    const vec3 eye = camera.Eye, dir = camera.Dir, up = camera.Up;
    EXPECT_NEAR((eye - vec3(10, 0, 20)).Length(), 50.0f, 1e-3f);
    // Cleared by hand, so that the check below shows the next calls set it again.
    mission.ViewNeedsUpdate = false;
    // The first call moves the camera elsewhere. Without it, the second form with six plain
    // numbers could do nothing and still match the view from before.
    ASSERT_EQ(Run("mission.CameraAt({0, 0, 0}, 60, 0, 10); mission.CameraAt(10, 0, 20, 30, 90, 50)"), "");
    ExpectSameVector(camera.Eye, eye);
    ExpectSameVector(camera.Dir, dir);
    ExpectSameVector(camera.Up, up);
    EXPECT_TRUE(mission.ViewNeedsUpdate);

    // In Lua 0/0 is NaN and 1/0 infinity. The other calls lack the distance or the target, pass no
    // table, or give a view that has no orientation: a direction or up of zero length, an up along
    // the direction as with (0, -1, 0) and (0, 2, 0), or no up at all.
    const char* refused[] = {
        "game.CameraAt({0/0, 0, 20}, 30, 90, 50)",
        "game.CameraAt({10, 0, 20}, 0/0, 90, 50)",
        "game.CameraAt({10, 0, 20}, 30, 1/0, 50)",
        "game.CameraAt({10, 0, 20}, 30, 90)",
        "game.CameraAt(30, 90, 50)",
        "game.CameraRestore(5)",
        "game.CameraRestore({{0, 50, 0}, {0, 0, 0}, {0, 0, 1}})",
        "game.CameraRestore({{0, 50, 0}, {0, -1, 0}, {0, 0, 0}})",
        "game.CameraRestore({{0, 50, 0}, {0, -1, 0}, {0, 2, 0}})",
        "game.CameraRestore({{0, 0/0, 0}, {0, -1, 0}, {0, 0, 1}})",
        "game.CameraRestore({{0, 50, 0}, {0, -1, 0}})",
    };
    for (const char* code : refused) {
        SCOPED_TRACE(code);
        EXPECT_NE(Run(code).find("Incorrect argument"), std::string::npos);
        // Each refused call is compared with the last good view, so one that changes the camera
        // before it fails is caught here.
        ExpectSameVector(camera.Eye, eye);
        ExpectSameVector(camera.Dir, dir);
        // A NaN that slipped through would show in the view matrix even where the vectors look
        // right.
        EXPECT_TRUE(std::isfinite(camera.View.m[0][0]));
    }
}

TEST_F(MissionScriptTable, CameraRestoreOfWhatCameraSaveGaveBringsTheViewBackAndEndsAFlight) {
    map::MapCamera& camera = mission.MainCamera;
    ASSERT_EQ(Run("game.CameraAt({-40, 5, 30}, 35, 45, 70); saved = game.CameraSave()"), "");
    const vec3 eye = camera.Eye, dir = camera.Dir, up = camera.Up;
    // The flight takes 5 seconds and is updated by only 0.5, so it is still under way when the
    // saved view is restored. The restore has to end it as well as move the camera.
    camera.FlyTo(vec3(0, 200, 0), vec3(0, -1, 0), vec3(0, 0, 1), 5.0f);
    camera.Update(0.5f);
    ASSERT_EQ(Run("game.CameraRestore(saved); eye = saved[1][1] .. ' ' .. #saved"), "");
    ExpectSameVector(camera.Eye, eye);
    ExpectSameVector(camera.Dir, dir);
    ExpectSameVector(camera.Up, up);
    EXPECT_EQ(camera.Mode, map::MapCamera::ModeFree);
    // The saved value is a table of three vectors, and its first number is the eye's x. The first
    // angle counts from the vertical: 70 * sin 35 is 40.15 across the ground, times 0.7071 for 45
    // degrees is 28.39, and -40 - 28.39 gives -68.39.
    EXPECT_EQ(Global("eye"), "-68.390586853027 3");
    // Locks with no argument or true, unlocks with false; another value counts as none.
    const std::pair<const char*, bool> locks[] = {
        {"game.CameraLock()", true}, {"game.CameraLock(false)", false}, {"game.CameraLock(1)", true}};
    // The order matters: the lock is off before the last case, so CameraLock(1) has to lock it
    // again and cannot pass by leaving things alone.
    for (const auto& [code, locked] : locks) {
        ASSERT_EQ(Run(code), "");
        EXPECT_EQ(mission.CameraLocked, locked) << code;
    }
}

TEST_F(MissionScriptTable, AddBonusMergesKindsUpToFiveKeepsKindSixApartAndRefusesWhatItCannotGrant) {
    // Kind 2 given twice becomes one bonus with two uses, kind 6 given twice stays two bonuses,
    // and 5.9 is cut to 5. Kinds 7 and -1 are outside the range and give nil without an error, so
    // three bonuses remain.
    ASSERT_EQ(Run("a = game.AddBonus(2, 'x'); game.AddBonus(2, 'x'); game.AddBonus(6, 'y', 5); "
                  "game.AddBonus(6, 'y', 5.9); c = game.AddBonus(7, 'z'); d = game.AddBonus(-1, 'w', 1)"),
              "");
    EXPECT_EQ(Global("a"), "true");
    EXPECT_EQ(Global("c"), "nil");
    EXPECT_EQ(Global("d"), "nil");
    ASSERT_EQ(mission.Bonuses.size(), 3u);
    EXPECT_EQ(mission.Bonuses[0]->Kind, 2);
    EXPECT_EQ(mission.Bonuses[0]->Uses, 2);
    EXPECT_EQ(mission.Bonuses[0]->Name, L"x");
    EXPECT_EQ(mission.Bonuses[0]->Targeting, scripts::Bonus::UseAtPoint);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(mission.Bonuses[i]->Kind, 6);
        EXPECT_EQ(mission.Bonuses[i]->Value, 5);
        EXPECT_EQ(mission.Bonuses[i]->Uses, -1);
        EXPECT_EQ(mission.Bonuses[i]->Targeting, scripts::Bonus::UseAtOnce);
    }
    // Unlike a kind out of range, these raise an error: kind 6 needs a finite value, a name is
    // required, and neither numbers in quotes nor a number as name are converted.
    for (const char* code : {"game.AddBonus(6, 'v')", "game.AddBonus(6, 'v', 0/0)", "game.AddBonus(6, 'v', '5')",
                             "game.AddBonus(1)", "game.AddBonus('1', 'v')", "game.AddBonus(1, 2)"}) {
        EXPECT_NE(Run(code).find("Incorrect argument"), std::string::npos) << code;
    }
    // Huge kinds saturate: beyond 6, nothing.
    EXPECT_EQ(Run("e = game.AddBonus(1e300, 'h')"), "");
    EXPECT_EQ(Global("e"), "nil");
    EXPECT_EQ(mission.Bonuses.size(), 3u);

    // The mission's own "ExecuteBonus" hears each use, with the point for an aimed bonus.
    ASSERT_EQ(Run("uses = '' function ExecuteBonus(kind, value, at) "
                  "uses = uses .. kind .. ',' .. value .. (at and (',' .. at[1] .. ',' .. at[3]) or '') .. ';' end"),
              "");
    mission.UseBonusAt(mission.Bonuses[0], vec3(4, 0, 8));
    mission.UseBonus(mission.Bonuses[1]);
    // The kind 2 bonus was added without a value and reports -1, followed by its point 4,8. The
    // kind 6 bonus reports its value 5 and no point.
    EXPECT_EQ(Global("uses"), "2,-1,4,8;6,5;");
    // The first bonus had two uses and keeps one, the second is gone after its single use: 3 - 1 =
    // 2.
    EXPECT_EQ(mission.Bonuses.size(), 2u);
}

TEST_F(MissionScriptTable, MessagesGoToTheLogAndTheScreenAndMisuseIsIgnored) {
    MessageTable& table = MessageTable::Instance();
    // The table is shared by the process. Emptied, it knows message 5 alone, which makes 99 an
    // unknown number.
    table.Records.clear();
    MessageData known;
    known.ID = 5;
    known.NonLocale = L"Radio check";
    table.Records.push_back(known);
    ASSERT_EQ(Run("game.OutMessage(99); game.OutMessage(5.7); game.MessageBox('Hold the line')"), "");
    // The unknown 99 is still logged, with no text, and 5.7 is cut to 5.
    EXPECT_EQ(LinesWith(log.Contents(), "Message("), (std::vector<std::string>{"Message(99): ", "Message(5): Radio check"}))
        << log.Contents();
    EXPECT_NE(log.Contents().find("MessageBox: Hold the line"), std::string::npos) << log.Contents();
    // Message 99 adds no line to the screen, so two lines come from three calls.
    EXPECT_EQ(ScreenLines(renderer), (std::vector<std::wstring>{L"Radio check", L"Hold the line"}));
    for (const char* code : {"game.OutMessage()", "game.OutMessage('5')"}) {
        EXPECT_NE(Run(code).find("Incorrect argument"), std::string::npos) << code;
    }
    // Nothing happens for these.
    for (const char* code : {"game.MessageBox()", "game.MessageBox(5)", "game.DoObjectScript(1)",
                             "game.DoObjectScript(12345, 'x = 1')", "game.DoObjectScript(1, 5)", "game.CameraFollow(0)",
                             "list = game.GetPlayerList()"}) {
        EXPECT_EQ(Run(code), "") << code;
    }
    // Still the two lines from before: MessageBox without a string showed nothing.
    EXPECT_EQ(ScreenLines(renderer).size(), 2u);
    // The global "list" was set by the last snippet of the loop, as globals last from one Run to
    // the next.
    EXPECT_EQ(Run("n = #list"), "");
    EXPECT_EQ(Global("n"), std::to_string(managers::ObjectManager::Instance().Players.size()));
}

TEST_F(MissionScriptTable, PreSaveGivesTheSavedDataThatPostLoadHearsAndWithoutAStateItIsDropped) {
    // PreSave returns whatever "result" holds at the time, so later snippets change the saved data
    // without a new hook. PostLoad joins the number and the nested flag to "3true", or sets "none"
    // when it is handed nil.
    ASSERT_EQ(Run("result = {told = {Win = true}, n = 3} function PreSave() return result end "
                  "function PostLoad(saved) heard = saved and saved.n .. tostring(saved.told.Win) or 'none' end"),
              "");
    mission.CallPreSave();
    ASSERT_NE(mission.LuaData, nullptr);
    // nil keeps the data there is.
    ASSERT_EQ(Run("result = nil"), "");
    mission.CallPreSave();
    ASSERT_NE(mission.LuaData, nullptr);
    mission.CallPostLoad();
    EXPECT_EQ(Global("heard"), "3true");
    // With no data the hook is still called, and gets nil.
    mission.LuaData.reset();
    mission.CallPostLoad();
    EXPECT_EQ(Global("heard"), "none");

    // Data is stored once more first, so the null at the end comes from saving without a state and
    // not from the reset above.
    ASSERT_EQ(Run("result = 1"), "");
    mission.CallPreSave();
    ASSERT_NE(mission.LuaData, nullptr);
    mission.CloseScript();
    EXPECT_EQ(mission.BonusScript, nullptr);
    mission.CallPreSave();
    EXPECT_EQ(mission.LuaData, nullptr);
}

// A hook past the instruction limit ends the script: it hears nothing more.
TEST_F(MissionScriptTable, AHookStoppedByTheInstructionLimitEndsTheScript) {
    // Main below never returns by itself; without a limit this test would hang.
    mission.Lua.SetInstructionBudget(100000);
    ASSERT_EQ(Run("calls = 0 function Main() calls = calls + 1 while true do end end "
                  "function PreSave() calls = calls + 10 return calls end"),
              "");
    mission.RunScriptMain();
    EXPECT_FALSE(mission.HasScript());
    EXPECT_NE(log.Contents().find("Mission: script stopped: script instruction limit exceeded"), std::string::npos)
        << log.Contents();
    // Had either hook still run, PreSave would have returned a number and left data behind.
    mission.RunScriptMain();
    mission.CallPreSave();
    EXPECT_EQ(mission.LuaData, nullptr);
}

// The shipped script, damaged, loads from a mission folder and runs its hooks or fails as a
// script fails: never a crash, a hang or a runaway state.
TEST_F(MissionScriptTable, DamagedCopiesOfTheShippedScriptRunOrFailCleanly) {
    const std::string shipped = testsupport::ReadFileBytes(kDemo / "script.lua");
    poly::CreateVFS();
    // The folder is mounted as Missions/, so the script written below is the one LoadScript finds
    // for the source "Sweep".
    poly::MountFolderTable(dir.Path().wstring(), {{L"Missions/", L"Missions/"}});
    fs::create_directories(dir / "Missions/Campaign/Sweep");
    mission.SetSource(MissionCampaign, L"Sweep");
    testsupport::RunSweep(testsupport::Sample(testsupport::XmlSweep(shipped)), [&](const std::string& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before LoadScript reads it. Binary mode keeps the damaged bytes as they are.
        std::ofstream(dir / "Missions/Campaign/Sweep/script.lua", std::ios::binary) << bytes;
        mission.LoadScript();
        // Holds for a script that does not even parse: the state stays, and the hooks are simply
        // not there to run.
        ASSERT_TRUE(mission.HasScript());
        mission.StartScriptHooks();
        mission.RunScriptMain();
        mission.CallPreSave();
        // Dropped so that the next damaged copy starts without data from this one.
        mission.LuaData.reset();
    });
}

// ---- The hooks, in the life of the demo mission -------------------------------------------------

class MissionScriptHooks : public ::testing::Test {
protected:
    MissionScriptHooks() : log(dir / "log.txt") {
        poly::CreateVFS();
        // The shipped folders are mounted without Missions/, which comes from the temporary
        // folder, so tests can replace the script and leave the shipped one alone.
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(dir.Path().wstring(), {{L"Missions/", L"Missions/"}});
        fs::create_directories(dir / "work");
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "work").wstring() + L"/")));
        fs::create_directories(Folder());
        fs::copy(kDemo, Folder(), fs::copy_options::recursive);
        render::g_renderer = &renderer;
        mission.ShowMessageBoxes = false;
        scripts::RegisterScriptInterface();
    }
    ~MissionScriptHooks() override {
        // Cleared while the renderer is still in place, as in the life of the mission before.
        mission.Clear();
        render::g_renderer = nullptr;
        // Network, timer and epoch are shared by the process and would carry over into later
        // tests.
        network::Network::Instance().ReplayMode = 0;
        common::Timer& timer = managers::TimeManager::Instance().GetTimer();
        timer.Stop();
        timer.SetFixedMode(false);
        managers::TimeManager::Instance().SetEpoch(0);
    }

    fs::path Folder() const { return dir / "Missions/Campaign/Demo"; }
    void WriteScript(const std::string& text) { std::ofstream(Folder() / "script.lua") << text; }
    // Loaded and started as the game does, on a clock that steps by hand.
    void LoadAndStart() {
        mission.NewMission(MissionCampaign, L"Demo");
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(mission.IsLoaded()) << log.Contents();
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.StartGame();
        mission.SetFixedStep(true);
        // The epoch is set to 0 before Start, so scripts count their epochs from 0 on each load.
        managers::TimeManager::Instance().SetEpoch(0);
        mission.Start();
        managers::TimeManager::Instance().GetTimer().SetFixedMode(true);
        m_first = true;
    }
    // The next `count` epochs through the turn loop.
    void Advance(int count) {
        for (int i = 0; i < count; ++i) {
            // Epoch 0 is due without any time passing, and each later one needs a step of 0.1.
            // After LoadAndStart, Advance(5) thus steps four times and runs epochs 0 to 4.
            if (!m_first) {
                mission.StepTime(0.1f);
            }
            m_first = false;
            EXPECT_TRUE(mission.Advance());
        }
    }
    std::vector<std::string> Hooks() const { return LinesWith(log.Contents(), "hook "); }

    Mission& mission = Mission::Instance();
    render::ConsoleRenderer renderer;
    testsupport::TempDir dir;
    testsupport::LogCapture log;

private:
    // Kept between calls, so a second Advance steps the clock before its first epoch too.
    bool m_first = true;
};

// The trigger (object 192) counts its "GlobalPostLoad" calls in "Loads" and is ready once
// activated; the red side's "Main" runs in the epoch's player pass.
TEST_F(MissionScriptHooks, EachHookRunsAtItsStepAndReleaseLuaEndsTheScriptAfterMain) {
    // The trigger has a Lua state of its own, so Trigger sends code there and gets the answer back
    // through the event "probe". GetClearEvent also removes it, so one answer cannot be taken for
    // the next.
    WriteScript(R"lua(
local function Trigger(name)
    game.DoObjectScript(192, "SetEvent('probe', " .. name .. ")")
    return tostring(GetClearEvent("probe"))
end
function PostLoad(saved) log("hook PostLoad " .. Trigger("Loads") .. " " .. tostring(saved)) end
function PreGame()
    log("hook PreGame " .. Trigger("TriggerReady"))
    game.AddBonus(6, "y", 5)
end
function Main()
    log("hook Main " .. GetGameEpoch() .. " " .. tostring(GetEvent("RedEpoch") == GetGameEpoch()))
    if GetGameEpoch() == 2 then
        ReleaseLua()
        log("hook after ReleaseLua")
    end
end
function ExecuteBonus() log("hook ExecuteBonus") end
)lua");
    LoadAndStart();
    ASSERT_EQ(Hooks(), (std::vector<std::string>{"hook PostLoad 1 nil", "hook PreGame true"}));
    const objects::PlayerPtr red = managers::ObjectManager::Instance().GetPlayer(2);
    ASSERT_TRUE(red->HasScript());
    // Wraps the red side's Main to note its epoch in an event. The mission's Main compares that
    // with its own epoch: "true" means the red side ran first in the same turn.
    red->Lua.DoString(L"local main = Main function Main() main() SetEvent('RedEpoch', GetGameEpoch()) end", L"test");
    ASSERT_EQ(mission.BonusScript, &mission.Lua);
    Advance(5);
    // ReleaseLua takes effect only once Main has returned, so the line after it is still logged.
    // Epochs 3 and 4 then bring no hook.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"hook PostLoad 1 nil", "hook PreGame true", "hook Main 0 true",
                                                 "hook Main 1 true", "hook Main 2 true", "hook after ReleaseLua"}));
    EXPECT_FALSE(mission.HasScript());
    EXPECT_FALSE(mission.IsReleaseRequested());
    EXPECT_EQ(mission.BonusScript, nullptr);
    // A bonus left is used up without a call.
    ASSERT_EQ(mission.Bonuses.size(), 1u);
    mission.UseBonus(mission.Bonuses[0]);
    EXPECT_TRUE(mission.Bonuses.empty());
    EXPECT_EQ(Hooks().size(), 6u);

    // The next mission's script runs on.
    LoadAndStart();
    Advance(2);
    EXPECT_TRUE(mission.HasScript());
    const std::vector<std::string> again = Hooks();
    // The log goes on from the first mission: its 6 lines, then PostLoad, PreGame and Main for
    // epochs 0 and 1.
    ASSERT_EQ(again.size(), 6u + 2u + 2u) << log.Contents();
    // False this time, because the red side was loaded afresh and its Main is no longer wrapped.
    EXPECT_EQ(again.back(), "hook Main 1 false");
}

TEST_F(MissionScriptHooks, TheOtherNamesAndAFailingScriptOrNoneLeaveTheMissionRunning) {
    struct Case {
        const char* name;
        const char* script;  // null: the folder has none
        std::vector<std::string> hooks;
        bool hasScript;
        const char* logged;
    };
    // Each case runs two epochs, so a working Main is logged twice. Initialize and MainAI stand in
    // for PreGame and Main, and PreGame wins where both exist. A script that fails keeps its
    // state, and functions defined before the error still run.
    const Case cases[] = {
        {"Initialize and MainAI",
         "function Initialize() log('hook Initialize') end function MainAI() log('hook MainAI') end",
         {"hook Initialize", "hook MainAI", "hook MainAI"}, true, ""},
        {"PreGame first", "function PreGame() log('hook PreGame') end function Initialize() log('hook Initialize') end",
         {"hook PreGame"}, true, ""},
        {"syntax error", "function Main( log('hook Main') end", {}, true, "Missions/Campaign/Demo/script.lua:1:"},
        {"error while it runs", "function Main() log('hook Main') end error('at the start')",
         {"hook Main", "hook Main"}, true, "at the start"},
        {"ReleaseLua before Main",
         "function PreGame() ReleaseLua() log('hook PreGame') end function Main() log('hook Main') end",
         {"hook PreGame"}, false, ""},
        {"no script", nullptr, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the shipped script or that of the last case, so the case without one really
        // has none.
        fs::remove(Folder() / "script.lua");
        if (c.script != nullptr) {
            WriteScript(c.script);
        }
        // The log grows over all cases; only the lines after this count belong to the current one.
        const std::size_t before = Hooks().size();
        LoadAndStart();
        Advance(2);
        const std::vector<std::string> hooks = Hooks();
        EXPECT_EQ(std::vector<std::string>(hooks.begin() + static_cast<std::ptrdiff_t>(before), hooks.end()), c.hooks);
        EXPECT_EQ(mission.HasScript(), c.hasScript);
        EXPECT_NE(log.Contents().find(c.logged), std::string::npos) << log.Contents();
        EXPECT_TRUE(mission.IsLoaded());
        mission.Clear();
    }
}

// What the demo's script announced survives a saved game: its "PreSave" data given back to the
// script of a mission loaded afresh, an event already told is not told again.
TEST_F(MissionScriptHooks, TheDemoScriptKeepsWhatItAnnouncedThroughItsSavedData) {
    MessageTable& messages = MessageTable::Instance();
    messages.Load(L"messages.xml",
                  poly::PolyContext(new poly::PolyContext_Impl_CRT(fs::path(VHT_SOURCE_DIR).wstring() + L"/Media/Tools/")));
    messages.Language = common::LocaleId::English;
    // Counts exact matches over all that the screen log holds. The renderer lives through both
    // missions, so a second telling would raise the count to 2.
    const auto told = [this](const std::wstring& text) {
        const std::vector<std::wstring> lines = ScreenLines(renderer);
        return std::count(lines.begin(), lines.end(), text);
    };
    LoadAndStart();
    ASSERT_TRUE(mission.HasScript());
    EXPECT_EQ(told(L"Objective: Take the bridge."), 1);
    managers::EventManager::Instance().SetEvent(L"RedReinforcements", nullptr);
    Advance(11);
    EXPECT_EQ(told(L"Red reinforcements sighted."), 1);
    mission.CallPreSave();
    ASSERT_NE(mission.LuaData, nullptr);
    // Copied by value, since the next load drops the mission's data.
    const scripts::LuaValue saved = *mission.LuaData;

    LoadAndStart();
    EXPECT_EQ(mission.LuaData, nullptr);
    // Puts the data back by hand and calls the hook, in place of reading a saved game.
    mission.LuaData = std::make_unique<scripts::LuaValue>(saved);
    mission.CallPostLoad();
    managers::EventManager::Instance().SetEvent(L"RedReinforcements", nullptr);
    // The event is set again and given 21 epochs, more than the 11 in which it was told the first
    // time, so a repeat would have had time to show.
    Advance(21);
    EXPECT_EQ(told(L"Red reinforcements sighted."), 1) << log.Contents();
}

}  // namespace
